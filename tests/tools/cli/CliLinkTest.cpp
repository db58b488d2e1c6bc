// corvane-cli across bad links: each emulated printer on 127.73.x.y sits
// behind its own impaired link, and the installer is pointed at the link's
// front. An outage mid-image, a 64 kbit/s line, a 300 ms round trip, lost
// datagrams, and status replies forged from elsewhere.
#include "tests/support/ImpairedLink.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/PrinterEmulatorProcess.h"
#include "tests/tools/cli/CliProcess.h"
#include "tests/tools/cli/EmbeddedImage.h"
#include "tools/emulator/TranscriptEvents.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
using Options = std::vector<std::string>;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr std::uint16_t LPD_PORT = 515;
constexpr std::uint16_t RAW_PORT = 9100;
constexpr std::uint16_t SNMP_PORT = 161;
constexpr const char* TARGET_VERSION = "3.00";
// Room for a whole installation at 64 kbit/s, whose image alone takes three
// minutes, within the test's own time-out.
constexpr seconds LONG_RUN{360};

std::string Address(std::uint8_t third, std::uint8_t fourth)
{
    return "127.73." + std::to_string(third) + "." + std::to_string(fourth);
}

Options Joined(Options first, const Options& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The exit status of a run that may take longer than one of CCliProcess's
// waits; -1 when it did not end within limit.
int WaitLong(CCliProcess& cli, seconds limit)
{
    for (auto waited = seconds(0); waited < limit; waited += CCliProcess::RUN_TIMEOUT)
        if (const int status = cli.Wait(); status >= 0)
            return status;
    return -1;
}

class CliLinks : public ::testing::Test
{
protected:
    // One emulated printer behind the link that the installer reaches at front.
    struct Hop
    {
        std::string front;
        std::unique_ptr<CPrinterEmulatorProcess> printer;
        std::unique_ptr<CImpairedLink> link;
    };

    using Configure = std::function<void(CImpairedLink&)>;

    // False, with m_skip set when this machine cannot bind the printer ports,
    // or with the failure recorded, when the printer or its link did not come up.
    bool AddPrinter(std::uint8_t block, std::uint8_t host, const Options& options, const Configure& configure,
                    std::uint64_t seed = 1)
    {
        Hop hop;
        hop.front = Address(block, host);
        const std::string back = Address(block, static_cast<std::uint8_t>(host + 1));
        if (!CLoopbackPorts::CanBindPrivileged(hop.front, m_skip) || !CLoopbackPorts::CanBindPrivileged(back, m_skip))
            return false;
        m_skip.clear();
        Options all = {"--install-ms", "200"};
        all.insert(all.end(), options.begin(), options.end());
        hop.printer = std::make_unique<CPrinterEmulatorProcess>(back, all);
        if (!hop.printer->Start())
        {
            ADD_FAILURE() << hop.printer->Error();
            return false;
        }
        hop.link = std::make_unique<CImpairedLink>(hop.front, back, seed);
        configure(*hop.link);
        if (!hop.link->Start())
        {
            ADD_FAILURE() << hop.link->Error();
            return false;
        }
        m_hops.push_back(std::move(hop));
        return true;
    }

    Hop& At(std::size_t index) { return m_hops.at(index); }

    // What every printer saw and what crossed each link, for a failure message.
    std::string Transcripts() const
    {
        std::string text;
        for (const Hop& hop : m_hops)
            text += "--- " + hop.front + "\n" + hop.link->Statistics().Text() + hop.printer->TranscriptText();
        return text;
    }

    // The printer behind hop holds the embedded image, installed once.
    void ExpectInstalled(const CCliProcess& cli, const Hop& hop, const CEmbeddedImage& image)
    {
        SCOPED_TRACE(hop.front);
        const nlohmann::json result = cli.Printer(hop.front);
        EXPECT_EQ(result["outcome"], "installed") << cli.Output();
        EXPECT_EQ(result["bytes_sent"], image.m_size);
        const auto images = hop.printer->Events(TranscriptEvent::IMAGE_RECEIVED);
        ASSERT_EQ(images.size(), 1u) << hop.printer->TranscriptText();
        EXPECT_EQ(images[0].GetInt("length"), std::int64_t(image.m_size));
        EXPECT_EQ(images[0].Get("sha256"), image.m_sha256);
        EXPECT_EQ(hop.printer->Events(TranscriptEvent::INSTALL_FINISHED).size(), 1u) << hop.printer->TranscriptText();
    }

    // One install into every target at once: every printer behind a link
    // ends up holding the embedded image.
    void ExpectInstallIntoAll(const Options& targets)
    {
        const CEmbeddedImage image = CEmbeddedImage::Load();
        ASSERT_GT(image.m_size, 0u);
        CCliProcess cli;
        const Options command = {"install", "--jobs", std::to_string(targets.size()), "--json"};
        ASSERT_TRUE(cli.Start(Joined(command, targets)));
        EXPECT_EQ(WaitLong(cli, LONG_RUN), 0) << cli.Output() << Transcripts();
        for (const Hop& hop : m_hops)
            ExpectInstalled(cli, hop, image);
    }

    std::string m_skip;
    std::vector<Hop> m_hops;
};

#define ADD_PRINTER(...)                                                                                               \
    if (!AddPrinter(__VA_ARGS__))                                                                                      \
    {                                                                                                                  \
        if (!m_skip.empty())                                                                                           \
            GTEST_SKIP() << m_skip;                                                                                    \
        FAIL() << "a printer or its link did not start";                                                               \
    }

/*
 * The line to each printer goes dead for a minute once 400 KB of the image
 * crossed, LPD and raw TCP at once: the installer waits it out, and each
 * printer ends up holding the whole image. The printers keep idle
 * connections open longer than the outage.
 */
TEST_F(CliLinks, AMinuteOutageMidImage)
{
    constexpr std::uint64_t BEFORE_OUTAGE = 400 * 1024;
    constexpr seconds OUTAGE{60};
    const Options patient = {"--idle-timeout-ms", "180000"};
    ADD_PRINTER(1, 1, Joined({"--kind", "Ethernet2"}, patient),
                [&](CImpairedLink& link) { link.ArmOutage(LPD_PORT, BEFORE_OUTAGE, OUTAGE); });
    ADD_PRINTER(1, 3, Joined({"--kind", "Ethernet3"}, patient),
                [&](CImpairedLink& link) { link.ArmOutage(RAW_PORT, BEFORE_OUTAGE, OUTAGE); });
    ASSERT_GT(CEmbeddedImage::Load().m_size, BEFORE_OUTAGE);

    ExpectInstallIntoAll({"ethernet2:" + At(0).front, "ethernet3:" + At(1).front});
    for (const Hop& hop : m_hops)
        EXPECT_EQ(hop.link->Statistics().outagesBegun, 1u) << hop.link->Statistics().Text();
}

// 64 kbit/s each way to both kinds at once: about three minutes of image.
TEST_F(CliLinks, SixtyFourKilobitsPerSecond)
{
    const auto slow = [](CImpairedLink& link) { link.Impair({.bytesPerSecond = 8000}); };
    ADD_PRINTER(2, 1, {"--kind", "Ethernet2"}, slow);
    ADD_PRINTER(2, 3, {"--kind", "Ethernet3"}, slow);
    ExpectInstallIntoAll({"ethernet2:" + At(0).front, "ethernet3:" + At(1).front});
}

// A 300 ms round trip: longer than the window's own status wait, within the
// one corvane-cli waits unless told otherwise.
TEST_F(CliLinks, ThreeHundredMillisecondRoundTrip)
{
    const auto far = [](CImpairedLink& link) { link.Impair({.delay = milliseconds(150)}); };
    ADD_PRINTER(3, 1, {"--kind", "Ethernet2"}, far);
    ADD_PRINTER(3, 3, {"--kind", "Ethernet3"}, far);
    const std::string lpd = "ethernet2:" + At(0).front;
    const std::string raw = "ethernet3:" + At(1).front;

    CCliProcess status;
    EXPECT_EQ(status.Run({"status", "--json", lpd, raw}), 0)
        << status.Output() << Transcripts();
    for (const Hop& hop : m_hops)
    {
        EXPECT_EQ(status.Printer(hop.front)["outcome"], "needs_update") << status.Output();
        EXPECT_EQ(status.Printer(hop.front)["version"], "2.10") << status.Output();
    }

    ExpectInstallIntoAll({lpd, raw});
}

/*
 * One datagram in ten lost each way, always the same ones for the seed:
 * ten dry runs in a row, which end before update mode, all find the printer
 * by asking again as corvane-cli does unless told otherwise. The link must
 * have lost some, or this shows nothing.
 */
TEST_F(CliLinks, DryRunsThroughTenPercentLoss)
{
    constexpr int RUNS = 10;
    ADD_PRINTER(
        4, 1, {"--kind", "Ethernet2"}, [](CImpairedLink& link) { link.Impair({.lossProbability = 0.1}); }, 20240611);

    for (int run = 1; run <= RUNS; ++run)
    {
        SCOPED_TRACE("run " + std::to_string(run));
        CCliProcess cli;
        ASSERT_EQ(cli.Run({"install", "--dry-run", "--json", At(0).front}), 0)
            << cli.Output() << Transcripts();
        EXPECT_EQ(cli.Printer(At(0).front)["outcome"], "would_install") << cli.Output();
    }
    const CLinkStatistics statistics = At(0).link->Statistics();
    EXPECT_GT(statistics.toPrinter.datagramsLost + statistics.toInstaller.datagramsLost, 0u) << statistics.Text();
    EXPECT_TRUE(At(0).printer->Events(TranscriptEvent::STREAM_OPENED).empty()) << At(0).printer->TranscriptText();
}

/*
 * The printer stays silent while another sender answers each query, request
 * ID and object matching, with the version the installer brings: from
 * another address, or from the printer's address but another port. Such an
 * answer is nobody's; the printer did not answer.
 */
TEST_F(CliLinks, AStatusReplyFromElsewhereIsNoAnswer)
{
    struct Case
    {
        const char* name;
        std::uint8_t block;
        // The forger's host within the block: 9 another address, 1 the front itself.
        std::uint8_t forgerHost;
        std::uint16_t forgerPort;
    };
    const Case cases[] = {
        {"from another address", 5, 9, SNMP_PORT},
        {"from another port", 6, 1, 1161},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        const CForgedStatusReply forged{Address(test.block, test.forgerHost), test.forgerPort,
                                        std::string("MDL:SK-1600;VER:") + TARGET_VERSION + ";STATUS:01088000000A;"};
        ADD_PRINTER(test.block, 1, {"--kind", "Ethernet2", "--snmp-silent"},
                    [&](CImpairedLink& link) { link.ForgeStatusReplies(forged); });
        const Hop& hop = m_hops.back();

        for (const char* command : {"status", "install"})
        {
            SCOPED_TRACE(command);
            CCliProcess cli;
            EXPECT_EQ(cli.Run({command, "--json", hop.front}), 1) << cli.Output() << Transcripts();
            const nlohmann::json result = cli.Printer(hop.front);
            EXPECT_EQ(result["outcome"], "no_answer") << cli.Output();
            EXPECT_EQ(result["version"], nullptr) << cli.Output();
        }
        EXPECT_GT(hop.link->Statistics().forgedReplies, 0u) << hop.link->Statistics().Text();
        EXPECT_FALSE(hop.printer->Events(TranscriptEvent::STATUS_QUERY).empty()) << hop.printer->TranscriptText();
        EXPECT_TRUE(hop.printer->Events(TranscriptEvent::STREAM_OPENED).empty()) << hop.printer->TranscriptText();
    }
}
} // namespace
