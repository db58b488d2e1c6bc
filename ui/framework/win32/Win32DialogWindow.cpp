#include "ui/framework/win32/Win32DialogWindow.h"

#include "ui/framework/Button.h"
#include "ui/framework/StaticText.h"
#include "ui/framework/win32/WaitCursorShown.h"
#include "ui/framework/win32/Win32AddressField.h"
#include "ui/framework/win32/Win32ComboBox.h"
#include "ui/framework/win32/Win32Picture.h"

#include <windowsx.h>

namespace
{
// Work handed to the window's thread by Post.
constexpr UINT WM_CORVANE_POSTED = WM_APP + 1;
// Commands below this are the program's own items of the window menu.
constexpr unsigned FIRST_SYSTEM_COMMAND = 0xF000;
constexpr int LAYOUT_DPI = 96;

bool IsAbortGesture(WPARAM keys)
{
    constexpr WPARAM held = MK_CONTROL | MK_SHIFT | MK_LBUTTON;
    return (keys & held) == held;
}
} // namespace

std::unique_ptr<CDialogWindow> CDialogWindow::Create(CDialog& owner, const CDialogTemplate& dialogTemplate,
                                                     CDialog* parent)
{
    return std::make_unique<CWin32DialogWindow>(owner, dialogTemplate, parent);
}

CWin32DialogWindow::CWin32DialogWindow(CDialog& owner, const CDialogTemplate& dialogTemplate, CDialog* parent)
    : m_owner(owner), m_template(dialogTemplate), m_parent(parent), m_platformTemplate(dialogTemplate)
{
}

// The window goes before the control objects, which only forget it.
CWin32DialogWindow::~CWin32DialogWindow()
{
    if (m_window)
    {
        SetWindowLongPtrW(m_window, DWLP_USER, 0);
        DestroyWindow(m_window);
    }
    m_controls.clear();
    if (m_bigIcon)
        DestroyIcon(m_bigIcon);
    if (m_smallIcon)
        DestroyIcon(m_smallIcon);
}

HWND CWin32DialogWindow::HandleOf(const CDialog& dialog)
{
    return static_cast<const CWin32DialogWindow&>(dialog.GetWindow()).m_window;
}

void CWin32DialogWindow::CreateControls()
{
    HWND parentWindow = m_parent ? HandleOf(*m_parent) : nullptr;
    m_window =
        CreateDialogIndirectParamW(GetModuleHandleW(nullptr), static_cast<LPCDLGTEMPLATEW>(m_platformTemplate.Data()),
                                   parentWindow, &CWin32DialogWindow::DialogProc, LPARAM(this));
    if (m_window)
        MakeControlObjects();
}

void CWin32DialogWindow::MakeControlObjects()
{
    for (const CControlTemplate& control : m_template.controls)
    {
        if (control.id == IDC_STATIC)
            continue;
        HWND window = GetDlgItem(m_window, control.id);
        if (!window)
            continue;
        std::unique_ptr<CControl> made;
        switch (control.kind)
        {
        case ControlKind::PushButton:
            made = std::make_unique<CWin32Control<CButton>>(window);
            break;
        case ControlKind::StaticText:
            made = std::make_unique<CWin32Control<CStaticText>>(window);
            break;
        case ControlKind::StaticBitmap:
        case ControlKind::StaticIcon:
            made = std::make_unique<CWin32Picture>(window);
            break;
        case ControlKind::DropDownList:
            made = std::make_unique<CWin32ComboBox>(window);
            break;
        case ControlKind::IpAddress:
            made = std::make_unique<CWin32AddressField>(window);
            break;
        }
        m_kinds[control.id] = control.kind;
        m_controls[control.id] = std::move(made);
    }
}

CControl* CWin32DialogWindow::GetControl(int id) const
{
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second.get();
}

void CWin32DialogWindow::Show()
{
    ShowWindow(m_window, SW_SHOWNORMAL);
    SetForegroundWindow(m_window);
}

