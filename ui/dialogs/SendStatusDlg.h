#pragma once

#include "engine/Installation.h"
#include "ui/framework/Dialog.h"
#include "ui/framework/IconHandle.h"

#include <array>
#include <cstdint>

class CPicture;

// Steps the installation on the updater's port from its timer: update mode,
// the pause and the transfer at the first tick, then a poll every 20 ticks
// until the installation ends. The user cannot close it; a hidden gesture (a right
// double-click while Ctrl, Shift and the left button are held) aborts it
// after a confirmation.
class CSendStatusDlg : public CDialog
{
public:
    explicit CSendStatusDlg(const CDialogSeams& seams, CDialog* parent = nullptr);

    static constexpr std::uintptr_t TIMER_ID = 1;
    static constexpr unsigned FIRST_TICK_MS = 50;
    static constexpr unsigned TICK_MS = 250;
    // A poll every 20 ticks: the installation's poll interval.
    static constexpr unsigned TICKS_PER_POLL = CInstallation::POLL_INTERVAL.count() / TICK_MS;
    static constexpr int ICON_FRAMES = 4;
    static constexpr int ICON_SIZE = 48;

    // Shared by every dialog of the process: the next animation frame, and
    // the install-phase ticks since the last poll.
    static unsigned s_iconIndex;
    static unsigned s_tickCount;

    bool IsInstalling() const { return m_installing; }
    unsigned GetPendingPolls() const { return m_installation.GetPendingPolls(); }

protected:
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnTimer(std::uintptr_t timerId) override;
    void OnAbortGesture() override;
    void OnDestroy() override;

private:
    void StartSending();
    void ShowMessage(unsigned stringId);
    void AdvanceIcon();
    void PollPrinter();

    bool m_installing = false;
    std::uintptr_t m_timerId = 0;
    std::array<CIconHandle, ICON_FRAMES> m_icons;
    CPicture* m_icon = nullptr;
    CInstallation m_installation;
};
