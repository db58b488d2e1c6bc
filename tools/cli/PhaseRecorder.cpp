/*
 * Records where each job stands under one mutex and forwards every report to the display set by
 * PassOnTo. Phase and transfer reports update the job's slot before being passed on, while polls
 * and finishes are only passed on. States copies the slots under the lock, so a summary reads them
 * all at one moment.
 */
#include "tools/cli/PhaseRecorder.h"

void CPhaseRecorder::PassOnTo(CJobObserver* display)
{
    const std::lock_guard lock(m_lock);
    m_display = display;
}

// The interrupt watch's thread may come here while the display is still being set.
void CPhaseRecorder::Silence()
{
    const std::lock_guard lock(m_lock);
    if (m_display)
        m_display->Silence();
}

void CPhaseRecorder::OnPhase(std::size_t job, EJobPhase phase)
{
    {
        const std::lock_guard lock(m_lock);
        // job must be below the count given to the constructor, since operator[] checks no bounds.
        m_states[job].m_phase = phase;
    }
    if (m_display)
        m_display->OnPhase(job, phase);
}

void CPhaseRecorder::OnTransfer(std::size_t job, std::uint32_t sent, std::uint32_t total)
{
    {
        const std::lock_guard lock(m_lock);
        m_states[job].m_sent = sent;
        m_states[job].m_total = total;
    }
    if (m_display)
        m_display->OnTransfer(job, sent, total);
}

void CPhaseRecorder::OnPoll(std::size_t job, unsigned polls)
{
    if (m_display)
        m_display->OnPoll(job, polls);
}

void CPhaseRecorder::OnFinished(std::size_t job, const CPrinterResult& result)
{
    if (m_display)
        m_display->OnFinished(job, result);
}

std::vector<CPhaseRecorder::CJobState> CPhaseRecorder::States() const
{
    const std::lock_guard lock(m_lock);
    return m_states;
}
