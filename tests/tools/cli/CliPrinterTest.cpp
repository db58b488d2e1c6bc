// corvane-cli as a child process against emulated printers on 127.70.x.y:
// status of every network kind, installations into several printers at once,
// a failure among them, readiness, dry runs, the device list.
#include "tests/platform/net/LoopbackAddress.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/PrinterEmulatorProcess.h"
#include "tests/tools/cli/CliProcess.h"
#include "tests/tools/cli/EmbeddedImage.h"
#include "tests/tools/cli/TerminalRun.h"
#include "tests/support/LoomdeckPrefix.h"
#include "tools/emulator/TranscriptEvents.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using Options = std::vector<std::string>;

// Every emulator built through this helper gets "--install-ms" "200" ahead of its own options; the
// status test passes its options plainly, without it.
Options Printer(const Options& options)
{
    Options all = {"--install-ms", "200"};
    all.insert(all.end(), options.begin(), options.end());
    return all;
}

// Holds the emulators one test starts; they stay in m_printers until the fixture is destroyed at
// the end of the test, or until a test clears the vector itself.
class CliPrinters : public ::testing::Test
{
protected:
    // One emulator to start: its loopback address and the command line options it gets.
    struct Emulated
    {
        std::string address;
        Options options;
    };

    // False, with m_skip set when this machine cannot bind the printer ports,
    // or with the failure recorded, when some printer did not come up.
    bool StartPrinters(const std::vector<Emulated>& printers)
    {
        for (const Emulated& emulated : printers)
        {
            // Checked for each printer before its emulator starts, so printers earlier in the list
            // may already be running and held in m_printers when a later address fails the check.
            if (!CLoopbackPorts::CanBindPrivileged(emulated.address, m_skip))
                return false;
            // Cleared after a passing check so that a Start failure further on leaves m_skip
            // empty, and START_PRINTERS reports a failure instead of a skip.
            m_skip.clear();
            auto printer = std::make_unique<CPrinterEmulatorProcess>(emulated.address, emulated.options);
            if (!printer->Start())
            {
                // ADD_FAILURE records the emulator's error without leaving the function, so the
                // false still reaches START_PRINTERS.
                ADD_FAILURE() << printer->Error();
                return false;
            }
            // Kept only once started, so index i in m_printers matches entry i of the list only
            // when every earlier entry started.
            m_printers.push_back(std::move(printer));
        }
        return true;
    }

    // at() throws std::out_of_range for an index past the printers started; indexes follow the
    // order given to StartPrinters.
    CPrinterEmulatorProcess& At(std::size_t index) { return *m_printers.at(index); }

    // What every printer saw, for a failure message.
    std::string Transcripts() const
    {
        // Each transcript is headed by "--- " and the printer's address, so one failure message
        // can hold all of them.
        std::string text;
        for (const auto& printer : m_printers)
            text += "--- " + printer->Address() + "\n" + printer->TranscriptText();
        return text;
    }

    // The reason CanBindPrivileged gave; empty means the test is not to be skipped.
    std::string m_skip;
    // Emulators in the order they started.
    std::vector<std::unique_ptr<CPrinterEmulatorProcess>> m_printers;
};

// A macro because GTEST_SKIP and FAIL return from the test body that uses it, which a helper
// function cannot do; __VA_ARGS__ takes the braced list whole, since its commas would otherwise
// split it into several macro arguments.
#define START_PRINTERS(...)                                                                                            \
    if (!StartPrinters(__VA_ARGS__))                                                                                   \
    {                                                                                                                  \
        if (!m_skip.empty())                                                                                           \
            GTEST_SKIP() << m_skip;                                                                                    \
        FAIL() << "a printer did not start";                                                                           \
    }

