#pragma once

#include "engine/Installation.h"
#include "engine/SteadyInstallationClock.h"
#include "tools/cli/CliOptions.h"
#include "tools/cli/InstallerIdentity.h"
#include "tools/cli/JobObserver.h"
#include "tools/cli/PrinterResult.h"
#include "tools/cli/PrinterTarget.h"

#include <chrono>
#include <cstddef>


// What a job does with its printer.
struct CJobSettings
{
    bool m_install = false;
    // Stop before update mode: the printer is left as it was.
    bool m_dryRun = false;
    // How long a printer whose SUB power is still on is waited for.
    std::chrono::seconds m_waitReady{0};
    // How every status query of a network printer waits and resends.
    CSnmpQuerySettings m_query = CCliOptions::DEFAULT_QUERY;
    // The pauses and the waits between polls; null for real time. Tests pass
    // one that does not wait.
    CInstallationClock* m_clock = nullptr;
};

// One printer from detection to the installed version: the engine's
// installation, run in a row on this job's thread, with the readiness wait
// an operator at the machine needs.
class CPrinterJob : private CInstallationObserver
{
public:
    static constexpr std::chrono::milliseconds READY_RETRY{1000};

    CPrinterJob(const CInstallerIdentity& identity, const CPrinterTarget& target, std::size_t index,
                const CJobSettings& settings, CJobObserver& observer);

    CPrinterResult Run();

private:
    void Detect(CInstallation& installation, CUpdater& updater);
    int WaitReady(CInstallation& installation);
    void Install(CInstallation& installation);
    void Finish(EOutcome outcome, unsigned messageId, const std::string& message);
    void FinishNothingSent(const char* whatFailed);
    void Enter(EJobPhase phase);

    void OnPhase(EInstallationPhase phase) override;
    void OnTransfer(std::uint32_t sent, std::uint32_t total) override;
    void OnPoll(unsigned pending) override;

    const CInstallerIdentity& m_identity;
    CPrinterTarget m_target;
    std::size_t m_index;
    CJobSettings m_settings;
    CJobObserver& m_observer;
    CSteadyInstallationClock m_steadyClock;
    CInstallationClock& m_clock;
    CPrinterResult m_result;
    std::chrono::steady_clock::time_point m_transferStart;
    bool m_waitingReady = false;
};
