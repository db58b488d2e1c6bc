/*
 * Keeps the dialog's life-cycle state and hands everything visible to its CDialogWindow, while
 * timers, printer calls and message boxes go through the seams. Initialize makes the controls on
 * first use and runs OnInitDialog; DoModal then runs the modal loop and always destroys the
 * window, while Open only shows it. EndDialog records the code that DoModal returns. Ticks and
 * close requests pass through the printer call scheduler, which holds them back while a printer
 * call runs.
 */
#include "ui/framework/Dialog.h"

#include "ui/framework/Control.h"
#include "ui/framework/DialogClock.h"
#include "ui/framework/DialogWindow.h"

namespace
{
// What DoModal returns when the dialog ended without EndDialog.
constexpr int DIALOG_FAILED = -1;
} // namespace

// The window is made here, but its controls wait for the first DoModal or Open.
CDialog::CDialog(const CDialogTemplate& dialogTemplate, const CDialogSeams& seams, CDialog* parent)
    : m_template(dialogTemplate), m_seams(seams), m_window(CDialogWindow::Create(*this, dialogTemplate, parent)),
      m_calls(*this)
{
}

CDialog::~CDialog() = default;

int CDialog::DoModal()
{
    // When OnInitDialog ended the dialog, the loop is skipped and the window is never shown;
    // DestroyWindow still runs, so OnDestroy is called either way.
    if (Initialize())
        m_window->RunModal();
    DestroyWindow();
    // DIALOG_FAILED unless EndDialog ran after Initialize reset it; EndDialog(IDCANCEL) inside
    // OnInitDialog gives 2 without any loop.
    return m_endCode;
}

bool CDialog::Open()
{
    if (!Initialize())
        return false;
    m_window->Show();
    return true;
}

bool CDialog::Initialize()
{
    // Controls are made once, so a dialog started again finds the same controls.
    if (!m_created)
    {
        m_created = true;
        m_window->CreateControls();
    }
    // Reset on each start, so an earlier end neither skips this run nor leaks its code into it.
    m_ended = false;
    m_endCode = DIALOG_FAILED;
    OnInitDialog();
    return !m_ended;
}

void CDialog::EndDialog(int code)
{
    // Set before EndModal so that Initialize, OnCloseRequest and the delayed close delivery see
    // the dialog as ended even when no loop runs.
    m_ended = true;
    m_endCode = code;
    m_window->EndModal(code);
}

void CDialog::DestroyWindow()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    // OnDestroy runs while the window is still shown, before Hide.
    OnDestroy();
    m_window->Hide();
}

bool CDialog::IsWindowVisible() const
{
    return m_window->IsVisible();
}

CControl* CDialog::FindControl(int id) const
{
    return m_window->GetControl(id);
}

void CDialog::SetDlgItemText(int id, const std::wstring& text)
{
    // An unknown ID is ignored here and reads as empty text below.
    if (CControl* control = FindControl(id))
        control->SetText(text);
}

std::wstring CDialog::GetDlgItemText(int id) const
{
    const CControl* control = FindControl(id);
    return control ? control->GetText() : std::wstring();
}

void CDialog::GotoDlgCtrl(CControl* control)
{
    if (control)
        control->SetFocus();
}

void CDialog::SetWindowText(const std::wstring& title)
{
    m_window->SetTitle(title);
}

void CDialog::SetIcon(const CIconHandle& icon)
{
    m_window->SetIcon(icon);
}

void CDialog::SetDescription(const std::wstring& text)
{
    m_window->SetDescription(text);
}

bool CDialog::HasSystemMenu() const
{
    return m_template.styles & DS_SYSMENU;
}

void CDialog::AppendSystemMenuSeparator()
{
    m_window->AppendMenuSeparator();
}

void CDialog::AppendSystemMenuItem(unsigned command, const std::wstring& text)
{
    m_window->AppendMenuItem(command, text);
}

void CDialog::ShowSystemMenu(CPoint where)
{
    if (HasSystemMenu())
        m_window->ShowMenu(where);
}

std::uintptr_t CDialog::SetTimer(std::uintptr_t id, unsigned milliseconds)
{
    // A tick held for the old timer would otherwise arrive after the restart or kill.
    m_calls.DropTick(id);
    return m_seams.clock.SetTimer(*this, id, milliseconds);
}

void CDialog::KillTimer(std::uintptr_t id)
{
    m_calls.DropTick(id);
    m_seams.clock.KillTimer(*this, id);
}

void CDialog::DeliverTimer(std::uintptr_t id)
{
    // During a printer call the tick is stored by id, so several ticks of one timer become one
    // OnTimer afterwards.
    if (!m_calls.HoldTick(id))
        OnTimer(id);
}

bool CDialog::RunPrinterCall(const std::function<void()>& call)
{
    return m_calls.Run(m_seams.printerCalls, call);
}

int CDialog::ShowMessageBox(const std::wstring& text, unsigned type)
{
    return m_seams.messageBoxes.Show(this, text, type);
}

std::uint32_t CDialog::GetBackgroundColor() const
{
    return m_window->GetBackgroundColor();
}

int CDialog::GetPixelScale() const
{
    return m_window->GetPixelScale();
}

CRect CDialog::MapDialogRect(const CRect& rect) const
{
    return m_window->MapDialogRect(rect);
}

void CDialog::OnCloseRequest()
{
    // A close of an ended dialog is dropped; while any printer call of the process runs, the
    // request is queued and reaches OnCancel later.
    if (m_ended || m_calls.HoldClose())
        return;
    OnCancel();
}

bool CDialog::OnInitDialog()
{
    return true;
}

void CDialog::OnOK()
{
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::OnCommand(int id, int notification)
{
    // Only clicks map to OK and Cancel; a CBN_SELCHANGE from a control with ID 1 or 2 does nothing
    // here.
    if (notification != BN_CLICKED)
        return;
    if (id == IDOK)
        OnOK();
    else if (id == IDCANCEL)
        OnCancel();
}

void CDialog::OnTimer(std::uintptr_t)
{
}

void CDialog::OnSysCommand(unsigned)
{
}

void CDialog::OnHelp()
{
}

void CDialog::OnAbortGesture()
{
}

void CDialog::OnDestroy()
{
}