// Seven emulators differ from the first only in the options given to each, and one status call
// asks all of them; the exit status 1 is what this mix of outcomes gives.
TEST_F(CliPrinters, StatusOfEveryNetworkKindInOneCall)
{
    START_PRINTERS({
        {"127.70.1.1", {"--kind", "Ethernet1"}},
        {"127.70.1.2", {"--kind", "Ethernet2", "--sub-power", "on"}},
        {"127.70.1.3", {"--kind", "Ethernet3"}},
        {"127.70.1.4", {"--kind", "Ethernet2", "--version", "3.00"}},
        {"127.70.1.5", {"--kind", "Ethernet2", "--model", "SK-2000"}},
        {"127.70.1.6", {"--kind", "Ethernet2", "--snmp-silent"}},
        {"127.70.1.7", {"--kind", "Ethernet2", "--version", "12345678901"}},
    });

    // The json fields let nullptr stand for a JSON null in the output, so a missing model, version
    // or readiness is compared as exactly that.
    struct Expected
    {
        const char* printer;
        const char* kind;
        nlohmann::json model;
        nlohmann::json version;
        nlohmann::json ready;
        const char* outcome;
    };
    // Traced against the options: SUB power on turns ready to false; version 3.00 gives current,
    // with ready null; model SK-2000 gives unsupported; a silent SNMP agent leaves every field
    // null with no_answer; an eleven-digit version leaves version null with version_unknown.
    const Expected rows[] = {
        {"127.70.1.1", "Ethernet1", "SK-1600", "2.10", true, "needs_update"},
        {"127.70.1.2", "Ethernet2", "SK-1600", "2.10", false, "needs_update"},
        {"127.70.1.3", "Ethernet3", "SK-1600", "2.10", true, "needs_update"},
        {"127.70.1.4", "Ethernet2", "SK-1600", "3.00", nullptr, "current"},
        {"127.70.1.5", "Ethernet2", "SK-2000", "2.10", nullptr, "unsupported"},
        {"127.70.1.6", "Ethernet2", nullptr, nullptr, nullptr, "no_answer"},
        // The wizard calls this "not necessary"; a script must not count it as current.
        {"127.70.1.7", "Ethernet2", "SK-1600", nullptr, nullptr, "version_unknown"},
    };

    CCliProcess cli;
    // Kind prefixes come in mixed case or not at all, yet each entry is looked up below by the
    // bare address, because Printer matches the "printer" field, which holds the address without
    // its prefix.
    EXPECT_EQ(cli.Run({"status", "--json", "ethernet1:127.70.1.1", "127.70.1.2", "ETHERNET3:127.70.1.3", "127.70.1.4",
                       "127.70.1.5", "127.70.1.6", "127.70.1.7"}),
              1)
        << cli.Output();
    for (const Expected& row : rows)
    {
        SCOPED_TRACE(row.printer);
        // Printer returns null when no entry carries this address; the ASSERT below then ends the
        // whole test, not just this row.
        const nlohmann::json printer = cli.Printer(row.printer);
        ASSERT_TRUE(printer.is_object()) << cli.Output();
        EXPECT_EQ(printer["kind"], row.kind);
        EXPECT_EQ(printer["model"], row.model);
        EXPECT_EQ(printer["version"], row.version);
        EXPECT_EQ(printer["ready"], row.ready);
        EXPECT_EQ(printer["outcome"], row.outcome);
    }
    // One line for scripts beside the message's ID; the wizard's own text as it stands.
    EXPECT_EQ(cli.Printer("127.70.1.4")["message"], "Current version is 3.00. Installation is not necessary.");
    EXPECT_EQ(cli.Printer("127.70.1.4")["wizard_message"], "Current version is 3.00. \nInstallation is not necessary.");
    EXPECT_EQ(cli.Printer("127.70.1.5")["message_id"], 163);
    // The same target version that the table below names in "needs the update to 3.00".
    EXPECT_EQ(cli.Json()["target_version"], "3.00");

    // Nothing but status questions reached any printer.
    for (const auto& printer : m_printers)
        EXPECT_TRUE(printer->Events(TranscriptEvent::STREAM_OPENED).empty()) << printer->TranscriptText();

    // The same as a table for a person.
    CCliProcess table;
    // These two printers alone make the call exit 0, while the full set of seven exits 1.
    EXPECT_EQ(table.Run({"status", "127.70.1.2", "127.70.1.4"}), 0) << table.Output();
    // The row is matched with its exact column spacing, so any change in the table's widths breaks
    // this check.
    EXPECT_NE(
        table.Output().find("127.70.1.2  Ethernet2  SK-1600  2.10     no (SUB power on)  needs the update to 3.00"),
        std::string::npos)
        << table.Output();
}

