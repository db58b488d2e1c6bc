// corvane-cli interrupted mid-image, by a signal it handles or by one it
// cannot (SIGKILL): the printer must keep nothing of the cut transfer, and
// the next run must install the image rather than find the printer current.
#include "tests/support/LoopbackPorts.h"
#include "tests/support/PrinterEmulatorProcess.h"
#include "tests/tools/cli/CliProcess.h"
#include "tests/tools/cli/EmbeddedImage.h"
#include "tests/tools/cli/TerminalRun.h"
#include "tools/emulator/TranscriptEvents.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <string.h>

namespace
{
using namespace std::chrono_literals;

// Detection, readiness and the four-second pause come before the image.
constexpr auto IMAGE_START_TIMEOUT = 30s;
constexpr auto IMAGE_END_TIMEOUT = 15s;
// Slow enough that a signal sent as the image starts lands in its middle.
constexpr const char* PRINTER_READ_RATE = "1000000";

struct InterruptCase
{
    const char* kind;
    int signal;
    const char* address;
};

void PrintTo(const InterruptCase& entry, std::ostream* out)
{
    *out << entry.kind << " SIG" << sigabbrev_np(entry.signal);
}

// The operator is told the run was interrupted, which printer was cut off
// mid-image, and that it may stay in update mode.
void ExpectReported(const std::string& output, int signal, const std::string& address)
{
    EXPECT_NE(output.find(std::string("interrupted by SIG") + sigabbrev_np(signal)), std::string::npos) << output;
    EXPECT_NE(output.find(address + ": interrupted while sending"), std::string::npos) << output;
    EXPECT_NE(output.find("update mode"), std::string::npos) << output;
}

// The printer threw the cut image away because the connection was reset,
// not because it waited in vain for more (its own idle time-out).
void ExpectCutByReset(const CPrinterEmulatorProcess& printer)
{
    ASSERT_TRUE(printer.WaitForEvent(TranscriptEvent::IMAGE_REJECTED, {}, IMAGE_END_TIMEOUT))
        << printer.TranscriptText();
    const auto closed = printer.Events(TranscriptEvent::CONNECTION_CLOSED);
    ASSERT_FALSE(closed.empty()) << printer.TranscriptText();
    EXPECT_EQ(closed.back().Get("reason").value_or(""), "peer reset") << printer.TranscriptText();
}

class CliInterrupt : public ::testing::TestWithParam<InterruptCase>
{
};

TEST_P(CliInterrupt, CutImageIsNeverInstalledAndTheNextRunInstalls)
{
    const InterruptCase& entry = GetParam();
    std::string why;
    if (!CLoopbackPorts::CanBindPrivileged(entry.address, why))
        GTEST_SKIP() << why;
    CPrinterEmulatorProcess printer(entry.address, {"--kind", entry.kind, "--install-ms", "200", "--read-bytes-per-second",
                                                    PRINTER_READ_RATE});
    ASSERT_TRUE(printer.Start()) << printer.Error();
    const std::string target = std::string(entry.kind) + ":" + entry.address;

    CCliProcess first;
    ASSERT_TRUE(first.Start({"install", target}));
    ASSERT_TRUE(printer.WaitForEvent(TranscriptEvent::IMAGE_STREAM, {}, IMAGE_START_TIMEOUT))
        << first.Output() << printer.TranscriptText();
    first.Signal(entry.signal);
    // Ended by the signal, or on its own with the status a shell reports for it.
    EXPECT_EQ(first.Wait(), 128 + entry.signal) << first.Output();
    if (entry.signal != SIGKILL)
        ExpectReported(first.Output(), entry.signal, entry.address);
    ExpectCutByReset(printer);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(printer.Events(TranscriptEvent::IMAGE_RECEIVED).empty()) << "a cut image was taken for a whole one\n"
                                                                         << printer.TranscriptText();

    CCliProcess second;
    EXPECT_EQ(second.Run({"install", "--json", target}), 0) << second.Output();
    EXPECT_EQ(second.Printer(entry.address).value("outcome", ""), "installed") << second.Output();
    const auto images = printer.Events(TranscriptEvent::IMAGE_RECEIVED);
    ASSERT_EQ(images.size(), 1u) << printer.TranscriptText();
    EXPECT_EQ(images[0].Get("sha256").value_or(""), CEmbeddedImage::Load().m_sha256);
}

std::string CaseName(const ::testing::TestParamInfo<InterruptCase>& info)
{
    return std::string(info.param.kind) + "_SIG" + sigabbrev_np(info.param.signal);
}

INSTANTIATE_TEST_SUITE_P(EveryNetworkKind, CliInterrupt,
                         ::testing::Values(InterruptCase{"Ethernet1", SIGINT, "127.74.0.1"},
                                           InterruptCase{"Ethernet2", SIGTERM, "127.74.0.2"},
                                           InterruptCase{"Ethernet3", SIGHUP, "127.74.0.3"},
                                           InterruptCase{"Ethernet2", SIGKILL, "127.74.0.4"},
                                           InterruptCase{"Ethernet3", SIGKILL, "127.74.0.5"}),
                         CaseName);
/*
 * On a terminal the live display redraws from a thread of its own, which
 * must leave the signal to the program's watch: the run is reported as
 * interrupted rather than ended unannounced.
 */
TEST(CliInterruptOnATerminal, IsReportedWhileTheDisplayRedraws)
{
    const std::string address = "127.74.0.6";
    std::string why;
    if (!CLoopbackPorts::CanBindPrivileged(address, why))
        GTEST_SKIP() << why;
    CPrinterEmulatorProcess printer(address, {"--kind", "Ethernet3", "--install-ms", "200", "--read-bytes-per-second",
                                              PRINTER_READ_RATE});
    ASSERT_TRUE(printer.Start()) << printer.Error();

    CTerminalRun terminal;
    ASSERT_TRUE(terminal.Start({"install", "Ethernet3:" + address}));
    ASSERT_TRUE(printer.WaitForEvent(TranscriptEvent::IMAGE_STREAM, {}, IMAGE_START_TIMEOUT))
        << terminal.Output() << printer.TranscriptText();
    terminal.Signal(SIGINT);
    EXPECT_EQ(terminal.Wait(), 128 + SIGINT) << terminal.Output();
    ExpectReported(terminal.Output(), SIGINT, address);
    ExpectCutByReset(printer);
}
} // namespace
