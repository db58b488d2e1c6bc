/*
 * Opens the installer's dialog templates as a CRecordingDialog, which logs every handler call, and
 * checks the created windows against the templates using the platform's own queries. Each test
 * builds its dialog from the fixture's CDialogSeams, which joins the window clock, a CMessageBoxes
 * that answers IDOK without showing anything, and the printer calls. Keys go through
 * IsDialogMessageW and other messages are sent straight to the window, so whatever reaches
 * OnCommand, OnOK, OnCancel and the other handlers came through the platform's dialog manager.
 * Timer ticks and the printer thread are awaited with a message pump bounded by WAIT_LIMIT.
 */
#include "ui/framework/win32/Win32Api.h"

#include "identity/ResourceIds.h"
#include "ui/framework/AddressField.h"
#include "ui/framework/Button.h"
#include "ui/framework/ComboBox.h"
#include "ui/framework/Picture.h"
#include "ui/framework/WaitCursor.h"
#include "ui/framework/win32/WaitCursorShown.h"
#include "ui/framework/win32/Win32DialogClock.h"
#include "ui/framework/win32/Win32DialogTemplate.h"
#include "ui/framework/win32/Win32DialogWindow.h"
#include "ui/framework/win32/Win32PrinterCalls.h"
#include "ui/resources/DialogTemplates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

/*
 * The Windows backend on a real desktop (Wine on a private Xvfb): the
 * installer's own templates as the platform's dialog manager builds them,
 * the controls over the platform's, and the dialog manager's keys, close
 * requests and timers reaching the dialog's handlers.
 */
namespace
{
// Bounds both PumpUntil and the SendMessageTimeoutW call made from the printer thread, so a
// missing tick or an unanswered message fails the test instead of hanging it.
constexpr auto WAIT_LIMIT = std::chrono::seconds(10);

// The address field's class, as the program registers it at start-up.
class CCommonControls : public testing::Environment
{
public:
    void SetUp() override
    {
        // ICC_INTERNET_CLASSES registers the IP address window class, which the wizard template's
        // IpAddress control is created from.
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_INTERNET_CLASSES};
        ASSERT_TRUE(InitCommonControlsEx(&controls));
    }
};
// A global environment runs its SetUp once, before any test. gtest takes ownership of the object
// passed in.
testing::Environment* const kCommonControls = testing::AddGlobalTestEnvironment(new CCommonControls);

class CNoMessageBoxes : public CMessageBoxes
{
public:
    int Show(CDialog*, const std::wstring&, unsigned) override { return IDOK; }
};

// Each handler only records its arguments or counts its calls. This lets a test compare what
// arrived against what it sent, without any handler acting on it.
class CRecordingDialog : public CDialog
{
public:
    using CDialog::CDialog;

    std::vector<std::pair<int, int>> commands;
    std::vector<std::uintptr_t> ticks;
    std::vector<unsigned> systemCommands;
    int oks = 0;
    int cancels = 0;
    int helps = 0;
    int abortGestures = 0;

protected:
    void OnCommand(int id, int notification) override { commands.emplace_back(id, notification); }
    void OnOK() override { ++oks; }
    void OnCancel() override { ++cancels; }
    void OnTimer(std::uintptr_t id) override { ticks.push_back(id); }
    void OnSysCommand(unsigned command) override { systemCommands.push_back(command); }
    void OnHelp() override { ++helps; }
    void OnAbortGesture() override { ++abortGestures; }
};

// Dispatches the thread's messages until the condition holds; false at the limit.
bool PumpUntil(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + WAIT_LIMIT;
    // The condition is checked before any waiting, so one that already holds returns at once. Each
    // pass waits up to 50 ms or until input arrives, then dispatches every queued message,
    // including WM_TIMER.
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return true;
}