// One printer of each network kind, all three installed by a single call with three jobs.
TEST_F(CliPrinters, InstallsIntoThreePrintersAtOnce)
{
    START_PRINTERS({
        {"127.70.2.1", Printer({"--kind", "Ethernet1"})},
        {"127.70.2.2", Printer({"--kind", "Ethernet2"})},
        {"127.70.2.3", Printer({"--kind", "Ethernet3"})},
    });
    // m_size is 0 when the image could not be decoded; the ASSERT stops the test before byte
    // counts get compared against 0.
    const CEmbeddedImage image = CEmbeddedImage::Load();
    ASSERT_GT(image.m_size, 0u);

    CCliProcess cli;
    // An ASSERT, so the JSON checks never run on a failed call; on failure it prints the output
    // and every printer's transcript.
    ASSERT_EQ(cli.Run({"install", "--jobs", "3", "--json", "ethernet1:127.70.2.1", "ethernet2:127.70.2.2",
                       "ethernet3:127.70.2.3"}),
              0)
        << cli.Output() << Transcripts();

    const nlohmann::json document = cli.Json();
    EXPECT_EQ(document["succeeded"], 3);
    EXPECT_EQ(document["failed"], 0);
    // i runs over m_printers, in the same order as the list given to START_PRINTERS.
    for (std::size_t i = 0; i < m_printers.size(); ++i)
    {
        CPrinterEmulatorProcess& printer = At(i);
        SCOPED_TRACE(printer.Address());
        const nlohmann::json result = cli.Printer(printer.Address());
        EXPECT_EQ(result["outcome"], "installed");
        EXPECT_EQ(result["message"], "The installation of firmware was successful.");
        // bytes_sent and bytes_total both equal to the image size means the whole image went out.
        EXPECT_EQ(result["bytes_sent"], image.m_size);
        EXPECT_EQ(result["bytes_total"], image.m_size);
        EXPECT_GE(result["polls"], 1);

        // Each printer must report exactly one received image, whose length and SHA-256 match the
        // image decoded in this process.
        const auto images = printer.Events(TranscriptEvent::IMAGE_RECEIVED);
        ASSERT_EQ(images.size(), 1u) << printer.TranscriptText();
        EXPECT_EQ(images[0].GetInt("length"), std::int64_t(image.m_size));
        EXPECT_EQ(images[0].Get("sha256"), image.m_sha256);
        EXPECT_EQ(printer.Events(TranscriptEvent::ENTRY_RECOGNISED).size(), 1u) << printer.TranscriptText();
        EXPECT_EQ(printer.Events(TranscriptEvent::INSTALL_FINISHED).size(), 1u) << printer.TranscriptText();
    }
}

