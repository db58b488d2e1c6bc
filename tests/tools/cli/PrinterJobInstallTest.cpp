// One printer's whole installation in this process against the printer
// emulator on 127.54.1.0/24, on a clock that does not wait: the pause, the
// polls and the readiness wait of minutes pass in milliseconds, and how each
// ends is the engine's installation's decision.
#include "engine/Installation.h"
#include "engine/PortType.h"
#include "platform/ResourceModule.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/PrinterEmulatorProcess.h"
#include "tools/cli/NoProgress.h"
#include "tools/cli/PrinterJob.h"
#include "identity/ProgramModule.h"
#include "tools/emulator/TranscriptEvents.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace
{
using namespace std::chrono_literals;

// Adds up what would have been waited; before the first poll it waits
// instead, bounded, until the printer has dealt with the image.
class CTallyClock : public CInstallationClock
{
public:
    // The callback runs at most once, then is emptied.
    explicit CTallyClock(std::function<void()> beforeFirstPoll) : m_beforeFirstPoll(std::move(beforeFirstPoll)) {}
    void Sleep(std::chrono::milliseconds duration) override
    {
        // Only a Sleep of exactly POLL_INTERVAL runs the callback; std::exchange empties
        // m_beforeFirstPoll, so later polls only add up their time.
        if (duration == CInstallation::POLL_INTERVAL && m_beforeFirstPoll)
            std::exchange(m_beforeFirstPoll, {})();
        // Every duration counts, the first poll's included, even though it was waited for on the
        // printer rather than slept.
        m_waited += duration;
    }
    std::chrono::milliseconds Waited() const { return m_waited; }

private:
    std::function<void()> m_beforeFirstPoll;
    std::chrono::milliseconds m_waited{0};
};

// One emulator setup, with the outcome, number of polls and total tallied wait expected for it.
struct InstallCase
{
    const char* name;
    const char* address;
    std::vector<std::string> printer;
    std::chrono::seconds waitReady;
    EOutcome outcome;
    unsigned polls;
    std::chrono::milliseconds waited;
};

// Lets gtest print a case by its name instead of the struct's raw bytes.
void PrintTo(const InstallCase& entry, std::ostream* out)
{
    *out << entry.name;
}

class PrinterJobInstall : public ::testing::TestWithParam<InstallCase>
{
protected:
    // Sets the English installer module once for the suite and loads the identity that every case
    // shares; on failure the message ID from Load is printed.
    static void SetUpTestSuite()
    {
        CResourceModule::SetCurrent(&InstallerModule(UiLanguage::English));
        unsigned messageId = 0;
        ASSERT_TRUE(s_identity.Load(messageId)) << messageId;
    }
    static CInstallerIdentity s_identity;
};

CInstallerIdentity PrinterJobInstall::s_identity;

TEST_P(PrinterJobInstall, EndsAsTheInstallationDecidesWithoutWaitingForReal)
{
    const InstallCase& entry = GetParam();
    const std::string address = entry.address;
    std::string why;
    // Skipped, not failed, when this machine cannot bind the printer's ports on this address.
    if (!CLoopbackPorts::CanBindPrivileged(address, why))
        GTEST_SKIP() << why;
    // "--install-ms" "0" comes before the case's own options.
    std::vector<std::string> options = {"--kind", "Ethernet2", "--install-ms", "0"};
    options.insert(options.end(), entry.printer.begin(), entry.printer.end());
    CPrinterEmulatorProcess printer(address, options);
    ASSERT_TRUE(printer.Start()) << printer.Error();

    // Before the first poll the test really waits until the emulator has logged INSTALL_STARTED or
    // IMAGE_REJECTED, so the first poll never arrives ahead of the printer's handling of the
    // image.
    CTallyClock clock([&] {
        printer.WaitUntil([](const std::vector<CTranscriptEntry>& transcript) {
            return std::ranges::any_of(transcript, [](const CTranscriptEntry& line) {
                return line.Event() == TranscriptEvent::INSTALL_STARTED ||
                       line.Event() == TranscriptEvent::IMAGE_REJECTED;
            });
        });
    });
    CJobSettings settings;
    settings.m_install = true;
    settings.m_waitReady = entry.waitReady;
    settings.m_clock = &clock;
    // One try of 200 ms per query, with no retries.
    settings.m_query.timeout = 200ms;
    settings.m_query.retries = 0;
    in_addr parsed{};
    ASSERT_EQ(inet_pton(AF_INET, address.c_str(), &parsed), 1);
    CNoProgress progress;
    // inet_pton yields network byte order; ntohl turns it into the host-order number that the
    // target is given.
    CPrinterJob job(s_identity, CPrinterTarget::Network(PORT_TYPE_ETHERNET2, ntohl(parsed.s_addr)), 0, settings,
                    progress);
    const CPrinterResult result = job.Run();

    // Compared as names, so a failure prints readable outcomes.
    EXPECT_EQ(OutcomeName(result.m_outcome), std::string(OutcomeName(entry.outcome))) << printer.TranscriptText();
    EXPECT_EQ(result.m_polls, entry.polls);
    EXPECT_EQ(clock.Waited(), entry.waited);
}

// The pause after the update-mode entry, then five seconds before each poll.
constexpr auto PAUSE = 4000ms;
// Worked through the cases: Installed tallies 4000 + 5000 = 9000 ms in one poll; NeverFinishes
// gives up after 36 polls, 4000 + 36 × 5000 = 184000 ms; a refused update mode polls 0 times and
// waits 0 ms; SUB power left on waits out the full 120 s and polls 0 times.
constexpr auto POLL = 5000ms;

// The test names come from the name field of each case.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, PrinterJobInstall,
    ::testing::Values(
        InstallCase{"Installed", "127.54.1.1", {}, 0s, EOutcome::INSTALLED, 1, PAUSE + POLL},
        InstallCase{"NeverFinishes", "127.54.1.2", {"--never-finish-install"}, 0s, EOutcome::TIMEOUT, 36, PAUSE + 36 * POLL},
        InstallCase{"AnotherModelAfterwards", "127.54.1.3", {"--model-after-install", "SK-2000"}, 0s, EOutcome::INSTALL_FAILED, 1,
                    PAUSE + POLL},
        InstallCase{"RefusesUpdateMode", "127.54.1.4", {"--lpd-nack-job", "1", "--lpd-nack-step", "3"}, 0s, EOutcome::SEND_FAILED,
                    0, 0ms},
        InstallCase{"SubPowerStaysOn", "127.54.1.5", {"--sub-power", "on"}, 120s, EOutcome::NOT_READY, 0, 120s}),
    [](const ::testing::TestParamInfo<InstallCase>& info) { return std::string(info.param.name); });
} // namespace