std::wstring ClassName(HWND window)
{
    // Class names longer than 63 characters are cut off; the buffer starts zeroed.
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

class Win32Dialog : public testing::Test
{
protected:
    CWin32DialogClock m_clock;
    CNoMessageBoxes m_messageBoxes;
    CWin32PrinterCalls m_printerCalls;
    // Built from the three members above, which are declared before it so they already exist when
    // it is constructed.
    CDialogSeams m_seams{m_clock, m_messageBoxes, m_printerCalls};
};

struct TemplateCase
{
    const char* name;
    const CDialogTemplate& (*get)();
};

const CDialogTemplate& EnglishWizard()
{
    return WizardTemplate(UiLanguage::English);
}
const CDialogTemplate& JapaneseWizard()
{
    return WizardTemplate(UiLanguage::Japanese);
}

// Each case holds a function rather than a template, because the wizard templates are made per
// language through a call.
const TemplateCase kTemplates[] = {
    {"EnglishWizard", &EnglishWizard},
    {"JapaneseWizard", &JapaneseWizard},
    {"AboutBox", &AboutBoxTemplate},
    {"SendStatus", &SendStatusTemplate},
};

class Win32DialogTemplates : public Win32Dialog, public testing::WithParamInterface<TemplateCase>
{
};

// Every control where the table puts it, of the platform class and styles the
// kind stands for, in the table's own font; the window of the table's size.
TEST_P(Win32DialogTemplates, TheDialogManagerBuildsTheTable)
{
    const CDialogTemplate& table = GetParam().get();
    CRecordingDialog dialog(table, m_seams);
    ASSERT_TRUE(dialog.Open());
    HWND window = CWin32DialogWindow::HandleOf(dialog);
    ASSERT_NE(window, nullptr);

    RECT client{};
    GetClientRect(window, &client);
    // MapDialogRect converts the template's dialog units to pixels using the dialog's font, so the
    // client area must match the mapped width and height.
    const CRect size = dialog.MapDialogRect({0, 0, table.width, table.height});
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
    EXPECT_EQ((GetWindowLongW(window, GWL_STYLE) & WS_SYSMENU) != 0, (table.styles & TemplateStyle::SYSTEM_MENU) != 0);

    LOGFONTW font{};
    ASSERT_TRUE(GetObjectW(HFONT(SendMessageW(window, WM_GETFONT, 0, 0)), sizeof(font), &font));
    EXPECT_EQ(std::wstring(font.lfFaceName), table.fontName);
    HDC screen = GetDC(window);
    // A point size becomes a negative pixel height at the screen's vertical DPI. For example, 9
    // points at 96 DPI gives -MulDiv(9, 96, 72) = -12.
    EXPECT_EQ(font.lfHeight, -MulDiv(table.fontPoints, GetDeviceCaps(screen, LOGPIXELSY), 72));
    ReleaseDC(window, screen);

    int children = 0;
    // Every child window is counted, static ones included, so each template control must become
    // exactly one window.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        ++children;
    EXPECT_EQ(children, int(table.controls.size()));

    for (const CControlTemplate& control : table.controls)
    {
        // Several labels can share IDC_STATIC, so GetDlgItem cannot single one out.
        if (control.id == IDC_STATIC)
            continue;
        SCOPED_TRACE(control.id);
        HWND item = GetDlgItem(window, control.id);
        ASSERT_NE(item, nullptr);
        ASSERT_NE(dialog.GetControl<CControl>(control.id), nullptr);
        const LONG style = GetWindowLongW(item, GWL_STYLE);
        EXPECT_EQ((style & WS_TABSTOP) != 0, (control.styles & TemplateStyle::TAB_STOP) != 0);

        RECT placed{};
        GetWindowRect(item, &placed);
        // GetWindowRect gives screen coordinates. Mapping the rectangle's two corners into the
        // dialog's client space makes them comparable with MapDialogRect.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&placed), 2);
        const CRect expected =
            dialog.MapDialogRect({control.x, control.y, control.x + control.width, control.y + control.height});
        EXPECT_EQ(placed.left, expected.left);
        EXPECT_EQ(placed.top, expected.top);
        // The dialog manager maps a control's size on its own, not its right and bottom edges.
        const CRect mappedSize = dialog.MapDialogRect({0, 0, control.width, control.height});

        switch (control.kind)
        {
        case ControlKind::PushButton:
            EXPECT_EQ(ClassName(item), L"Button");
            EXPECT_EQ(style & BS_TYPEMASK,
                      (control.styles & TemplateStyle::DEFAULT_BUTTON) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
            EXPECT_EQ(placed.right - placed.left, mappedSize.Width());
            EXPECT_EQ(placed.bottom - placed.top, mappedSize.Height());
            EXPECT_NE(dialog.GetControl<CButton>(control.id), nullptr);
            break;
        case ControlKind::StaticText:
            EXPECT_EQ(ClassName(item), L"Static");
            EXPECT_EQ(placed.right - placed.left, mappedSize.Width());
            break;
        case ControlKind::StaticBitmap:
        case ControlKind::StaticIcon:
            EXPECT_EQ(ClassName(item), L"Static");
            EXPECT_EQ(style & SS_TYPEMASK, control.kind == ControlKind::StaticIcon ? SS_ICON : SS_BITMAP);
            EXPECT_NE(dialog.GetControl<CPicture>(control.id), nullptr);
            break;
        case ControlKind::DropDownList:
            EXPECT_EQ(ClassName(item), L"ComboBox");
            // The low two bits of a combo box style choose simple, drop-down or drop-down list.
            EXPECT_EQ(style & 0x3, CBS_DROPDOWNLIST);
            EXPECT_EQ((style & CBS_SORT) != 0, (control.styles & TemplateStyle::SORTED) != 0);
            EXPECT_EQ(placed.right - placed.left, mappedSize.Width());
            EXPECT_NE(dialog.GetControl<CComboBox>(control.id), nullptr);
            break;
        case ControlKind::IpAddress:
            EXPECT_EQ(ClassName(item), std::wstring(WC_IPADDRESSW));
            EXPECT_EQ(placed.right - placed.left, mappedSize.Width());
            EXPECT_EQ(placed.bottom - placed.top, mappedSize.Height());
            EXPECT_NE(dialog.GetControl<CAddressField>(control.id), nullptr);
            break;
        }
    }
    dialog.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Installer, Win32DialogTemplates, testing::ValuesIn(kTemplates),
                         [](const auto& info) { return std::string(info.param.name); });

// The dialog manager's own keys, as IsDialogMessage turns them into commands.
void PressThroughDialogManager(HWND window, WPARAM key)
{
    // The key is addressed to the focused control when there is one. IsDialogMessageW then turns
    // Enter and Escape into the dialog's default or cancel command.
    MSG message{GetFocus() ? GetFocus() : window, WM_KEYDOWN, key, 0, 0, {}};
    IsDialogMessageW(window, &message);
}

TEST_F(Win32Dialog, KeysClicksAndCloseRequestsReachTheHandlers)
{
    CRecordingDialog wizard(WizardTemplate(UiLanguage::English), m_seams);
    ASSERT_TRUE(wizard.Open());
    HWND window = CWin32DialogWindow::HandleOf(wizard);
    HWND list = GetDlgItem(window, IDC_PORT_LIST);

    SendMessageW(GetDlgItem(window, IDBACK), BM_CLICK, 0, 0);
    SetFocus(GetDlgItem(window, IDC_PORT_LIST));
    PressThroughDialogManager(window, VK_RETURN);
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_PORT_LIST, CBN_SELCHANGE), LPARAM(list));
    // Notifications the dialogs do not handle stay with the platform.
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_PORT_LIST, CBN_DROPDOWN), LPARAM(list));
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_SETFOCUS), LPARAM(GetDlgItem(window, IDOK)));
    // BM_CLICK on Back gives IDBACK as BN_CLICKED. Enter with the list focused gives the default
    // button IDOK as BN_CLICKED. CBN_SELCHANGE is passed on, while CBN_DROPDOWN and BN_SETFOCUS
    // must not be recorded.
    const std::vector<std::pair<int, int>> expected{
        {IDBACK, BN_CLICKED}, {IDOK, BN_CLICKED}, {IDC_PORT_LIST, CBN_SELCHANGE}};
    EXPECT_EQ(wizard.commands, expected);

    // A close request is expected to arrive as exactly one OnCancel call.
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(wizard.cancels, 1);

    wizard.AppendSystemMenuSeparator();
    wizard.AppendSystemMenuItem(16, L"About");
    HMENU menu = GetSystemMenu(window, FALSE);
    // The item appended last is the last entry in the system menu, so its ID reads back as 16.
    EXPECT_EQ(GetMenuItemID(menu, GetMenuItemCount(menu) - 1), 16u);
    SendMessageW(window, WM_SYSCOMMAND, 16, 0);
    EXPECT_EQ(wizard.systemCommands, std::vector<unsigned>{16});

    // The gesture is a double click: the dialog's class must ask for them.
    EXPECT_NE(GetClassLongPtrW(window, GCL_STYLE) & CS_DBLCLKS, 0u);
    // The two double clicks differ only in Shift, and exactly one of them is expected to count as
    // the gesture.
    SendMessageW(window, WM_RBUTTONDBLCLK, MK_CONTROL | MK_SHIFT | MK_LBUTTON, 0);
    SendMessageW(window, WM_RBUTTONDBLCLK, MK_CONTROL | MK_LBUTTON, 0);
    EXPECT_EQ(wizard.abortGestures, 1);
    wizard.DestroyWindow();

    // Without a Cancel or OK button, Escape and Enter are the dialog's own.
    CRecordingDialog status(SendStatusTemplate(), m_seams);
    ASSERT_TRUE(status.Open());
    HWND statusWindow = CWin32DialogWindow::HandleOf(status);
    PressThroughDialogManager(statusWindow, VK_ESCAPE);
    PressThroughDialogManager(statusWindow, VK_RETURN);
    EXPECT_EQ(status.cancels, 1);
    EXPECT_EQ(status.oks, 1);
    // No command is recorded, so Escape and Enter went to OnCancel and OnOK rather than to
    // OnCommand.
    EXPECT_TRUE(status.commands.empty());
}

