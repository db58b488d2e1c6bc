/*
 * Builds a CLI11 parser with two subcommands, parses argv into a CCliOptions and reports the
 * outcome. On success it returns the filled options; for help, version or a usage error it returns
 * nullopt with exitCode and the text to print set. Both subcommands bind to one options object
 * through AddPrinterOptions, so whichever is parsed fills the same fields; only install adds
 * --wait-ready and --dry-run. After parsing, the command follows from which subcommand was parsed,
 * and at least one printer source is required.
 */
#include "tools/cli/CliOptions.h"

#include "identity/InstallerVersion.h"
#include "tools/cli/ResultReport.h"

#include <CLI/CLI.hpp>

namespace
{
constexpr const char* PROGRAM = "corvane-cli";
constexpr const char* USAGE_LINE =
    "Usage: corvane-cli status|install [ADDRESS...] [--usb] [--device-list] [options]; see corvane-cli --help";

constexpr const char* PRINTERS_HELP = "Printers: IPv4 addresses, reached by this build's connection kind, or\n"
                                      "KIND:ADDRESS with KIND one of Ethernet1, Ethernet2, Ethernet3";

constexpr const char* FOOTER = "Exit status: 0 every printer installed or already current (status: every printer\n"
                               "answered as a supported model), 1 some printer failed, 2 usage error,\n"
                               "128 + the signal's number when interrupted (130 for Ctrl+C).";

// The options both commands share.
void AddPrinterOptions(CLI::App& command, CCliOptions& options)
{
    // A positional option, so it collects every remaining word that is not an option.
    command.add_option("printers", options.m_printers, PRINTERS_HELP)->type_name("ADDRESS");
    command.add_flag("--usb", options.m_usb, "The printer on USB");
    command.add_flag("--device-list", options.m_deviceList,
                     "The supported network printers of the Loomdeck device list");
    command.add_flag("--json", options.m_json, "One JSON document with every printer's result on standard output");
    command.add_option("--jobs,-j", options.m_jobs, "Printers handled at once (default 1)")
        ->type_name("N")
        ->check(CLI::Range(1u, CCliOptions::MAX_JOBS));
    // The callback runs only when the option is given, so otherwise m_query keeps its default
    // timeout; the help text prints that default.
    command
        .add_option_function<unsigned>(
            "--query-timeout", [&options](unsigned ms) { options.m_query.timeout = std::chrono::milliseconds(ms); },
            "Wait up to MS milliseconds for each answer to a status query (default " +
                std::to_string(CCliOptions::DEFAULT_QUERY.timeout.count()) + ")")
        ->type_name("MS")
        ->check(CLI::Range(1u, CCliOptions::MAX_QUERY_TIMEOUT_MS));
    // 0 is allowed and means a query is sent once and never repeated.
    command
        .add_option("--query-retries", options.m_query.retries,
                    "Send a status query again up to N times when no answer comes (default " +
                        std::to_string(CCliOptions::DEFAULT_QUERY.retries) + ")")
        ->type_name("N")
        ->check(CLI::Range(0u, CCliOptions::MAX_QUERY_RETRIES));
}
} // namespace

std::optional<CCliOptions> CCliOptions::Parse(int argc, const char* const* argv, int& exitCode, std::string& output)
{
    CCliOptions options;
    CLI::App app("Installs this build's printer firmware without a window, by the installer's own rules.", PROGRAM);
    app.footer(FOOTER);
    app.set_version_flag("--version", std::string(PROGRAM) + " " + CInstallerVersion::Text());
    // Exactly one subcommand must be given.
    app.require_subcommand(1);

    CLI::App* status = app.add_subcommand("status", "Show each printer's model, version, readiness and whether it "
                                                    "needs the update");
    AddPrinterOptions(*status, options);

    CLI::App* install = app.add_subcommand("install", "Install the firmware into each printer that needs it");
    AddPrinterOptions(*install, options);
    // The range allows up to 86400 seconds, one day.
    install
        ->add_option("--wait-ready", options.m_waitReadySeconds,
                     "Wait up to SECONDS for the SUB power switch to be turned off")
        ->type_name("SECONDS")
        ->check(CLI::Range(0u, 86400u));
    install->add_flag("--dry-run", options.m_dryRun, "Stop before update mode: detect and check readiness only");

    // CLI11 would only say that a command is missing; name the word it did not know.
    if (argc > 1 && argv[1][0] != '-' && !status->check_name(argv[1]) && !install->check_name(argv[1]))
    {
        // A first word that starts with '-' is left to CLI11, so --help and --version still work
        // without a command.
        output = std::string(PROGRAM) + ": unknown command \"" + argv[1] + "\" (status or install)\n" + USAGE_LINE + "\n";
        exitCode = CResultReport::EXIT_USAGE;
        return std::nullopt;
    }

    try
    {
        // CLI11 reports help and version requests by throwing as well.
        app.parse(argc, argv);
    }
    catch (const CLI::CallForHelp&)
    {
        output = app.help();
        exitCode = 0;
        return std::nullopt;
    }
    catch (const CLI::CallForVersion& version)
    {
        output = std::string(version.what()) + "\n";
        exitCode = 0;
        return std::nullopt;
    }
    catch (const CLI::ParseError& error)
    {
        // This handler must come last, because CLI11's help and version exceptions derive from
        // ParseError and would otherwise be caught here.
        output = std::string(PROGRAM) + ": " + error.what() + "\n" + USAGE_LINE + "\n";
        exitCode = CResultReport::EXIT_USAGE;
        return std::nullopt;
    }

    // require_subcommand(1) ensures one subcommand was parsed, so anything other than install is
    // status.
    options.m_command = install->parsed() ? ECommand::INSTALL : ECommand::STATUS;
    // With no address, no --usb and no --device-list, there is nothing to act on, which counts as
    // a usage error.
    if (options.m_printers.empty() && !options.m_usb && !options.m_deviceList)
    {
        output = std::string(PROGRAM) + ": name a printer: an ADDRESS, --usb or --device-list\n" + USAGE_LINE + "\n";
        exitCode = CResultReport::EXIT_USAGE;
        return std::nullopt;
    }
    return options;
}
