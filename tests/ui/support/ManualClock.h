#pragma once

#include "ui/framework/DialogClock.h"
#include "ui/framework/PrinterCalls.h"

#include <cstdint>
#include <optional>
#include <vector>

// Time for a test: timers tick only when the test says so, pauses return at
// once and are recorded, and printer calls run inline. With auto-fire, every
// running timer ticks again as soon as the event loop is free, so a modal
// dialog runs its whole course in milliseconds.
class CManualClock : public CDialogClock
{
public:
    struct Timer
    {
        CDialog* dialog;
        std::uintptr_t id;
        unsigned milliseconds;
        bool running;
        unsigned generation;
    };

    std::uintptr_t SetTimer(CDialog& dialog, std::uintptr_t id, unsigned milliseconds) override;
    void KillTimer(CDialog& dialog, std::uintptr_t id) override;
    void Sleep(unsigned milliseconds) override;

    // The timer of that period fails to start (once).
    void FailTimerOf(unsigned milliseconds) { m_failing = milliseconds; }
    // interval: the real time between auto-fired ticks (0: as soon as possible).
    void SetAutoFire(bool on, int intervalMs = 0)
    {
        m_autoFire = on;
        m_autoFireInterval = intervalMs;
    }

    // Ticks the running timer of the dialog n times; false when none runs.
    bool Tick(CDialog& dialog, int n = 1);
    // The running timer of the dialog, if any.
    std::optional<Timer> RunningTimer(const CDialog& dialog) const;
    const std::vector<Timer>& Started() const { return m_started; }
    const std::vector<unsigned>& Sleeps() const { return m_sleeps; }
    // Printer calls that run inline, for the dialogs' seams.
    CPrinterCalls& PrinterCalls() { return m_inlineCalls; }

private:
    Timer* Find(const CDialog& dialog, std::uintptr_t id);
    void ScheduleAutoTick(CDialog& dialog, std::uintptr_t id, unsigned generation);

    std::vector<Timer> m_timers;
    std::vector<Timer> m_started;
    std::vector<unsigned> m_sleeps;
    std::optional<unsigned> m_failing;
    bool m_autoFire = false;
    unsigned m_generation = 0;
    int m_autoFireInterval = 0;
    CInlinePrinterCalls m_inlineCalls;
};