// One printer cuts the transfer short; the others still get the image, the
// plain output names each outcome, and the exit status says some failed.
TEST_F(CliPrinters, OnePrinterFailingAmongSeveral)
{
    // Only the middle printer cuts the connection short, after 300000 bytes.
    START_PRINTERS({
        {"127.70.3.1", Printer({})},
        {"127.70.3.2", Printer({"--close-after-bytes", "300000"})},
        {"127.70.3.3", Printer({})},
    });

    CCliProcess cli;
    // Without --json the output is plain text.
    EXPECT_EQ(cli.Run({"install", "--jobs", "3", "127.70.3.1", "127.70.3.2", "127.70.3.3"}), 1)
        << cli.Output() << Transcripts();

    const std::string output = cli.Output();
    // The progress line is matched as a prefix only, without its end.
    for (const char* line : {
             "127.70.3.1: installed: The installation of firmware was successful.\n",
             "127.70.3.3: installed: The installation of firmware was successful.\n",
             "127.70.3.2: send failed: Failed to send firmware. Turn off main power switch and turn it on, "
             "then try installation again.\n",
             "127.70.3.1: entering update mode\n",
             "127.70.3.1: sent 1.3 MiB of 1.3 MiB",
             "2 installed, 1 send failed\n",
         })
        EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
    // No redrawing for a pipe, and each outcome said once.
    EXPECT_EQ(output.find('\x1b'), std::string::npos) << output;
    // find equal to rfind means the text occurs at most once; the loop above has already required
    // it to be there.
    const std::string outcome = "127.70.3.1: installed";
    EXPECT_EQ(output.find(outcome), output.rfind(outcome)) << output;

    EXPECT_EQ(At(0).Events(TranscriptEvent::INSTALL_FINISHED).size(), 1u) << At(0).TranscriptText();
    EXPECT_EQ(At(2).Events(TranscriptEvent::INSTALL_FINISHED).size(), 1u) << At(2).TranscriptText();
    // The printer that cut the transfer short never logged a received image.
    EXPECT_TRUE(At(1).Events(TranscriptEvent::IMAGE_RECEIVED).empty()) << At(1).TranscriptText();
}

// On a terminal each printer keeps one line, written over in place as the
// installation moves on, and the summary follows the last frame.
TEST_F(CliPrinters, InstallOnATerminalRedrawsEachPrinterInPlace)
{
    // The second printer already reports 3.00, so it ends as current and receives nothing.
    START_PRINTERS({{"127.70.3.4", Printer({})}, {"127.70.3.5", Printer({"--version", "3.00"})}});

    // Run on a terminal, so the output includes the escape sequences that redraw the table.
    CTerminalRun terminal;
    EXPECT_EQ(terminal.Run({"install", "--jobs", "2", "127.70.3.4", "127.70.3.5"}), 0) << terminal.Output();
    const std::string& output = terminal.Output();
    // "\x1b[3A" moves the cursor up three lines: the header plus the two printer rows, so each
    // frame is redrawn over the previous one.
    for (const char* text : {
             "\x1b[3A",
             "PRINTER         KIND       PROGRESS",
             "127.70.3.4      Ethernet2  waiting for update mode  ",
             "127.70.3.4      Ethernet2  installing  ",
             "127.70.3.4      Ethernet2  installed  The installation of firmware was successful.",
             "127.70.3.5      Ethernet2  current  Current version is 3.00. Installation is not necessary.",
             "1 current, 1 installed",
         })
        EXPECT_NE(output.find(text), std::string::npos) << text << "\n" << output;
    EXPECT_LT(output.rfind("\x1b[3A"), output.find("127.70.3.4: installed")) << output;
}

// A printer with SUB power on gets the advice message and no stream at all.
TEST_F(CliPrinters, NotReadyGetsTheSubPowerAdviceAndNothingElse)
{
    START_PRINTERS({{"127.70.4.2", Printer({"--sub-power", "on"})}});

    CCliProcess cli;
    EXPECT_EQ(cli.Run({"install", "--json", "127.70.4.2"}), 1) << cli.Output();
    const nlohmann::json result = cli.Printer("127.70.4.2");
    EXPECT_EQ(result["outcome"], "not_ready");
    EXPECT_EQ(result["ready"], false);
    EXPECT_EQ(result["message"], "Turn off SUB power switch.");
    // No STREAM_OPENED event means nothing was sent to the printer.
    EXPECT_TRUE(At(0).Events(TranscriptEvent::STREAM_OPENED).empty()) << At(0).TranscriptText();
}

