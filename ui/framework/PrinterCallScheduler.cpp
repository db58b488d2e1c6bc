/*
 * Counts printer calls per dialog and across the process; ticks and close requests arriving
 * meanwhile are stored and, once the counts fall to zero, posted to the window's thread.
 */
#include "ui/framework/PrinterCallScheduler.h"

#include "ui/framework/Dialog.h"
#include "ui/framework/DialogWindow.h"
#include "ui/framework/PrinterCalls.h"

#include <algorithm>
#include <utility>

int CPrinterCallScheduler::s_callsInFlight = 0;
std::vector<CPrinterCallScheduler*> CPrinterCallScheduler::s_pendingCloses;

CPrinterCallScheduler::CPrinterCallScheduler(CDialog& dialog) : m_dialog(dialog)
{
}

CPrinterCallScheduler::~CPrinterCallScheduler()
{
    // A dialog destroyed while its close waits must leave the static list, or the delivery would
    // reach a dead dialog.
    std::erase(s_pendingCloses, this);
}

bool CPrinterCallScheduler::Run(CPrinterCalls& calls, const std::function<void()>& call)
{
    ++m_callDepth;
    ++s_callsInFlight;
    bool completed = true;
    /*
     * A port that throws must not take the program with it, nor leave the
     * counters raised that hold ticks and close requests back.
     */
    try
    {
        calls.Run(call);
    }
    catch (...)
    {
        completed = false;
    }
    --s_callsInFlight;
    // Only the outermost of nested calls releases ticks, posted to run after the current event.
    if (--m_callDepth == 0 && !m_pendingTicks.empty())
        m_dialog.GetWindow().Post([this] { ApplyPendingTicks(); });
    // Closes wait for every dialog's calls; the post goes through the window of the dialog whose
    // call ended last.
    if (s_callsInFlight == 0 && !s_pendingCloses.empty())
        m_dialog.GetWindow().Post(&DeliverPendingCloses);
    return completed;
}

bool CPrinterCallScheduler::HoldTick(std::uintptr_t id)
{
    if (m_callDepth == 0)
        return false;
    m_pendingTicks.insert(id);
    return true;
}

void CPrinterCallScheduler::DropTick(std::uintptr_t id)
{
    m_pendingTicks.erase(id);
}

bool CPrinterCallScheduler::HoldClose()
{
    if (s_callsInFlight == 0)
        return false;
    // A repeated request adds nothing, so the dialog gets one OnCancel.
    if (std::find(s_pendingCloses.begin(), s_pendingCloses.end(), this) == s_pendingCloses.end())
        s_pendingCloses.push_back(this);
    return true;
}

void CPrinterCallScheduler::ApplyPendingTicks()
{
    // Taken out first, so ticks held again during delivery go into a fresh set.
    const std::set<std::uintptr_t> ticks = std::exchange(m_pendingTicks, {});
    for (std::uintptr_t id : ticks)
        m_dialog.DeliverTimer(id);
}

void CPrinterCallScheduler::DeliverPendingCloses()
{
    // A call started since the post keeps the closes waiting; its own end posts again.
    if (s_callsInFlight > 0)
        return;
    // A dialog that goes meanwhile leaves the list itself.
    while (!s_pendingCloses.empty())
    {
        CPrinterCallScheduler* scheduler = s_pendingCloses.front();
        s_pendingCloses.erase(s_pendingCloses.begin());
        if (!scheduler->m_dialog.IsEnded())
            scheduler->m_dialog.OnCancel();
    }
}