TEST_F(Win32Dialog, ControlsKeepThePlatformRules)
{
    CRecordingDialog wizard(WizardTemplate(UiLanguage::English), m_seams);
    ASSERT_TRUE(wizard.Open());
    auto* list = wizard.GetControl<CComboBox>(IDC_PORT_LIST);
    ASSERT_NE(list, nullptr);
    int data[3] = {};
    for (const wchar_t* name : {L"beta", L"Gamma", L"alpha"})
        list->AddString(name);
    // The three names sort to alpha, beta, Gamma with case ignored. Inserting at the end puts User
    // Input at index 3, and the later Delta sorts into index 2, ahead of it.
    EXPECT_EQ(list->InsertString(list->GetCount(), L"User Input"), 3);
    EXPECT_EQ(list->AddString(L"Delta"), 2);
    const std::vector<std::wstring> expected{L"alpha", L"beta", L"Delta", L"Gamma", L"User Input"};
    for (int i = 0; i < list->GetCount(); ++i)
        EXPECT_EQ(list->GetLBText(i), expected[std::size_t(i)]);
    EXPECT_EQ(list->SetItemDataPtr(1, &data[1]), 0);
    EXPECT_EQ(list->GetItemDataPtr(1), &data[1]);
    EXPECT_EQ(list->SetItemDataPtr(9, &data[2]), CB_ERR);
    EXPECT_EQ(list->GetItemDataPtr(9), nullptr);
    EXPECT_EQ(list->SetCurSel(2), 2);
    EXPECT_EQ(list->SetCurSel(9), CB_ERR);
    // The failed SetCurSel also clears the earlier selection at index 2, so GetCurSel then reads
    // CB_ERR.
    EXPECT_EQ(list->GetCurSel(), CB_ERR);

    auto* address = wizard.GetControl<CAddressField>(IDC_IP_ADDRESS);
    ASSERT_NE(address, nullptr);
    EXPECT_TRUE(address->IsBlank());
    address->SetAddress(0x7F4F0102u);
    std::uint32_t read = 0;
    // A full address reports all 4 fields filled; after ClearAddress the count is 0.
    EXPECT_EQ(address->GetAddress(read), 4);
    EXPECT_EQ(read, 0x7F4F0102u);
    EXPECT_FALSE(address->IsBlank());
    address->ClearAddress();
    EXPECT_TRUE(address->IsBlank());
    EXPECT_EQ(address->GetAddress(read), 0);

    auto* back = wizard.GetControl<CButton>(IDBACK);
    back->SetText(L"&Previous");
    back->Enable(false);
    EXPECT_EQ(back->GetText(), L"&Previous");
    EXPECT_FALSE(back->IsEnabled());
    back->Show(false);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(CWin32DialogWindow::HandleOf(wizard), IDBACK)));
}

