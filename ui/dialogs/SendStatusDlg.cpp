#include "ui/dialogs/SendStatusDlg.h"

#include "engine/Updater.h"
#include "identity/ResourceIds.h"
#include "identity/ResourceText.h"
#include "platform/ResourceModule.h"
#include "ui/framework/DialogClock.h"
#include "ui/framework/Picture.h"
#include "ui/framework/WaitCursor.h"
#include "ui/resources/DialogTemplates.h"

#include <vector>

unsigned CSendStatusDlg::s_iconIndex = 0;
unsigned CSendStatusDlg::s_tickCount = 0;

static_assert(CSendStatusDlg::TICKS_PER_POLL == 20);

CSendStatusDlg::CSendStatusDlg(const CDialogSeams& seams, CDialog* parent)
    : CDialog(SendStatusTemplate(), seams, parent), m_installation(CUpdater::Instance(), seams.clock)
{
}

bool CSendStatusDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (const auto title = CResourceModule::Current().LoadString(IDS_APP_TITLE))
        SetWindowText(*title);
    for (int i = 0; i < ICON_FRAMES; ++i)
        m_icons[i] = {IDI_SEND_FRAME_FIRST + unsigned(i), ICON_SIZE};
    m_icon = GetControl<CPicture>(IDC_SEND_ICON);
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

/*
 * The pause and the transfer take seconds without a tick: the printer
 * turns meanwhile at the install phase's pace, from the frame that comes
 * next, and the frame counter is left as the ticks keep it.
 */
void CSendStatusDlg::StartSending()
{
    ShowMessage(IDS_SENDING);
    CWaitCursor wait;
    if (m_icon)
    {
        std::vector<CIconHandle> frames;
        for (unsigned i = 0; i < ICON_FRAMES; ++i)
            frames.push_back(m_icons[(s_iconIndex + i) % ICON_FRAMES]);
        m_icon->Animate(frames, TICK_MS);
    }
    int failed = SEND_FAILED;
    RunPrinterCall([&] { failed = m_installation.SendImage(); });
    if (m_icon)
        m_icon->StopAnimation();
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
 * comes, and read again each time it changes.
 */
void CSendStatusDlg::ShowMessage(unsigned stringId)
{
    const std::wstring text = LoadResourceText(stringId);
    SetDlgItemText(IDC_SEND_MESSAGE, text);
    SetDescription(text);
}

void CSendStatusDlg::AdvanceIcon()
{
    if (!m_icon)
        return;
    m_icon->SetIcon(m_icons[s_iconIndex % ICON_FRAMES]);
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

void CSendStatusDlg::OnAbortGesture()
{
    if (ShowMessageBox(LoadResourceText(IDS_CONFIRM_EXIT), MB_YESNO | MB_DEFBUTTON2) == IDYES)
        EndDialog(SEND_ABORTED);
}

void CSendStatusDlg::OnDestroy()
{
    if (m_timerId != 0)
        KillTimer(m_timerId);
    CDialog::OnDestroy();
}
