#pragma once

#include "ui/framework/DialogTemplate.h"

#include <QDialog>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class CDialogClock;
class CPrinterCalls;
class QMenu;

// Notification codes handed to OnCommand.
constexpr int BN_CLICKED = 0;
constexpr int CBN_SELCHANGE = 1;

// Key-state flags of mouse messages.
constexpr unsigned MK_LBUTTON = 0x0001;
constexpr unsigned MK_RBUTTON = 0x0002;
constexpr unsigned MK_SHIFT = 0x0004;
constexpr unsigned MK_CONTROL = 0x0008;

// A modal dialog made from a template table, over a real Qt dialog: controls
// are placed at their rectangles scaled from dialog units by the dialog font
// and found by ID. OnInitDialog runs before the window is shown; a dialog
// ended during it is never shown. Escape, the close box and the Cancel button
// reach OnCancel; Enter reaches the default button, or OnOK without one. A
// control that has no text of its own is named to assistive technology by
// the label before it in the template.
class CDialog : public QDialog
{
public:
    explicit CDialog(const CDialogTemplate& dialogTemplate, QWidget* parent = nullptr);
    ~CDialog() override;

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

    // The control of that ID, or null.
    QWidget* GetDlgItem(int id) const;
    template <class T> T* GetDlgItemAs(int id) const { return dynamic_cast<T*>(GetDlgItem(id)); }
    void SetDlgItemText(int id, const QString& text);
    QString GetDlgItemText(int id) const;
    // Moves the focus to the control, as the dialog's own focus move does.
    void GotoDlgCtrl(QWidget* control);

    // The items appended to the window menu, shown as the context menu.
    bool HasSystemMenu() const;
    void AppendSystemMenuSeparator();
    void AppendSystemMenuItem(unsigned command, const QString& text);
    // Opens the window menu at that screen position (right-click, Menu key, Shift+F10).
    void ShowSystemMenu(QPoint where);

    // Timers run through the clock, printer calls through the printer calls
    // seam; both default to the real ones.
    static CDialogClock& Clock();
    static CDialogClock* SetClock(CDialogClock* clock);
    static CPrinterCalls& PrinterCalls();
    static CPrinterCalls* SetPrinterCalls(CPrinterCalls* calls);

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

    // Dialog units to pixels with the layout font.
    QRect MapDialogRect(int x, int y, int width, int height) const;

protected:
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void OnCommand(int id, int notification);
    virtual void OnTimer(std::uintptr_t timerId);
    virtual void OnSysCommand(unsigned command);
    virtual void OnRButtonDblClk(unsigned flags, QPoint point);
    // Called when the window goes, before it is destroyed.
    virtual void OnDestroy();

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void reject() override;
    void accept() override;

private:
    bool Initialize();
    void CreateControls();
    QWidget* CreateControl(const CControlTemplate& control);
    void ApplyPendingTicks();
    // Close requests that came while a printer call ran, now that none runs.
    static void DeliverPendingCloses();

    const CDialogTemplate& m_template;
    bool m_created = false;
    bool m_ended = false;
    bool m_destroyed = false;
    int m_endCode = 0;
    int m_callDepth = 0;
    std::set<std::uintptr_t> m_pendingTicks;
    std::map<int, QWidget*> m_controls;
    QMenu* m_systemMenu = nullptr;
    QSize m_baseUnits;

    static CDialogClock* s_clock;
    // Printer calls running in the process: a close request waits for them.
    static int s_callsInFlight;
    static CPrinterCalls* s_printerCalls;
    // Dialogs asked to close meanwhile, in the order asked.
    static std::vector<QPointer<CDialog>> s_pendingCloses;
};