// The blended banner goes to the screen as it is: each pixel 0x00RRGGBB.
TEST_F(Win32Dialog, ABitmapIsShownPixelForPixel)
{
    CRecordingDialog wizard(WizardTemplate(UiLanguage::English), m_seams);
    ASSERT_TRUE(wizard.Open());
    // Six pixels given row by row from the top, three per row, each as 0x00RRGGBB.
    CPixelBuffer picture{3, 2, 1, {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0x00123456u, 0x00FFFFFFu, 0}};
    wizard.GetControl<CPicture>(IDC_BANNER)->SetBitmap(picture);

    HWND banner = GetDlgItem(CWin32DialogWindow::HandleOf(wizard), IDC_BANNER);
    HBITMAP shown = HBITMAP(SendMessageW(banner, STM_GETIMAGE, IMAGE_BITMAP, 0));
    ASSERT_NE(shown, nullptr);
    BITMAPINFO info{};
    // The negative height asks GetDIBits for rows from the top at 32 bits per pixel, so the
    // read-back order matches the buffer's own order.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<std::uint32_t> pixels(6);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDIBits(screen, shown, 0, 2, pixels.data(), &info, DIB_RGB_COLORS), 2);
    ReleaseDC(nullptr, screen);
    // Only the three colour bytes of each pixel are compared.
    for (std::uint32_t& pixel : pixels)
        pixel &= 0x00FFFFFFu;
    EXPECT_EQ(pixels, picture.pixels);
}