// The SUB power switch cannot be flipped in a running emulator: the printer
// is started again on its address with the switch off while the CLI waits.
TEST_F(CliPrinters, WaitsForTheSubPowerSwitch)
{
    // Started with SUB power on; the test replaces this emulator further down.
    START_PRINTERS({{"127.70.4.1", Printer({"--sub-power", "on"})}});

    CCliProcess cli;
    // Start rather than Run, so the test can act while the CLI waits, for up to 60 seconds, for
    // the printer to become ready.
    ASSERT_TRUE(cli.Start({"install", "--json", "--wait-ready", "60", "127.70.4.1"}));
    // Detection, then the readiness question that found the switch on, then one asked again.
    ASSERT_TRUE(At(0).WaitUntil(
        [](const std::vector<CTranscriptEntry>& entries) {
            // Waits, for at most ten seconds, until the transcript holds three or more
            // STATUS_QUERY events.
            return std::ranges::count_if(entries, [](const CTranscriptEntry& e) {
                       return e.Event() == TranscriptEvent::STATUS_QUERY;
                   }) >= 3;
        },
        std::chrono::seconds(10)))
        << At(0).TranscriptText();
    // The old emulator is stopped and destroyed before a new one binds the same address; after the
    // clear, At(0) refers to the restarted printer.
    At(0).Stop();
    m_printers.clear();
    START_PRINTERS({{"127.70.4.1", Printer({"--sub-power", "off"})}});

    // Waits at most RUN_TIMEOUT for the CLI that was started above.
    EXPECT_EQ(cli.Wait(), 0) << cli.Output() << Transcripts();
    const nlohmann::json result = cli.Printer("127.70.4.1");
    EXPECT_EQ(result["outcome"], "installed");
    EXPECT_EQ(result["ready"], true);
    // At(0) is now the emulator started with SUB power off, the one that received the
    // installation.
    EXPECT_EQ(At(0).Events(TranscriptEvent::INSTALL_FINISHED).size(), 1u) << At(0).TranscriptText();
}

TEST_F(CliPrinters, DryRunStopsBeforeUpdateMode)
{
    // One printer that needs the update and one already current.
    START_PRINTERS({{"127.70.5.1", Printer({})}, {"127.70.5.2", Printer({"--version", "3.00"})}});

    CCliProcess cli;
    // A dry run exits 0 here and reports would_install where a real run would install.
    EXPECT_EQ(cli.Run({"install", "--dry-run", "--json", "127.70.5.1", "127.70.5.2"}), 0) << cli.Output();
    EXPECT_EQ(cli.Printer("127.70.5.1")["outcome"], "would_install");
    EXPECT_EQ(cli.Printer("127.70.5.2")["outcome"], "current");
    for (const auto& printer : m_printers)
        EXPECT_TRUE(printer->Events(TranscriptEvent::STREAM_OPENED).empty()) << printer->TranscriptText();
}

// The wizard's pick from Loomdeck's list: a network printer whose model ends
// with a supported name. An address named as well is the same printer, asked once.
TEST_F(CliPrinters, TakesThePrinterOfTheDeviceList)
{
    START_PRINTERS({{"127.70.6.1", Printer({})}});
    CLoomdeckPrefix prefix;
    prefix.AddPrinter("Veltris SK-1600", (127u << 24) | (70u << 16) | (6u << 8) | 1u);

    CCliProcess cli;
    // The device list and the named address give the same printer, and the document holds a single
    // entry for it.
    EXPECT_EQ(cli.Run({"status", "--json", "--device-list", "127.70.6.1"}), 0) << cli.Output();
    const nlohmann::json document = cli.Json();
    ASSERT_EQ(document["printers"].size(), 1u) << cli.Output();
    EXPECT_EQ(document["printers"][0]["printer"], "127.70.6.1");
    EXPECT_EQ(document["printers"][0]["outcome"], "needs_update");
    // Exactly two status queries reached the one printer.
    EXPECT_EQ(At(0).Events(TranscriptEvent::STATUS_QUERY).size(), 2u) << At(0).TranscriptText();
}
} // namespace
