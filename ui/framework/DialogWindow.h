#pragma once

#include "ui/framework/IconHandle.h"
#include "ui/framework/Point.h"
#include "ui/framework/Rect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CControl;
class CDialog;
struct CDialogTemplate;

// The real window behind a CDialog, one implementation per platform. It
// builds the controls from the template, runs the modal loop, and turns the
// user's keys, clicks and close requests into the dialog's handlers, which
// it reaches through the helpers below.
class CDialogWindow
{
public:
    // Made by the platform's backend. parent: the dialog it stands over, or null.
    static std::unique_ptr<CDialogWindow> Create(CDialog& owner, const CDialogTemplate& dialogTemplate,
                                                 CDialog* parent);

    virtual ~CDialogWindow() = default;

    // Makes the template's controls; called once, before the first OnInitDialog.
    virtual void CreateControls() = 0;
    // The control of that ID, or null.
    virtual CControl* GetControl(int id) const = 0;

    virtual void Show() = 0;
    // Returns when EndModal is called.
    virtual void RunModal() = 0;
    virtual void EndModal(int code) = 0;
    virtual void Hide() = 0;
    virtual bool IsVisible() const = 0;

    virtual void SetTitle(const std::wstring& title) = 0;
    virtual void SetIcon(const CIconHandle& icon) = 0;
    // What assistive technology reads with the window, and again on each change.
    virtual void SetDescription(const std::wstring& text) = 0;

    virtual void AppendMenuSeparator() = 0;
    virtual void AppendMenuItem(unsigned command, const std::wstring& text) = 0;
    // Opens the window menu at that screen position.
    virtual void ShowMenu(CPoint where) = 0;

    // The colour of the dialog's face: red in bits 0-7, green 8-15, blue 16-23.
    virtual std::uint32_t GetBackgroundColor() const = 0;
    // 2 where the window is shown at more than one pixel per layout pixel, else 1.
    virtual int GetPixelScale() const = 0;
    // Dialog units to pixels with the template's font.
    virtual CRect MapDialogRect(const CRect& rect) const = 0;
    // Runs the work on the window's thread once the current event is handled;
    // never if the window goes first.
    virtual void Post(std::function<void()> work) = 0;

protected:
    static void Command(CDialog& dialog, int id, int notification);
    static void Ok(CDialog& dialog);
    static void Cancel(CDialog& dialog);
    static void SysCommand(CDialog& dialog, unsigned command);
    static void Help(CDialog& dialog);
    static void AbortGesture(CDialog& dialog);
    // The close box or the desktop's close: it may have to wait for a printer call.
    static void CloseRequest(CDialog& dialog);
};