// Ticks come through the clock's window timers; a printer call runs on
// another thread while the window still answers messages sent to it, and
// what the call throws is a failed call.
TEST_F(Win32Dialog, TimersTickAndPrinterCallsLeaveTheWindowAnswering)
{
    CRecordingDialog status(SendStatusTemplate(), m_seams);
    ASSERT_TRUE(status.Open());
    // SetTimer returns the ID it was given, and the 10 ms tick only arrives through the WM_TIMER
    // messages that PumpUntil dispatches.
    EXPECT_EQ(status.SetTimer(7, 10), 7u);
    EXPECT_TRUE(PumpUntil([&] { return !status.ticks.empty(); }));
    status.KillTimer(7);
    EXPECT_EQ(status.ticks.front(), 7u);

    HWND window = CWin32DialogWindow::HandleOf(status);
    const DWORD windowThread = GetCurrentThreadId();
    DWORD callThread = 0;
    LRESULT answered = 0;
    EXPECT_TRUE(status.RunPrinterCall(
        [&]
        {
            callThread = GetCurrentThreadId();
            DWORD_PTR result = 0;
            // This thread waits inside RunPrinterCall. SendMessageTimeoutW returns nonzero only if
            // the window's thread keeps handling sent messages while it waits, and WM_SETTEXT then
            // changes the title.
            answered = SendMessageTimeoutW(window, WM_SETTEXT, 0, LPARAM(L"sent during the call"), SMTO_NORMAL,
                                           DWORD(std::chrono::milliseconds(WAIT_LIMIT).count()), &result);
        }));
    EXPECT_NE(callThread, windowThread);
    EXPECT_NE(answered, 0);
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    EXPECT_EQ(std::wstring(title), L"sent during the call");

    // A call that throws is reported as false instead of letting the exception escape.
    EXPECT_FALSE(status.RunPrinterCall([] { throw 5; }));
}

TEST(Win32WaitCursor, NestsUntilTheOutermostEnds)
{
    // The wait cursor stays shown after the inner cursor ends, because the outer one is still
    // alive. It goes away only when the outer one ends.
    EXPECT_FALSE(WaitCursorShown());
    {
        CWaitCursor outer;
        {
            CWaitCursor inner;
        }
        EXPECT_TRUE(WaitCursorShown());
    }
    EXPECT_FALSE(WaitCursorShown());
}
} // namespace
