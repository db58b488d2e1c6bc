#pragma once

#include "engine/InstallationClock.h"

#include <cstdint>

class CDialog;

// Time as dialogs see it: window timers whose ticks arrive through
// CDialog::DeliverTimer, and a pause. The program uses real time; tests use a
// clock that fires ticks on demand. The installation pauses through it too.
class CDialogClock : public CInstallationClock
{
public:

    // Starts, or restarts, timer 'id' of the dialog; 0 when it cannot.
    virtual std::uintptr_t SetTimer(CDialog& dialog, std::uintptr_t id, unsigned milliseconds) = 0;
    virtual void KillTimer(CDialog& dialog, std::uintptr_t id) = 0;
    // Blocks the calling thread; the dialogs call it inside a printer call.
    virtual void Sleep(unsigned milliseconds) = 0;
    void Sleep(std::chrono::milliseconds duration) final { Sleep(static_cast<unsigned>(duration.count())); }
};
