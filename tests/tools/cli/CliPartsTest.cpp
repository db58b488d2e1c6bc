// The pieces of corvane-cli that decide without a printer: printer names,
// transfer figures, message lines, the job runner.
#include "engine/Installation.h"
#include "engine/PortType.h"
#include "engine/StatusFormat.h"
#include "tools/cli/InstallerTexts.h"
#include "tools/cli/JobRunner.h"
#include "tools/cli/PrinterTarget.h"
#include "tools/cli/LineProgress.h"
#include "tools/cli/TerminalProgress.h"
#include "tools/cli/TransferText.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <atomic>
#include <cstdio>
#include <string>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace
{
// One printer name to parse: defaultKind is the kind used when the text names none, kind is the
// port type expected, and label is the address text the target should carry.
struct TargetCase
{
    const char* text;
    int defaultKind;
    int kind; // 0: refused
    const char* label;
};

TEST(PrinterTarget, ParsesAddressesWithAndWithoutKind)
{
    // The kind prefix is matched without regard to case. Text is refused for an unknown kind,
    // three octets, an octet above 255, a leading zero, a port suffix or empty text.
    const TargetCase cases[] = {
        {"192.168.0.7", PORT_TYPE_ETHERNET2, PORT_TYPE_ETHERNET2, "192.168.0.7"},
        {"ethernet1:10.0.0.1", PORT_TYPE_ETHERNET2, PORT_TYPE_ETHERNET1, "10.0.0.1"},
        {"Ethernet3:10.0.0.255", PORT_TYPE_ETHERNET2, PORT_TYPE_ETHERNET3, "10.0.0.255"},
        {"ethernet2:10.0.0.1", PORT_TYPE_NONE, PORT_TYPE_ETHERNET2, "10.0.0.1"},
        // A USB build has no network kind to fall back on.
        {"10.0.0.1", PORT_TYPE_NONE, 0, nullptr},
        {"usb:10.0.0.1", PORT_TYPE_ETHERNET2, 0, nullptr},
        {"ethernet4:10.0.0.1", PORT_TYPE_ETHERNET2, 0, nullptr},
        {"10.0.0", PORT_TYPE_ETHERNET2, 0, nullptr},
        {"10.0.0.256", PORT_TYPE_ETHERNET2, 0, nullptr},
        {"012.0.0.1", PORT_TYPE_ETHERNET2, 0, nullptr},
        {"10.0.0.1:515", PORT_TYPE_ETHERNET2, 0, nullptr},
        {"", PORT_TYPE_ETHERNET2, 0, nullptr},
    };
    for (const TargetCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::string error;
        // The result tests false when parsing fails, and in that case error must then say why.
        const auto target = CPrinterTarget::Parse(c.text, c.defaultKind, error);
        if (c.kind == 0)
        {
            EXPECT_FALSE(target);
            EXPECT_FALSE(error.empty());
            continue;
        }
        // If a valid name is refused, the failure message shows the error text.
        ASSERT_TRUE(target) << error;
        EXPECT_EQ(target->GetPortType(), c.kind);
        EXPECT_EQ(target->GetLabel(), c.label);
    }
}

TEST(PrinterTarget, KindDecidesStatusFormatAndAddressDecidesThePrinter)
{
    const auto one = CPrinterTarget::Network(PORT_TYPE_ETHERNET1, 0x0A000001);
    const auto three = CPrinterTarget::Network(PORT_TYPE_ETHERNET3, 0x0A000001);
    const auto other = CPrinterTarget::Network(PORT_TYPE_ETHERNET1, 0x0A000002);
    // The status format depends only on the kind: Ethernet1 and USB use the fixed format and
    // Ethernet3 uses the tagged one.
    EXPECT_EQ(CInstallation::StatusFormatFor(one.GetPortType()), STATUS_FORMAT_FIXED);
    EXPECT_EQ(CInstallation::StatusFormatFor(three.GetPortType()), STATUS_FORMAT_TAGGED);
    EXPECT_EQ(CInstallation::StatusFormatFor(CPrinterTarget::Usb().GetPortType()), STATUS_FORMAT_FIXED);
    // Sameness goes by address alone, whatever the kind. USB matches USB but never a network
    // target, even one at address 0.
    EXPECT_TRUE(one.IsSamePrinter(three));
    EXPECT_FALSE(one.IsSamePrinter(other));
    EXPECT_TRUE(CPrinterTarget::Usb().IsSamePrinter(CPrinterTarget::Usb()));
    EXPECT_FALSE(CPrinterTarget::Usb().IsSamePrinter(CPrinterTarget::Network(PORT_TYPE_ETHERNET2, 0)));
    EXPECT_EQ(CPrinterTarget::Usb().GetLabel(), "USB");
}

TEST(TransferText, WordsBytesRateAndTimeLeft)
{
    using std::chrono::milliseconds;
    // sent, total and elapsed time lead to the expected text, which covers sizes under 1 KiB as
    // plain bytes, sizes in KiB and in MiB with one decimal, and no rate while nothing is sent or
    // no time has passed.
    const struct
    {
        std::uint64_t sent;
        std::uint64_t total;
        milliseconds elapsed;
        const char* text;
    } cases[] = {
        {0, 1342131, milliseconds(0), "0 B of 1.3 MiB"},
        {0, 1342131, milliseconds(500), "0 B of 1.3 MiB"},
        {1000, 1342131, milliseconds(0), "1000 B of 1.3 MiB"},
        {524288, 1048576, milliseconds(1000), "512.0 KiB of 1.0 MiB, 512.0 KiB/s, 1 s left"},
        {1048576, 1048576, milliseconds(500), "1.0 MiB of 1.0 MiB, 2.0 MiB/s"},
        {102400, 1048576, milliseconds(1000), "100.0 KiB of 1.0 MiB, 100.0 KiB/s, 10 s left"},
    };
    // For example, 102400 bytes in 1000 ms gives 100.0 KiB/s, and the 946176 bytes left take 9.24
    // s, shown rounded up as 10 s. A finished transfer shows no time left.
    for (const auto& c : cases)
        EXPECT_EQ(TransferText(c.sent, c.total, c.elapsed), c.text);
}

TEST(InstallerTexts, OneLineJoinsTheWizardsLines)
{
    // A space before the newline is not doubled: each line break becomes a single space.
    EXPECT_EQ(CInstallerTexts::OneLine("Current version is 3.00. \nInstallation is not necessary."),
              "Current version is 3.00. Installation is not necessary.");
    EXPECT_EQ(CInstallerTexts::OneLine("Failed.\nTurn off,\nthen try."), "Failed. Turn off, then try.");
    EXPECT_EQ(CInstallerTexts::OneLine("Plain."), "Plain.");
}

// Every job exactly once, never more at once than asked, and as many as asked
// once enough are waiting: the first workers each wait (bounded) for the rest.
TEST(JobRunner, RunsEachJobOnceWithTheWorkersAsked)
{
    // Sixteen jobs are run with one, four and sixteen workers. With sixteen workers every job runs
    // at once.
    for (const unsigned workers : {1u, 4u, 16u})
    {
        SCOPED_TRACE(workers);
        constexpr std::size_t COUNT = 16;
        // Each job's counter is atomic, so that more than one run of the same index would show up
        // as a count above 1.
        std::vector<std::atomic<int>> runs(COUNT);
        std::mutex mutex;
        std::condition_variable changed;
        unsigned running = 0;
        unsigned most = 0;
        CJobRunner::Run(COUNT, workers,
                        [&](std::size_t index)
                        {
                            std::unique_lock lock(mutex);
                            ++runs[index];
                            most = std::max(most, ++running);
                            changed.notify_all();
                            // Each job holds its place until the most jobs running at once reaches
                            // workers, waiting at most 5 s. Once that number is reached, later
                            // jobs pass straight through. A runner that starts fewer workers makes
                            // each job wait the full 5 s and leaves most below the count asked.
                            changed.wait_for(lock, std::chrono::seconds(5), [&] { return most >= workers; });
                            --running;
                        });
        for (std::size_t i = 0; i < COUNT; ++i)
            EXPECT_EQ(runs[i], 1) << i;
        // Because the test checks for equality, it shows both that no more ran at once than asked
        // and that as many as asked did.
        EXPECT_EQ(most, workers);
    }
}
// The live display names its columns, and a line cut to the terminal's width says so.
TEST(TerminalProgress, HeaderAboveTheRowsAndCutLinesEndInAnEllipsis)
{
    // A temporary file takes the place of the terminal, so the display cannot learn a width from
    // it.
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    {
        // The display is destroyed at the closing brace, so any last frame it writes is in the
        // file before the file is read back.
        CTerminalProgress progress(out, {CJobRow("127.70.9.9", "Ethernet2")});
        CPrinterResult result;
        result.m_outcome = EOutcome::SEND_FAILED;
        // A 200-character message is far wider than any 80-column row, so the row must be cut.
        result.m_message = std::string(200, 'x');
        progress.OnFinished(0, result);
        progress.OnPhase(0, EJobPhase::DONE);
    }
    std::string text(4096, '\0');
    std::rewind(out);
    text.resize(std::fread(text.data(), 1, text.size(), out));
    std::fclose(out);

    // The header is drawn again on each redraw. Taking the last one picks the final frame.
    const std::size_t last = text.rfind("PRINTER         KIND       PROGRESS");
    ASSERT_NE(last, std::string::npos) << text;
    const std::size_t rowStart = text.find("127.70.9.9", last);
    const std::size_t rowEnd = text.find('\n', rowStart);
    ASSERT_NE(rowEnd, std::string::npos) << text;
    const std::string row = text.substr(rowStart, rowEnd - rowStart);
    // The file is no terminal: the display takes 80 columns and leaves the last one free.
    EXPECT_EQ(row.size(), 79u) << row;
    EXPECT_EQ(row.substr(row.size() - 3), "...") << row;
    // The outcome's words are placed before the cut, so they survive even when the message does
    // not.
    EXPECT_NE(row.find("send failed"), std::string::npos) << row;
}

// Once an interrupted run's report is due, neither display writes another
// character, however the jobs go on: nothing may be drawn over the report.
TEST(Progress, SilencedDisplayWritesNothingMore)
{
    using Make = std::function<std::unique_ptr<CJobObserver>(std::FILE*)>;
    // Both displays are built over the same single row, so they receive identical calls.
    const std::pair<const char*, Make> displays[] = {
        {"terminal",
         [](std::FILE* out) { return std::make_unique<CTerminalProgress>(out, std::vector{CJobRow("127.70.9.8", "Ethernet3")}); }},
        {"lines",
         [](std::FILE* out) { return std::make_unique<CLineProgress>(out, std::vector{CJobRow("127.70.9.8", "Ethernet3")}); }},
    };
    for (const auto& [name, make] : displays)
    {
        SCOPED_TRACE(name);
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        {
            const std::unique_ptr<CJobObserver> display = make(out);
            display->OnPhase(0, EJobPhase::SENDING);
            // The file is flushed before the position is read, so anything buffered before Silence
            // is counted in before.
            display->Silence();
            std::fflush(out);
            const long before = std::ftell(out);
            display->OnTransfer(0, 1000, 2000);
            display->OnPhase(0, EJobPhase::DONE);
            CPrinterResult result;
            result.m_outcome = EOutcome::INSTALLED;
            display->OnFinished(0, result);
            std::fflush(out);
            // An unchanged file position means that no call after Silence wrote even one
            // character.
            EXPECT_EQ(std::ftell(out), before);
        }
        // Not even the last frame a display draws as it goes.
        std::fseek(out, 0, SEEK_END);
        // The end of the file now also includes anything the display's destructor wrote.
        const long atEnd = std::ftell(out);
        std::rewind(out);
        std::string text(static_cast<std::size_t>(atEnd), '\0');
        text.resize(std::fread(text.data(), 1, text.size(), out));
        std::fclose(out);
        // The finished outcome must not appear anywhere, not even in a final frame drawn when the
        // display is destroyed.
        EXPECT_EQ(text.find("installed"), std::string::npos) << text;
    }
}
} // namespace
