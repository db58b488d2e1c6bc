// What corvane-cli does with its arguments before it reaches any printer.
#include "tests/tools/cli/CliProcess.h"

#include <gtest/gtest.h>

namespace
{
struct UsageCase
{
    const char* name;
    std::vector<std::string> arguments;
    const char* says;
};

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
    EXPECT_EQ(cli.Run(GetParam().arguments), 2) << cli.Output();
    EXPECT_NE(cli.Output().find(GetParam().says), std::string::npos) << cli.Output();
}

const UsageCase USAGE_CASES[] = {
    {"NoCommand", {}, "Usage: corvane-cli"},
    {"UnknownCommand", {"update", "127.70.9.1"}, "Usage: corvane-cli"},
    {"NoPrinter", {"install"}, "name a printer"},
    {"NotAnAddress", {"status", "127.70.9"}, "not an IPv4 address: 127.70.9"},
    {"HostName", {"status", "printer.local"}, "not an IPv4 address"},
    {"UnknownKind", {"status", "usb:127.70.9.1"}, "unknown connection kind"},
    {"NoJobs", {"install", "--jobs", "0", "127.70.9.1"}, "--jobs"},
    {"TooManyJobs", {"install", "--jobs", "65", "127.70.9.1"}, "--jobs"},
    {"NegativeWait", {"install", "--wait-ready", "-1", "127.70.9.1"}, "--wait-ready"},
    {"InstallOptionOnStatus", {"status", "--dry-run", "127.70.9.1"}, "--dry-run"},
    {"UnknownOption", {"install", "--force", "127.70.9.1"}, "--force"},
};

INSTANTIATE_TEST_SUITE_P(Arguments, CliUsage, ::testing::ValuesIn(USAGE_CASES),
                         [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

TEST(CliHelp, NamesTheCommandsAndExitStatus)
{
    CCliProcess cli;
    EXPECT_EQ(cli.Run({"--help"}), 0) << cli.Output();
    for (const char* text : {"status", "install", "Exit status"})
        EXPECT_NE(cli.Output().find(text), std::string::npos) << text << "\n" << cli.Output();

    CCliProcess install;
    EXPECT_EQ(install.Run({"install", "--help"}), 0) << install.Output();
    for (const char* text : {"--wait-ready", "--dry-run", "--jobs", "--json"})
        EXPECT_NE(install.Output().find(text), std::string::npos) << text << "\n" << install.Output();
}
} // namespace
