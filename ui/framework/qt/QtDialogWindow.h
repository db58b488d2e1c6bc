#pragma once

#include "ui/framework/DialogWindow.h"
#include "ui/framework/qt/QtDialogFont.h"

#include <QDialog>

#include <map>

class CDialog;
class QMenu;

// A dialog's window over a real Qt dialog. The keys and clicks a dialog
// answers to become its handlers here: Escape, the close box and reject()
// reach OnCancel, Enter the default or focused button (OnOK without one), the
// Menu key and Shift+F10 open the window menu, F1 reaches OnHelp, and the
// abort gesture OnAbortGesture.
class CQtDialogWindow : public QDialog, public CDialogWindow
{
public:
    CQtDialogWindow(CDialog& owner, const CDialogTemplate& dialogTemplate, QWidget* parent);
    ~CQtDialogWindow() override;

    // The Qt widgets of a dialog, for the backend's own parts and for tests.
    static CQtDialogWindow* WidgetOf(const CDialog& dialog);
    QWidget* ControlWidget(int id) const;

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

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void reject() override;
    void accept() override;

private:
    QMenu& Menu();

    CDialog& m_owner;
    const CDialogTemplate& m_template;
    CQtDialogFont m_font;
    std::map<int, QWidget*> m_widgets;
    std::map<int, std::unique_ptr<CControl>> m_controls;
    std::vector<std::unique_ptr<CControl>> m_statics;
    QMenu* m_menu = nullptr;
};
