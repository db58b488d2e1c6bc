#pragma once

#include "ui/framework/DialogWindow.h"
#include "ui/framework/win32/Win32Api.h"
#include "ui/framework/win32/Win32DialogTemplate.h"

#include <deque>
#include <map>

/*
 * A dialog's window as a real platform dialog, made from the template table
 * by the dialog manager. The window is made hidden when the controls are, so
 * the dialog's own start-up runs against real controls before anything is
 * shown, and the modal loop is the dialog manager's own made explicit (the
 * owner disabled, the dialog manager's keyboard, until EndModal). Escape and
 * the Cancel button reach OnCancel, Enter the default button (OnOK without
 * one), the close box and the desktop's close a close request, F1 OnHelp,
 * the window menu's own items OnSysCommand, a right click, the Menu key and
 * Shift+F10 the window menu, and the abort gesture OnAbortGesture.
 */
class CWin32DialogWindow : public CDialogWindow
{
public:
    CWin32DialogWindow(CDialog& owner, const CDialogTemplate& dialogTemplate, CDialog* parent);
    ~CWin32DialogWindow() override;

    // The platform window of a dialog; null before its controls are made.
    static HWND HandleOf(const CDialog& dialog);

    void CreateControls() override;
    CControl* GetControl(int id) const override;
    void Show() override;
    void RunModal() override;
    void EndModal(int code) override;
    void Hide() override;
    bool IsVisible() const override;
    void SetTitle(const std::wstring& title) override;
    void SetIcon(const CIconHandle& icon) override;
    void SetDescription(const std::wstring& text) override;
    void AppendMenuSeparator() override;
    void AppendMenuItem(unsigned command, const std::wstring& text) override;
    void ShowMenu(CPoint where) override;
    std::uint32_t GetBackgroundColor() const override;
    int GetPixelScale() const override;
    CRect MapDialogRect(const CRect& rect) const override;
    void Post(std::function<void()> work) override;

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnControlCommand(int id, int notification, HWND control);
    bool HandleBeforeDialogManager(const MSG& message);
    void RunPosted();
    void MakeControlObjects();

    CDialog& m_owner;
    const CDialogTemplate& m_template;
    CDialog* m_parent;
    CWin32DialogTemplate m_platformTemplate;
    HWND m_window = nullptr;
    std::map<int, std::unique_ptr<CControl>> m_controls;
    std::map<int, ControlKind> m_kinds;
    HICON m_bigIcon = nullptr;
    HICON m_smallIcon = nullptr;
    bool m_modalEnded = false;
    std::deque<std::function<void()>> m_posted;
};
