/*
 * Defines the emulator's command line with CLI11 and turns it into CEmulatorOptions, keeping error
 * texts in the emulator's own words. AddOptions declares the options in three help groups and
 * pairs each value with an acceptor that checks it and may rewrite it before CLI11 converts it.
 * CRefusals remembers the first refusal so that Parse can report it in place of CLI11's message.
 * UsageText builds the same app only to render the help text. Parse runs the app on the arguments,
 * then checks for leftovers, a missing address and an address outside loopback.
 */
#include "tools/emulator/EmulatorOptions.h"

#include <CLI/CLI.hpp>

#include <arpa/inet.h>

#include <charconv>
#include <functional>

namespace
{
constexpr const char* PROGRAM = "corvane-printer-emulator";
constexpr const char* DESCRIPTION = R"(Emulates one SKYLARK printer on one IPv4 loopback address:
  UDP 161   SNMP (v1/v2c, community "public"): the status text for
            .1.3.6.1.4.1.47781.2.2.2.1.24.1 and .1.3.6.1.4.1.47782.3.2.1.1
  TCP 515   LPD: receive-job command, data-file and abort-job subcommands,
            0-byte acks; a job cut or aborted is discarded
  TCP 9101  raw boot packet (25 bytes, nothing answered)
  TCP 9100  raw image stream, taken only when it ends with a normal close
Prints "ready" on standard output once every socket is bound; ends on
SIGTERM or SIGINT.)";
// Sets the width of the help text's option column.
constexpr std::size_t HELP_COLUMN = 27;

using Acceptor = std::function<bool(std::string&)>;

