#pragma once

#include "ui/framework/DialogSeams.h"
#include "ui/framework/DialogTemplate.h"
#include "ui/framework/IconHandle.h"
#include "ui/framework/MessageBoxes.h"
#include "ui/framework/Point.h"
#include "ui/framework/PrinterCallScheduler.h"
#include "ui/framework/Rect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CControl;
class CDialogWindow;

// Notification codes handed to OnCommand.
constexpr int BN_CLICKED = 0;
constexpr int CBN_SELCHANGE = 1;

// A modal dialog made from a template table over the platform's window:
// controls are placed at their rectangles in dialog units and found by ID.
// OnInitDialog runs before the window is shown; a dialog ended during it is
// never shown. Escape, the close box and the Cancel button reach OnCancel;
// Enter reaches the default button, or OnOK without one. Timers, printer
// calls and message boxes go through the seams it is made with.
class CDialog
{
public:
    CDialog(const CDialogTemplate& dialogTemplate, const CDialogSeams& seams, CDialog* parent = nullptr);
    virtual ~CDialog();
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // Creates the controls, runs OnInitDialog and, unless the dialog was ended
    // there, shows it modally. Returns the end code.
    int DoModal();
    // The same without a modal loop, for tests: the dialog stays open (shown
    // unless ended) and the caller drives it. True unless it was ended.
    bool Open();

    void EndDialog(int code);
    // Ends the window's life: OnDestroy runs once. DoModal does this itself.
    void DestroyWindow();
    bool IsEnded() const { return m_ended; }
    int GetEndCode() const { return m_endCode; }
    bool IsWindowVisible() const;

    // The control of that ID and kind, or null.
    template <class Control> Control* GetControl(int id) const { return dynamic_cast<Control*>(FindControl(id)); }
    void SetDlgItemText(int id, const std::wstring& text);
    std::wstring GetDlgItemText(int id) const;
    void GotoDlgCtrl(CControl* control);

    void SetWindowText(const std::wstring& title);
    void SetIcon(const CIconHandle& icon);
    // The window's description for assistive technology.
    void SetDescription(const std::wstring& text);

    // The items appended to the window menu, shown as the context menu.
    bool HasSystemMenu() const;
    void AppendSystemMenuSeparator();
    void AppendSystemMenuItem(unsigned command, const std::wstring& text);
    // Opens the window menu at that screen position (right-click, Menu key, Shift+F10).
    void ShowSystemMenu(CPoint where);

    // Timer 'id' of this dialog; 0 when it could not be started.
    std::uintptr_t SetTimer(std::uintptr_t id, unsigned milliseconds);
    void KillTimer(std::uintptr_t id);
    // Delivers one tick; while a printer call runs, ticks wait and coalesce
    // into one, as they would behind a blocked thread.
    void DeliverTimer(std::uintptr_t id);

    // Runs a blocking printer call while the window keeps painting. False
    // when the call threw: the step then ends as a failed printer call, with
    // whatever result the caller started from.
    bool RunPrinterCall(const std::function<void()>& call);

    // One box through the message boxes seam, over this dialog.
    int ShowMessageBox(const std::wstring& text, unsigned type = MB_OK);

    // The colour of the dialog's face, red in the low byte.
    std::uint32_t GetBackgroundColor() const;
    // Pixels per layout pixel of the pictures the window shows best: 1 or 2.
    int GetPixelScale() const;
    // Dialog units to pixels with the template's font.
    CRect MapDialogRect(const CRect& rect) const;

    const CDialogSeams& GetSeams() const { return m_seams; }
    CDialogWindow& GetWindow() const { return *m_window; }

protected:
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void OnCommand(int id, int notification);
    virtual void OnTimer(std::uintptr_t timerId);
    virtual void OnSysCommand(unsigned command);
    // F1.
    virtual void OnHelp();
    // A right-button double click with Ctrl, Shift and the left button held.
    virtual void OnAbortGesture();
    // Called when the window goes, before it is destroyed.
    virtual void OnDestroy();

private:
    friend class CDialogWindow;
    friend class CPrinterCallScheduler;

    CControl* FindControl(int id) const;
    bool Initialize();
    void OnCloseRequest();

    const CDialogTemplate& m_template;
    CDialogSeams m_seams;
    std::unique_ptr<CDialogWindow> m_window;
    CPrinterCallScheduler m_calls;
    bool m_created = false;
    bool m_ended = false;
    bool m_destroyed = false;
    int m_endCode = 0;
};
