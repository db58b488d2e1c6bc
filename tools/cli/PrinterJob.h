#pragma once

#include "tools/cli/InstallerIdentity.h"
#include "tools/cli/JobObserver.h"
#include "tools/cli/PrinterResult.h"
#include "tools/cli/PrinterTarget.h"

#include <chrono>
#include <cstddef>

class CPort;

// What a job does with its printer.
struct CJobSettings
{
    bool m_install = false;
    // Stop before update mode: the printer is left as it was.
    bool m_dryRun = false;
    // How long a printer whose SUB power is still on is waited for.
    std::chrono::seconds m_waitReady{0};
};

// One printer from detection to the installed version, by the wizard's rules
// in the wizard's order: detect, readiness, update mode, the pause, the
// image, then a poll every few seconds until the target version shows.
class CPrinterJob
{
public:
    // The wizard's timing: the printer needs the pause to get ready for the
    // image after the update-mode entry, which nothing acknowledges.
    static constexpr std::chrono::milliseconds UPDATE_MODE_PAUSE{4000};
    static constexpr std::chrono::milliseconds POLL_INTERVAL{5000};
    static constexpr unsigned MAX_PENDING_POLLS = 36;
    static constexpr std::chrono::milliseconds READY_RETRY{1000};

    CPrinterJob(const CInstallerIdentity& identity, const CPrinterTarget& target, std::size_t index,
                const CJobSettings& settings, CJobObserver& observer);

    CPrinterResult Run();

private:
    void Detect(CUpdater& updater);
    int WaitReady(CUpdater& updater);
    void Install(CUpdater& updater, CPort& port);
    void SendImage(CUpdater& updater, CPort& port);
    void PollUntilInstalled(CUpdater& updater);
    void Finish(EOutcome outcome, unsigned messageId, const std::string& message);
    void Enter(EJobPhase phase);

    const CInstallerIdentity& m_identity;
    CPrinterTarget m_target;
    std::size_t m_index;
    CJobSettings m_settings;
    CJobObserver& m_observer;
    CPrinterResult m_result;
    bool m_finished = false;
};
