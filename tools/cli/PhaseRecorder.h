#pragma once

#include "tools/cli/JobObserver.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

// Remembers where each job stands, for the summary of an interrupted run, and
// passes every report on to the display, once it has one.
class CPhaseRecorder : public CJobObserver
{
public:
    struct CJobState
    {
        EJobPhase m_phase = EJobPhase::QUEUED;
        std::uint32_t m_sent = 0;
        std::uint32_t m_total = 0;
    };

    explicit CPhaseRecorder(std::size_t jobs) : m_states(jobs) {}

    // Set while no job runs: the display that reports go on to, or none.
    void PassOnTo(CJobObserver* display);

    void OnPhase(std::size_t job, EJobPhase phase) override;
    void OnTransfer(std::size_t job, std::uint32_t sent, std::uint32_t total) override;
    void OnPoll(std::size_t job, unsigned polls) override;
    void OnFinished(std::size_t job, const CPrinterResult& result) override;
    void Silence() override;

    std::vector<CJobState> States() const;

private:
    mutable std::mutex m_lock;
    std::vector<CJobState> m_states;
    CJobObserver* m_display = nullptr;
};
