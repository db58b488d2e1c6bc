#include "ui/dialogs/SendStatusDlg.h"

#include "engine/Updater.h"
#include "ui/dialogs/DialogFont.h"
#include "ui/framework/DialogClock.h"
#include "ui/framework/MessageBoxes.h"
#include "ui/framework/ResourceText.h"
#include "ui/framework/WaitCursor.h"
#include "ui/resources/DialogTemplates.h"
#include "ui/resources/ResourceIds.h"
#include "ui/resources/ResourceImages.h"

#include <QLabel>

unsigned CSendStatusDlg::s_iconIndex = 0;
unsigned CSendStatusDlg::s_tickCount = 0;

static_assert(CSendStatusDlg::TICKS_PER_POLL == 20);

CSendStatusDlg::CSendStatusDlg(QWidget* parent)
    : CDialog(SendStatusTemplate(), parent), m_installation(CUpdater::Instance(), Clock())
{
}

bool CSendStatusDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyDialogFont(this, GetDialogFont());
    if (const auto title = TryLoadQString(IDS_APP_TITLE))
        setWindowTitle(*title);
    for (int i = 0; i < ICON_FRAMES; ++i)
        m_icons[i] = LoadIconResource(IDI_SEND_FRAME_FIRST + unsigned(i), ICON_SIZE);
    AdvanceIcon();
    m_timerId = SetTimer(TIMER_ID, FIRST_TICK_MS);
    // Without its first tick the dialog would wait for ever.
    if (m_timerId == 0)
        EndDialog(SEND_TIMER_FAILED);
    return true;
}

void CSendStatusDlg::OnTimer(std::uintptr_t timerId)
{
    if (timerId != m_timerId)
        return CDialog::OnTimer(timerId);
    if (!m_installing)
    {
        KillTimer(m_timerId);
        StartSending();
        return;
    }
    AdvanceIcon();
    if (++s_tickCount >= TICKS_PER_POLL)
    {
        PollPrinter();
        s_tickCount = 0;
    }
}

void CSendStatusDlg::StartSending()
{
    ShowMessage(IDS_SENDING);
    CWaitCursor wait;
    int failed = SEND_FAILED;
    RunPrinterCall([&] { failed = m_installation.SendImage(); });
    if (failed)
        return EndDialog(failed);

    m_timerId = SetTimer(TIMER_ID, TICK_MS);
    if (m_timerId == 0)
        return EndDialog(SEND_TIMER_FAILED);
    ShowMessage(IDS_INSTALLING);
    m_installing = true;
}

/*
 * Nothing in the dialog takes the focus, so a screen reader stays on the
 * window itself and never reads a label that changes. The window's
 * description carries the message instead: read with the window when it
 * comes, and read again each time it changes (Qt announces the change).
 */
void CSendStatusDlg::ShowMessage(unsigned stringId)
{
    const QString text = LoadQString(stringId);
    SetDlgItemText(IDC_SEND_MESSAGE, text);
    setAccessibleDescription(text);
}

void CSendStatusDlg::AdvanceIcon()
{
    auto* icon = GetDlgItemAs<QLabel>(IDC_SEND_ICON);
    if (!icon)
        return;
    const QPixmap& frame = m_icons[s_iconIndex % ICON_FRAMES];
    icon->setPixmap(frame);
    if (!frame.isNull())
        icon->resize(frame.size());
    s_iconIndex = (s_iconIndex + 1) % ICON_FRAMES;
}

void CSendStatusDlg::PollPrinter()
{
    int end = CInstallation::PENDING;
    if (!RunPrinterCall([&] { end = m_installation.Poll(); }))
        end = m_installation.Unanswered();
    if (end != CInstallation::PENDING)
        EndDialog(end);
}

void CSendStatusDlg::OnRButtonDblClk(unsigned flags, QPoint point)
{
    constexpr unsigned GESTURE = MK_LBUTTON | MK_SHIFT | MK_CONTROL;
    if ((flags & GESTURE) != GESTURE)
        return CDialog::OnRButtonDblClk(flags, point);
    if (AfxMessageBox(LoadResourceText(IDS_CONFIRM_EXIT), MB_YESNO | MB_DEFBUTTON2, this) == IDYES)
        EndDialog(SEND_ABORTED);
}

void CSendStatusDlg::OnDestroy()
{
    if (m_timerId != 0)
        KillTimer(m_timerId);
    CDialog::OnDestroy();
}