// inet_pton with AF_INET takes only dotted-decimal text, so a host name is refused.
bool IsIpv4Address(const std::string& text)
{
    in_addr address{};
    return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

bool IsLoopbackAddress(const std::string& text)
{
    in_addr address{};
    return inet_pton(AF_INET, text.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

// A whole number within bounds, handed on in plain decimal: left to itself
// CLI11 would also take "0x1F" or "true" and read "010" as octal.
Acceptor Number(long long low, long long high, int base = 10)
{
    // Capturing by value lets each returned acceptor keep its own bounds and base after Number
    // returns.
    return [=](std::string& text) {
        long long value = 0;
        // from_chars takes no 0x prefix, no plus sign and no spaces. With the end check, "0x1F"
        // stops at x and "12abc" is refused.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
        if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low || value > high)
            return false;
        // The rewrite matters for hex input: with base 16, FF becomes 255, which CLI11 then reads
        // as an ordinary decimal number.
        text = std::to_string(value);
        return true;
    };
}

Acceptor NotEmpty()
{
    return [](std::string& text) { return !text.empty(); };
}

/*
 * Errors keep the emulator's own wording, which scripts and tests match:
 * each check notes the first refusal in those words, and the caught CLI11
 * error only says that something was refused.
 */
class CRefusals
{
public:
    // The validator returns an empty string to accept and any other string to refuse. The text as
    // given is copied first, because accept may rewrite it in place.
    CLI::Validator Value(const std::string& name, Acceptor accept)
    {
        return CLI::Validator(
            [this, name, accept](std::string& text) {
                const std::string given = text;
                return accept(text) ? std::string() : Note("bad value for " + name + ": " + given);
            },
            "");
    }

    // A switch takes no value: "--mute=yes" is no option of ours.
    CLI::Validator Switch(const std::string& name)
    {
        return CLI::Validator(
            [this, name](std::string& text) {
                // Only the text true is accepted. A switch given with any other value is reported
                // as an unknown option of that name and value.
                return text == "true" ? std::string() : Note("unknown option " + name + "=" + text);
            },
            "");
    }

    const std::string& First() const { return m_first; }

private:
    std::string Note(const std::string& text)
    {
        // Only the first refusal is stored, and every later call returns that same text, so Parse
        // reports the earliest problem.
        if (m_first.empty())
            m_first = text;
        return m_first;
    }

    std::string m_first;
};

void AddOptions(CLI::App& app, CEmulatorOptions& options, CRefusals& refusals)
{
    CPrinterSettings& settings = options.m_settings;
    CPrinterFaults& faults = settings.m_faults;
    const auto addSwitch = [&](const std::string& name, bool& target, const std::string& help) {
        app.add_flag(name, target, help)->check(refusals.Switch(name));
    };
    // Shown as placeholder; accept may rewrite the text before CLI11 converts it.
    const auto withValue = [&refusals](CLI::Option* option, const char* placeholder, Acceptor accept) {
        // transform, unlike check, passes on the rewritten text, so CLI11 converts what the
        // acceptor produced.
        return option->option_text(placeholder)->transform(refusals.Value(option->get_name(), std::move(accept)));
    };
    // Builds a callback that stores a parsed count into target as milliseconds. target must
    // outlive the parse, as the fields of options do.
    const auto milliseconds = [](std::chrono::milliseconds& target) {
        return [&target](long long value) { target = std::chrono::milliseconds(value); };
    };

    // Called with no name, set_help_flag removes CLI11's own help flag, so --help below is an
    // ordinary switch.
    app.set_help_flag();
    app.get_formatter()->column_width(HELP_COLUMN);
    // A repeated option counts once, the last time given.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)->group("Printer");

    // Here --address is only checked to be IPv4. Parse later checks that it is present and on
    // loopback, once --help and --list-events are known.
    withValue(app.add_option("--address", options.m_address, "IPv4 address in 127.0.0.0/8 (required)"), "A",
              [](std::string& text) { return IsIpv4Address(text); });
    withValue(app.add_option_function<std::string>(
                  "--kind",
                  [&settings](const std::string& name) { settings.m_kind = *CPrinterSettings::KindFromName(name); },
                  "Ethernet1 | Ethernet2 | Ethernet3 | USB (default Ethernet2)"),
              "K", [](std::string& text) { return CPrinterSettings::KindFromName(text).has_value(); });
    app.add_option("--model", settings.m_model, "model name, MDL (default SK-1600)")->option_text("M");
    app.add_option("--version", settings.m_version, "firmware version text, VER (default 2.10)")->option_text("V");
    // After the acceptor, any value other than off is on, which sets m_subPowerOff to false.
    withValue(app.add_option_function<std::string>(
                  "--sub-power", [&settings](const std::string& state) { settings.m_subPowerOff = state == "off"; },
                  "SUB power switch; off sets bit 31 = ready (default off)"),
              "on|off", [](std::string& text) { return text == "on" || text == "off"; });
    withValue(app.add_option("--status-bits", settings.m_otherStatusBits,
                             "the other bits of the status word (default 0000000A)"),
              "HEX", Number(0, 0xFFFFFFFFLL, 16));
    withValue(app.add_option_function<long long>("--install-ms", milliseconds(settings.m_installDuration),
                                                 "how long installing takes (default 3000)"),
              "N", Number(0, 86400000));
    app.add_flag_callback("--silent-while-installing", [&settings] { settings.m_answerWhileInstalling = false; },
                          "no status answers while installing (default: answer\nwith the old version)")
        ->check(refusals.Switch("--silent-while-installing"));
    withValue(app.add_option("--transcript", options.m_transcriptPath, "write the JSON-lines transcript to PATH"),
              "PATH", NotEmpty());
    // The lower bound of 1 refuses an idle time-out of zero.
    withValue(app.add_option_function<long long>("--idle-timeout-ms", milliseconds(options.m_idleTimeout),
                                                 "close a client connection idle this long (default 10000)"),
              "N", Number(1, 86400000));

    // Options added from here on go into the Faults group of the help text.
    app.option_defaults()->group("Faults");
    addSwitch("--refuse-connections", faults.m_refuseConnections, "listen on no TCP port (connections are refused)");
    // allow_extra_args(false) makes each --refuse-port take exactly one value, so several ports
    // need the option repeated.
    withValue(app.add_option("--refuse-port", faults.m_refusedTcpPorts,
                             "do not listen on TCP port P (515, 9100 or 9101); repeatable"),
              "P", Number(1, 65535))
        ->allow_extra_args(false);
    withValue(app.add_option("--lpd-nack-step", faults.m_lpdNackStep,
                             "answer LPD acknowledgement N (1 = receive-job command,\n2 = first subcommand, 3 = first "
                             "data file, ...) with a\nnon-zero byte, then close"),
              "N", Number(1, 1000000));
    withValue(app.add_option("--lpd-nack-job", faults.m_lpdNackJob,
                             "only in LPD job J (1 = first LPD connection; default every job)"),
              "J", Number(1, 1000000));
    withValue(app.add_option_function<int>(
                  "--lpd-nack-byte", [&faults](int byte) { faults.m_lpdNackByte = static_cast<std::uint8_t>(byte); },
                  "the byte sent instead of 0 (default 1)"),
              "B", Number(1, 255));
    withValue(app.add_option("--close-after-bytes", faults.m_closeAfterBytes,
                             "close a TCP connection, unanswered, once N bytes arrived\non it (an LPD job hung up on "
                             "between commands counts as whole)"),
              "N", Number(0, 1LL << 40));
    addSwitch("--mute", faults.m_muteAfterAccept, "accept TCP connections, then never read nor answer");
    withValue(app.add_option("--reset-after-bytes", faults.m_resetAfterBytes,
                             "reset the first TCP connection that has carried N bytes,\nunanswered (acts once)"),
              "N", Number(0, 1LL << 40));
    withValue(app.add_option("--stall-after-bytes", faults.m_stallAfterBytes,
                             "stop reading the first TCP connection that has carried N\nbytes until its peer ends it "
                             "(acts once)"),
              "N", Number(0, 1LL << 40));
    // A rate of 0 cannot be given here; ReadAllowance treats 0 as no throttle.
    withValue(app.add_option("--read-bytes-per-second", faults.m_readBytesPerSecond,
                             "read every TCP connection at most N bytes a second"),
              "N", Number(1, 1LL << 40));
    addSwitch("--snmp-silent", faults.m_silentStatus, "never answer SNMP requests");
    addSwitch("--never-finish-install", faults.m_neverFinishInstall, "installing never ends");
    addSwitch("--stays-in-update-mode", faults.m_staysInUpdateMode,
              "a cut or refused image leaves the printer in update mode:\nthe next stream on the image channel is "
              "its image");
    withValue(app.add_option("--model-after-install", faults.m_modelAfterInstall, "report model M once installed"),
              "M", NotEmpty());

    app.option_defaults()->group("Help");
    addSwitch("--help", options.m_help, "this text");
    addSwitch("--list-events", options.m_listEvents, "the transcript's event names, one a line");
}
}

std::string CEmulatorOptions::UsageText()
{
    // A throwaway options object gives the app targets to bind; only the help text is used.
    CEmulatorOptions options;
    CRefusals refusals;
    CLI::App app(DESCRIPTION, PROGRAM);
    AddOptions(app, options, refusals);
    return app.help();
}

std::optional<CEmulatorOptions> CEmulatorOptions::Parse(const std::vector<std::string>& arguments, std::string& error)
{
    CEmulatorOptions options;
    CRefusals refusals;
    CLI::App app(DESCRIPTION, PROGRAM);
    AddOptions(app, options, refusals);
    // Whatever is not ours is reported below, by the argument as given.
    app.allow_extras();
    try
    {
        // The vector form of CLI11's parse takes arguments from the back, so reversing them keeps
        // the order they were typed in.
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
        app.parse(reversed);
    }
    catch (const CLI::ArgumentMismatch&)
    {
        // CLI11 hands the next argument, whatever it is, to an option that needs
        // a value, so only the last argument can be left without one.
        error = arguments.back().substr(0, arguments.back().find('=')) + " needs a value";
        return std::nullopt;
    }
    catch (const CLI::ParseError& refused)
    {
        // A validator's refusal carries the emulator's own wording. Any other CLI11 error falls
        // back to CLI11's message.
        error = refusals.First().empty() ? refused.what() : refusals.First();
        return std::nullopt;
    }
    // Because extras are allowed, an unknown option reaches this check instead of throwing.
    if (const std::vector<std::string> unknown = app.remaining(); !unknown.empty())
    {
        error = "unknown option " + unknown.front();
        return std::nullopt;
    }
    // --help and --list-events need no address, since main answers both before any socket is
    // opened.
    if (!options.m_help && !options.m_listEvents && options.m_address.empty())
    {
        error = "--address is required";
        return std::nullopt;
    }
    // A test printer takes fault injections from anyone who reaches it.
    if (!options.m_address.empty() && !IsLoopbackAddress(options.m_address))
    {
        error = "--address " + options.m_address + " is outside 127.0.0.0/8; the emulator listens on loopback only";
        return std::nullopt;
    }
    return options;
}
