#pragma once

#include "ui/framework/DialogClock.h"

// Real time: a QTimer per dialog and timer ID, owned by the dialog.
class CQtDialogClock : public CDialogClock
{
public:
    std::uintptr_t SetTimer(CDialog& dialog, std::uintptr_t id, unsigned milliseconds) override;
    void KillTimer(CDialog& dialog, std::uintptr_t id) override;
    void Sleep(unsigned milliseconds) override;
};