void CWin32DialogWindow::RunModal()
{
    if (!m_window)
        return;
    /*
     * As the dialog manager's own modal loop: the owner takes no input while
     * the dialog lives, and is enabled again before the dialog hides, so the
     * desktop activates it and no other program's window.
     */
    HWND owner = GetWindow(m_window, GW_OWNER);
    const bool disableOwner = owner && IsWindowEnabled(owner);
    if (disableOwner)
        EnableWindow(owner, FALSE);
    m_modalEnded = false;
    Show();
    MSG message;
    while (!m_modalEnded)
    {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0)
        {
            // The quit request is for the outermost loop.
            if (got == 0)
                PostQuitMessage(int(message.wParam));
            break;
        }
        if (HandleBeforeDialogManager(message) || IsDialogMessageW(m_window, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (disableOwner)
        EnableWindow(owner, TRUE);
}

// F1 reaches OnHelp from any control of the dialog, as the Qt window's key handler does.
bool CWin32DialogWindow::HandleBeforeDialogManager(const MSG& message)
{
    if (message.message != WM_KEYDOWN || message.wParam != VK_F1)
        return false;
    if (message.hwnd != m_window && !IsChild(m_window, message.hwnd))
        return false;
    Help(m_owner);
    return true;
}

void CWin32DialogWindow::EndModal(int)
{
    m_modalEnded = true;
    if (m_window)
        PostMessageW(m_window, WM_NULL, 0, 0);
}

void CWin32DialogWindow::Hide()
{
    if (m_window)
        ShowWindow(m_window, SW_HIDE);
}

bool CWin32DialogWindow::IsVisible() const
{
    return m_window && IsWindowVisible(m_window);
}

void CWin32DialogWindow::SetTitle(const std::wstring& title)
{
    SetWindowTextW(m_window, title.c_str());
}

void CWin32DialogWindow::SetIcon(const CIconHandle& icon)
{
    HICON bigIcon = CWin32Picture::LoadIconPixels(icon.resource, GetSystemMetrics(SM_CXICON));
    HICON smallIcon = CWin32Picture::LoadIconPixels(icon.resource, GetSystemMetrics(SM_CXSMICON));
    SendMessageW(m_window, WM_SETICON, ICON_BIG, LPARAM(bigIcon));
    SendMessageW(m_window, WM_SETICON, ICON_SMALL, LPARAM(smallIcon));
    if (m_bigIcon)
        DestroyIcon(m_bigIcon);
    if (m_smallIcon)
        DestroyIcon(m_smallIcon);
    m_bigIcon = bigIcon;
    m_smallIcon = smallIcon;
}

// The platform's screen readers read a dialog's static texts themselves, the
// changing message of the send status dialog among them.
void CWin32DialogWindow::SetDescription(const std::wstring&)
{
}

void CWin32DialogWindow::AppendMenuSeparator()
{
    if (HMENU menu = GetSystemMenu(m_window, FALSE))
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
}

void CWin32DialogWindow::AppendMenuItem(unsigned command, const std::wstring& text)
{
    if (HMENU menu = GetSystemMenu(m_window, FALSE))
        AppendMenuW(menu, MF_STRING, command, text.c_str());
}

void CWin32DialogWindow::ShowMenu(CPoint where)
{
    HMENU menu = GetSystemMenu(m_window, FALSE);
    if (!menu)
        return;
    const UINT command =
        UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, where.x, where.y, 0, m_window, nullptr));
    if (command != 0)
        SendMessageW(m_window, WM_SYSCOMMAND, command, 0);
}

// COLORREF keeps red in the low byte, as the interface does.
std::uint32_t CWin32DialogWindow::GetBackgroundColor() const
{
    return std::uint32_t(GetSysColor(COLOR_BTNFACE));
}

// A screen above 96 dots per inch takes the 2x pictures, as the Qt window does above a ratio of 1.
int CWin32DialogWindow::GetPixelScale() const
{
    HDC screen = GetDC(m_window);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : LAYOUT_DPI;
    if (screen)
        ReleaseDC(m_window, screen);
    return dpi > LAYOUT_DPI ? 2 : 1;
}

CRect CWin32DialogWindow::MapDialogRect(const CRect& rect) const
{
    RECT mapped{rect.left, rect.top, rect.right, rect.bottom};
    if (m_window)
        ::MapDialogRect(m_window, &mapped);
    return {int(mapped.left), int(mapped.top), int(mapped.right), int(mapped.bottom)};
}

void CWin32DialogWindow::Post(std::function<void()> work)
{
    if (!m_window)
        return;
    m_posted.push_back(std::move(work));
    PostMessageW(m_window, WM_CORVANE_POSTED, 0, 0);
}

// One work per message; the window may go during any of them.
void CWin32DialogWindow::RunPosted()
{
    if (m_posted.empty())
        return;
    std::function<void()> work = std::move(m_posted.front());
    m_posted.pop_front();
    work();
}

INT_PTR CALLBACK CWin32DialogWindow::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
    {
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        reinterpret_cast<CWin32DialogWindow*>(lParam)->m_window = window;
        return TRUE;
    }
    auto* self = reinterpret_cast<CWin32DialogWindow*>(GetWindowLongPtrW(window, DWLP_USER));
    return self && self->OnMessage(message, wParam, lParam);
}

bool CWin32DialogWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_COMMAND:
        OnControlCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return true;
    case WM_CLOSE:
        CloseRequest(m_owner);
        return true;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) >= FIRST_SYSTEM_COMMAND)
            return false;
        SysCommand(m_owner, unsigned(wParam));
        return true;
    case WM_CONTEXTMENU:
    {
        CPoint where{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // From the keyboard: at the window's corner.
        if (where.x == -1 && where.y == -1)
        {
            POINT corner{0, 0};
            ClientToScreen(m_window, &corner);
            where = {int(corner.x), int(corner.y)};
        }
        m_owner.ShowSystemMenu(where);
        return true;
    }
    case WM_RBUTTONDBLCLK:
        if (!IsAbortGesture(wParam))
            return false;
        AbortGesture(m_owner);
        return true;
    case WM_TIMER:
        m_owner.DeliverTimer(wParam);
        return true;
    case WM_SETCURSOR:
        if (!WaitCursorShown())
            return false;
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        SetWindowLongPtrW(m_window, DWLP_MSGRESULT, TRUE);
        return true;
    case WM_CORVANE_POSTED:
        RunPosted();
        return true;
    default:
        return false;
    }
}

/*
 * The dialog manager's Enter and Escape come as commands of the default
 * button and of IDCANCEL; without such a button there is no control behind
 * them, and they are the dialog's own OK and Cancel.
 */
void CWin32DialogWindow::OnControlCommand(int id, int notification, HWND control)
{
    if (!control)
    {
        if (id == IDOK)
            Ok(m_owner);
        else if (id == IDCANCEL)
            Cancel(m_owner);
        return;
    }
    const auto kind = m_kinds.find(id);
    if (kind == m_kinds.end())
        return;
    if ((kind->second == ControlKind::PushButton && notification == BN_CLICKED) ||
        (kind->second == ControlKind::DropDownList && notification == CBN_SELCHANGE))
        Command(m_owner, id, notification);
}
