#pragma once

#include "ui/framework/Dialog.h"

#include <QPixmap>

#include <array>
#include <cstdint>

// How an installation ended; the send status dialog's end code.
enum SendStatus : int
{
    SEND_OK = 16,             // the printer reports the target version
    SEND_TIMER_FAILED = 17,   // the install-phase timer could not be started
    SEND_FAILED = 18,         // nothing to send with, update mode refused, or the transfer failed
    SEND_INSTALL_FAILED = 19, // the printer reports a model that is not supported
    SEND_TIMEOUT = 20,        // the target version never came
    SEND_ABORTED = 21,        // the user aborted
};

// Performs the installation on the updater's port: update mode, a pause,
// the transfer, then a poll every 20 ticks until the printer reports the
// target version. The user cannot close it; a hidden gesture (a right
// double-click while Ctrl, Shift and the left button are held) aborts it
// after a confirmation.
class CSendStatusDlg : public CDialog
{
public:
    explicit CSendStatusDlg(QWidget* parent = nullptr);

    static constexpr std::uintptr_t TIMER_ID = 1;
    static constexpr unsigned FIRST_TICK_MS = 50;
    static constexpr unsigned TICK_MS = 250;
    static constexpr unsigned UPDATE_MODE_PAUSE_MS = 4000;
    static constexpr unsigned TICKS_PER_POLL = 20;
    static constexpr unsigned MAX_PENDING_POLLS = 36;
    static constexpr int ICON_FRAMES = 4;
    static constexpr int ICON_SIZE = 48;

    // Shared by every dialog of the process: the next animation frame, and
    // the install-phase ticks since the last poll.
    static unsigned s_iconIndex;
    static unsigned s_tickCount;

    bool IsInstalling() const { return m_installing; }
    unsigned GetPendingPolls() const { return m_pendingPolls; }

protected:
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnTimer(std::uintptr_t timerId) override;
    void OnRButtonDblClk(unsigned flags, QPoint point) override;
    void OnDestroy() override;

private:
    void StartSending();
    void AdvanceIcon();
    void PollPrinter();

    bool m_installing = false;
    std::uintptr_t m_timerId = 0;
    std::array<QPixmap, ICON_FRAMES> m_icons;
    unsigned m_pendingPolls = 0;
};
