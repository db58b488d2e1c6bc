// What corvane-cli does with its arguments before it reaches any printer.
#include "identity/InstallerVersion.h"
#include "tests/tools/cli/CliProcess.h"

#include <gtest/gtest.h>

namespace
{
// One command line that corvane-cli must refuse: name becomes the test's name, arguments are
// passed as they stand, and says is a piece of text that must appear somewhere in what the run
// printed.
struct UsageCase
{
    const char* name;
    std::vector<std::string> arguments;
    const char* says;
};

// Google Test calls this to show a parameter in failure messages, so a failing case is shown by
// its name rather than as the struct's raw bytes.
void PrintTo(const UsageCase& usage, std::ostream* out)
{
    *out << usage.name;
}

class CliUsage : public ::testing::TestWithParam<UsageCase>
{
};

// Each ends with status 2 and a line saying what is wrong; none reaches a
// printer (the addresses are never listened on).
TEST_P(CliUsage, EndsWithStatusTwo)
{
    CCliProcess cli;
    // The exit status is what Run returns, and the printed output is attached so that a failure
    // shows what the program said.
    EXPECT_EQ(cli.Run(GetParam().arguments), 2) << cli.Output();
    // The expected text is found as a substring, so the message may carry more words around it.
    EXPECT_NE(cli.Output().find(GetParam().says), std::string::npos) << cli.Output();
}

const UsageCase USAGE_CASES[] = {
    {"NoCommand", {}, "Usage: corvane-cli"},
    {"UnknownCommand", {"update", "127.70.9.1"}, "Usage: corvane-cli"},
    {"UnknownCommandNamed", {"frobnicate"}, "unknown command \"frobnicate\" (status or install)"},
    {"NoPrinter", {"install"}, "name a printer"},
    {"NotAnAddress", {"status", "127.70.9"}, "not an IPv4 address: 127.70.9"},
    {"HostName", {"status", "printer.local"}, "not an IPv4 address"},
    {"UnknownKind", {"status", "usb:127.70.9.1"}, "unknown connection kind"},
    {"AnyAddress", {"install", "0.0.0.0"}, "not a printer's address: 0.0.0.0"},
    {"BroadcastAddress", {"status", "ethernet3:255.255.255.255"}, "not a printer's address: 255.255.255.255"},
    {"MulticastAddress", {"install", "224.0.0.1"}, "not a printer's address: 224.0.0.1"},
    {"NoJobs", {"install", "--jobs", "0", "127.70.9.1"}, "--jobs"},
    {"TooManyJobs", {"install", "--jobs", "65", "127.70.9.1"}, "--jobs"},
    {"NegativeWait", {"install", "--wait-ready", "-1", "127.70.9.1"}, "--wait-ready"},
    {"InstallOptionOnStatus", {"status", "--dry-run", "127.70.9.1"}, "--dry-run"},
    {"UnknownOption", {"install", "--force", "127.70.9.1"}, "--force"},
    {"NoQueryTimeout", {"status", "--query-timeout", "0", "127.70.9.1"}, "--query-timeout: "},
    {"NegativeQueryTimeout", {"install", "--query-timeout", "-200", "127.70.9.1"}, "--query-timeout: "},
    {"FractionalQueryTimeout", {"status", "--query-timeout", "0.5", "127.70.9.1"}, "--query-timeout: "},
    {"QueryTimeoutOverAMinute", {"install", "--query-timeout", "60001", "127.70.9.1"}, "--query-timeout: "},
    {"QueryTimeoutWithoutValue", {"status", "127.70.9.1", "--query-timeout"}, "--query-timeout: "},
    {"NegativeQueryRetries", {"status", "--query-retries", "-1", "127.70.9.1"}, "--query-retries: "},
    {"TooManyQueryRetries", {"install", "--query-retries", "11", "127.70.9.1"}, "--query-retries: "},
    {"WordForQueryRetries", {"status", "--query-retries", "many", "127.70.9.1"}, "--query-retries: "},
};

// Each instance is named after its case's name field, so every name must be unique and a valid
// test identifier.
INSTANTIATE_TEST_SUITE_P(Arguments, CliUsage, ::testing::ValuesIn(USAGE_CASES),
                         [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

TEST(CliHelp, NamesTheCommandsAndExitStatus)
{
    CCliProcess cli;
    // Asking for help is not a usage error, so the run exits with status 0.
    EXPECT_EQ(cli.Run({"--help"}), 0) << cli.Output();
    for (const char* text : {"status", "install", "Exit status"})
        EXPECT_NE(cli.Output().find(text), std::string::npos) << text << "\n" << cli.Output();

    CCliProcess install;
    EXPECT_EQ(install.Run({"install", "--help"}), 0) << install.Output();
    // Help for install must mention every option that install accepts.
    for (const char* text : {"--wait-ready", "--dry-run", "--jobs", "--json", "--query-timeout", "--query-retries"})
        EXPECT_NE(install.Output().find(text), std::string::npos) << text << "\n" << install.Output();

    // Detection and readiness are status queries too, so status takes the same settings.
    CCliProcess status;
    EXPECT_EQ(status.Run({"status", "--help"}), 0) << status.Output();
    // Status help shows each option with its placeholder, MS or N, and its default of 1000 or 4.
    for (const char* text : {"--query-timeout MS", "default 1000", "--query-retries N", "default 4"})
        EXPECT_NE(status.Output().find(text), std::string::npos) << text << "\n" << status.Output();
}
// The build's own version, as the package and the About box carry it.
TEST(CliVersion, NamesTheFileVersionAndTheFirmwareRelease)
{
    CCliProcess cli;
    EXPECT_EQ(cli.Run({"--version"}), 0) << cli.Output();
    // The whole output is exactly one line: the program name, a space, the version text and a
    // newline.
    EXPECT_EQ(cli.Output(), "corvane-cli " + CInstallerVersion::Text() + "\n");
    // The product version string must also appear somewhere within that line.
    EXPECT_NE(cli.Output().find(std::string(CInstallerVersion::ProductVersion())), std::string::npos);
}
// One printer named twice, even as two kinds, is reached once, and the operator is told.
TEST(CliTargets, APrinterNamedTwiceIsReachedOnceAndSaidSo)
{
    CCliProcess cli;
    // With a 20 ms timeout and no retries, the silent address ends the run quickly with status 1
    // rather than 2, which shows the duplicate is reported but not refused as a usage error.
    EXPECT_EQ(cli.Run({"status", "--json", "--query-timeout", "20", "--query-retries", "0", "127.70.9.7",
                       "ethernet3:127.70.9.7"}),
              1)
        << cli.Output();
    // A bare address takes the default kind, Ethernet2, so the later ethernet3 naming is the one
    // dropped and is the one reported.
    EXPECT_NE(cli.Output().find("ethernet3:127.70.9.7 names 127.70.9.7 again; it is reached once, as Ethernet2"),
              std::string::npos)
        << cli.Output();
}
} // namespace
