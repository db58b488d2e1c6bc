#pragma once

#include "ui/framework/DialogClock.h"

// Real time: the platform's window timers, one per dialog and timer ID,
// whose WM_TIMER the dialog's window delivers.
class CWin32DialogClock : public CDialogClock
{
public:
    std::uintptr_t SetTimer(CDialog& dialog, std::uintptr_t id, unsigned milliseconds) override;
    void KillTimer(CDialog& dialog, std::uintptr_t id) override;
    void Sleep(unsigned milliseconds) override;
};
