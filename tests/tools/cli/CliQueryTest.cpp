// corvane-cli's status queries as a child process sees them, against
// scripted agents on 127.53.2.0/24: the query options reach the queries, and
// a readiness check without an answer is not called a failed send.
#include "tests/platform/net/LoopbackAddress.h"
#include "tests/platform/net/ScriptedSnmpAgent.h"
#include "tests/tools/cli/CliProcess.h"

#include <gtest/gtest.h>

namespace
{
// A supported model below the target version, SUB power off.
constexpr const char* NEEDS_UPDATE = "MDL:SK-1600;VER:2.10;STATUS:010880000000;";
// The message ID expected in the JSON's message_id when a send fails.
constexpr unsigned IDS_SEND_FAILED = 167;

// Answers detection, then falls silent: the readiness check gets nothing.
CScriptedSnmpAgent::Responder DetectionOnly()
{
    // Only the first datagram is answered, with NEEDS_UPDATE; every later one goes unanswered.
    return CScriptedSnmpAgent::First(1, CScriptedSnmpAgent::Answer(CSnmpMessage::TYPE_OCTET_STRING, NEEDS_UPDATE));
}

// A macro so that GTEST_SKIP returns from the test body; the caller's semicolon ends the
// statement.
#define SKIP_UNLESS_LISTENING(agent)                                                                                   \
    if (!(agent).Error().empty())                                                                                      \
    GTEST_SKIP() << (agent).Error()

TEST(CliQueries, OptionsSetTheWaitAndTheCopiesOfEveryQuery)
{
    const std::uint32_t address = LoopbackAddress(53, 2, 1);
    CScriptedSnmpAgent agent(address);
    SKIP_UNLESS_LISTENING(agent);

    CCliProcess cli;
    // With a 100 ms timeout and two retries, the silent agent sees each query once plus two
    // repeats.
    EXPECT_EQ(cli.Run({"status", "--json", "--query-timeout", "100", "--query-retries", "2",
                       "ethernet2:" + AddressText(address)}),
              1)
        << cli.Output();
    EXPECT_EQ(cli.Printer(AddressText(address))["outcome"], "no_answer") << cli.Output();
    // Stop returns the datagrams the agent received: 3 means one try and two retries.
    EXPECT_EQ(agent.Stop().size(), 3u);
}

TEST(CliQueries, ReadinessWithoutAnAnswerSaysNothingWasSent)
{
    const std::uint32_t address = LoopbackAddress(53, 2, 2);
    const std::string printer = AddressText(address);
    // No retries, so readiness is asked once after detection.
    const std::vector<std::string> run = {"install",         "--dry-run", "--query-timeout",     "100",
                                          "--query-retries", "0",         "ethernet2:" + printer};
    {
        CScriptedSnmpAgent agent(address, DetectionOnly());
        SKIP_UNLESS_LISTENING(agent);
        CCliProcess cli;
        std::vector<std::string> json = run;
        // "--json" goes right after "install", ahead of the other options.
        json.insert(json.begin() + 1, "--json");
        EXPECT_EQ(cli.Run(json), 1) << cli.Output();
        const nlohmann::json result = cli.Printer(printer);
        EXPECT_EQ(result["outcome"], "send_failed") << cli.Output();
        EXPECT_EQ(result["message_id"], IDS_SEND_FAILED) << cli.Output();
        EXPECT_EQ(result["message"], "The printer did not answer the readiness query; nothing was sent.")
            << cli.Output();
        // rfind with position 0 checks for a prefix: only the wizard's text starts with "Failed to
        // send firmware.".
        EXPECT_EQ(result["wizard_message"].get<std::string>().rfind("Failed to send firmware.", 0), 0u) << cli.Output();
    }
    {
        CScriptedSnmpAgent agent(address, DetectionOnly());
        SKIP_UNLESS_LISTENING(agent);
        CCliProcess cli;
        // The same run without --json; the plain line carries the specific reason and must leave
        // out the wizard's text.
        EXPECT_EQ(cli.Run(run), 1) << cli.Output();
        EXPECT_NE(cli.Output().find(printer + ": send failed: The printer did not answer the readiness query; "
                                              "nothing was sent.\n"),
                  std::string::npos)
            << cli.Output();
        EXPECT_EQ(cli.Output().find("Failed to send firmware"), std::string::npos) << cli.Output();
    }
}
} // namespace
