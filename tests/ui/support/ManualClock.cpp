/*
 * Stands in for dialog timers and pauses. SetTimer keeps one entry per dialog and id, reusing it
 * on restart and stamping it with a fresh generation. KillTimer only clears the entry's running
 * flag, so entries are never removed. Tick and the auto-fire chain both deliver timer events
 * straight to the dialog. An auto-fire chain stops once its timer is killed or restarted, or once
 * its window is gone.
 */
#include "tests/ui/support/ManualClock.h"

#include "ui/framework/Dialog.h"
#include "ui/framework/qt/QtDialogWindow.h"

#include <QPointer>
#include <QTimer>

CManualClock::Timer* CManualClock::Find(const CDialog& dialog, std::uintptr_t id)
{
    for (Timer& timer : m_timers)
        if (timer.dialog == &dialog && timer.id == id)
            return &timer;
    return nullptr;
}

std::uintptr_t CManualClock::SetTimer(CDialog& dialog, std::uintptr_t id, unsigned milliseconds)
{
    // A failing period makes exactly one SetTimer call of that length return 0, then clears
    // itself, so a retry succeeds.
    if (m_failing && *m_failing == milliseconds)
    {
        m_failing.reset();
        return 0;
    }
    Timer* timer = Find(dialog, id);
    if (!timer)
    {
        m_timers.push_back({&dialog, id, milliseconds, true, 0});
        timer = &m_timers.back();
    }
    timer->milliseconds = milliseconds;
    timer->running = true;
    // A new generation makes any auto-tick still queued from an earlier start of this timer find a
    // mismatch and drop out.
    timer->generation = ++m_generation;
    // Started keeps a copy for every call, restarts included.
    m_started.push_back(*timer);
    if (m_autoFire)
        ScheduleAutoTick(dialog, id, timer->generation);
    return id;
}

void CManualClock::KillTimer(CDialog& dialog, std::uintptr_t id)
{
    if (Timer* timer = Find(dialog, id))
        timer->running = false;
}

void CManualClock::Sleep(unsigned milliseconds)
{
    m_sleeps.push_back(milliseconds);
}

bool CManualClock::Tick(CDialog& dialog, int n)
{
    for (int i = 0; i < n; ++i)
    {
        // Each round looks the timer up again, since the previous delivery may have killed it or
        // started another.
        const auto timer = RunningTimer(dialog);
        if (!timer)
            return false;
        dialog.DeliverTimer(timer->id);
    }
    return true;
}

std::optional<CManualClock::Timer> CManualClock::RunningTimer(const CDialog& dialog) const
{
    for (const Timer& timer : m_timers)
        if (timer.dialog == &dialog && timer.running)
            return timer;
    return std::nullopt;
}

void CManualClock::ScheduleAutoTick(CDialog& dialog, std::uintptr_t id, unsigned generation)
{
    // The window goes with the dialog: while it lives, so does the dialog.
    QPointer<QWidget> guard(CQtDialogWindow::WidgetOf(dialog));
    // The guard is tested before Find because the dialog reference is only backed while its window
    // exists.
    const auto current = [this, guard, &dialog, id, generation] {
        const Timer* timer = guard ? Find(dialog, id) : nullptr;
        return timer && timer->running && timer->generation == generation;
    };
    // The widget is the timer's context object, so Qt discards the callback if the window is
    // destroyed first.
    QTimer::singleShot(m_autoFireInterval, guard.data(), [this, &dialog, id, generation, current] {
        if (!current())
            return;
        dialog.DeliverTimer(id);
        // Checked again after delivery, since the dialog may have killed or restarted the timer
        // while handling it.
        if (current())
            ScheduleAutoTick(dialog, id, generation);
    });
}
