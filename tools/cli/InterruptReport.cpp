/*
 * Words an interruption report: a heading naming the signal, then one line for each job not yet
 * DONE. Consequence sorts phases by risk: before update mode nothing was sent, from entering
 * update mode through sending the image is incomplete, and while installing the printer already
 * holds it whole.
 */
#include "tools/cli/InterruptReport.h"

#include "tools/cli/InterruptWatch.h"

namespace
{
std::string Consequence(const CPhaseRecorder::CJobState& state)
{
    switch (state.m_phase)
    {
    case EJobPhase::QUEUED:
        return "not started";
    case EJobPhase::DETECTING:
    case EJobPhase::CHECKING_READY:
    case EJobPhase::WAITING_READY:
        return std::string("interrupted while ") + PhaseName(state.m_phase) + "; nothing was sent";
    case EJobPhase::ENTERING_UPDATE_MODE:
    case EJobPhase::PAUSING:
    case EJobPhase::SENDING:
    {
        std::string text = std::string("interrupted while ") + PhaseName(state.m_phase);
        if (state.m_phase == EJobPhase::SENDING)
            text += " (" + std::to_string(state.m_sent) + " of " + std::to_string(state.m_total) + " bytes)";
        return text + "; the image was not completed and the printer may be left in update mode: "
                      "switch it off and on, then install again";
    }
    case EJobPhase::INSTALLING:
        return "interrupted while installing; the printer has the whole image and goes on installing: "
               "check its version with corvane-cli status";
    case EJobPhase::DONE:
        break;
    }
    // DONE only breaks out to here; Text never asks, since it skips finished jobs.
    return "finished";
}
} // namespace

std::string CInterruptReport::Text(int signal, const std::vector<std::string>& labels,
                                   const std::vector<CPhaseRecorder::CJobState>& states)
{
    std::string text = "\ncorvane-cli: interrupted by SIG" + CInterruptWatch::SignalName(signal) + "\n";
    // Stops at the shorter list, so differing sizes never index past either.
    for (std::size_t i = 0; i < states.size() && i < labels.size(); ++i)
        if (states[i].m_phase != EJobPhase::DONE)
            text += "  " + labels[i] + ": " + Consequence(states[i]) + "\n";
    return text;
}
