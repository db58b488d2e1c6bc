/*
 * Makes each framework dialog a QDialog. Create builds the window, and CreateControls must run
 * before any control can be found. After that the window keeps non-static controls and their
 * widgets by ID, and keeps statics only alive. Input goes back to the owning dialog: keys, close
 * requests, the window menu, double clicks and QDialog's accept and reject all become calls on the
 * owner, which decides when the window closes.
 */
#include "ui/framework/qt/QtDialogWindow.h"

#include "ui/framework/Control.h"
#include "ui/framework/Dialog.h"
#include "ui/framework/qt/ControlAccessibility.h"
#include "ui/framework/qt/QtAbortGesture.h"
#include "ui/framework/qt/QtControlBuilder.h"
#include "ui/resources/ResourceImages.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

std::unique_ptr<CDialogWindow> CDialogWindow::Create(CDialog& owner, const CDialogTemplate& dialogTemplate,
                                                     CDialog* parent)
{
    return std::make_unique<CQtDialogWindow>(owner, dialogTemplate, parent ? CQtDialogWindow::WidgetOf(*parent)
                                                                           : nullptr);
}

CQtDialogWindow::CQtDialogWindow(CDialog& owner, const CDialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent), m_owner(owner), m_template(dialogTemplate), m_font(dialogTemplate)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    // Without DS_SYSMENU the title bar has no close button and no window menu.
    if (m_template.styles & DS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
    setWindowTitle(QString::fromStdWString(m_template.caption));
    setFont(m_font.DrawingFont());
    InstallControlAccessibility();
}

// The controls go before the widgets they stand for.
CQtDialogWindow::~CQtDialogWindow()
{
    m_controls.clear();
    m_statics.clear();
}

CQtDialogWindow* CQtDialogWindow::WidgetOf(const CDialog& dialog)
{
    // Relies on every dialog's window coming from Create above.
    return static_cast<CQtDialogWindow*>(&dialog.GetWindow());
}

QWidget* CQtDialogWindow::ControlWidget(int id) const
{
    const auto found = m_widgets.find(id);
    // Null for unknown IDs and for every IDC_STATIC control, which is never entered here.
    return found == m_widgets.end() ? nullptr : found->second;
}

void CQtDialogWindow::CreateControls()
{
    // The window takes the template's size in pixels and cannot be resized.
    setFixedSize(CQtControlBuilder::Map(m_font.BaseUnits(), {0, 0, m_template.width, m_template.height}).size());
    CQtControlBuilder builder(*this, m_font.BaseUnits(), m_font.DrawingFont(),
                              [this](int id, int notification) { Command(m_owner, id, notification); });
    for (CQtControlBuilder::Built& built : builder.Build(m_template))
    {
        // Many controls share IDC_STATIC, so they are only kept alive, never looked up.
        if (built.id == IDC_STATIC)
        {
            m_statics.push_back(std::move(built.control));
            continue;
        }
        // With a repeated ID, the first control stays the one found.
        m_widgets.emplace(built.id, built.widget);
        m_controls.emplace(built.id, std::move(built.control));
    }
}

CControl* CQtDialogWindow::GetControl(int id) const
{
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second.get();
}

void CQtDialogWindow::Show()
{
    show();
}

void CQtDialogWindow::RunModal()
{
    exec();
}

void CQtDialogWindow::EndModal(int code)
{
    QDialog::done(code);
}

void CQtDialogWindow::Hide()
{
    hide();
}

bool CQtDialogWindow::IsVisible() const
{
    return isVisible();
}

void CQtDialogWindow::SetTitle(const std::wstring& title)
{
    setWindowTitle(QString::fromStdWString(title));
}

void CQtDialogWindow::SetIcon(const CIconHandle& icon)
{
    setWindowIcon(icon.IsNull() ? QIcon() : LoadIconSet(icon.resource));
}

void CQtDialogWindow::SetDescription(const std::wstring& text)
{
    setAccessibleDescription(QString::fromStdWString(text));
}

QMenu& CQtDialogWindow::Menu()
{
    // Made on first use and owned by the window as a child.
    if (!m_menu)
        m_menu = new QMenu(this);
    return *m_menu;
}

void CQtDialogWindow::AppendMenuSeparator()
{
    Menu().addSeparator();
}

void CQtDialogWindow::AppendMenuItem(unsigned command, const std::wstring& text)
{
    QAction* action = Menu().addAction(QString::fromStdWString(text));
    // Each item reports its command to the owner as a system command when chosen.
    connect(action, &QAction::triggered, this, [this, command] { SysCommand(m_owner, command); });
}

void CQtDialogWindow::ShowMenu(CPoint where)
{
    // Does nothing until an item or a separator has been appended.
    if (m_menu)
        m_menu->exec(QPoint(where.x, where.y));
}

std::uint32_t CQtDialogWindow::GetBackgroundColor() const
{
    const QColor color = palette().color(QPalette::Window);
    // Red goes in the low byte and blue in the high one: red 0x12, green 0x34 and blue 0x56 give
    // 0x563412.
    return std::uint32_t(color.red()) | (std::uint32_t(color.green()) << 8) | (std::uint32_t(color.blue()) << 16);
}

// A 1.5x screen takes the 2x pictures and scales them down: sharper than 1x
// scaled up.
int CQtDialogWindow::GetPixelScale() const
{
    return devicePixelRatioF() > 1.0 ? 2 : 1;
}

CRect CQtDialogWindow::MapDialogRect(const CRect& rect) const
{
    const QRect mapped = CQtControlBuilder::Map(m_font.BaseUnits(), rect);
    // Right and bottom are left + width and top + height, one past QRect's own right() and
    // bottom().
    return {mapped.left(), mapped.top(), mapped.left() + mapped.width(), mapped.top() + mapped.height()};
}

void CQtDialogWindow::Post(std::function<void()> work)
{
    // A zero-delay single shot runs the work from the event loop after the current event; with
    // this window as context, the work is dropped if the window goes first.
    QTimer::singleShot(0, this, std::move(work));
}

void CQtDialogWindow::keyPressEvent(QKeyEvent* event)
{
    // The keyboard's ways to the window menu: the Menu key and Shift+F10.
    const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
    if (menuKey || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier))
    {
        // The menu opens at the window's top-left corner in screen coordinates.
        const QPoint origin = mapToGlobal(QPoint(0, 0));
        m_owner.ShowSystemMenu({origin.x(), origin.y()});
        return;
    }
    if (event->key() == Qt::Key_F1)
    {
        Help(m_owner);
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
    {
        Cancel(m_owner);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    {
        // The first visible direct child button that is the default or has the focus takes Enter.
        // A disabled one swallows it, and Ok runs only when no button qualifies.
        for (QPushButton* button : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
            if ((button->isDefault() || button->hasFocus()) && button->isVisible())
            {
                if (button->isEnabled())
                    button->click();
                return;
            }
        Ok(m_owner);
        return;
    }
    QDialog::keyPressEvent(event);
}

// A close request behind a running printer call waits, as it would behind a blocked thread.
void CQtDialogWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    CloseRequest(m_owner);
}

void CQtDialogWindow::contextMenuEvent(QContextMenuEvent* event)
{
    m_owner.ShowSystemMenu({event->globalPos().x(), event->globalPos().y()});
}

void CQtDialogWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (IsAbortGesture(*event))
        return AbortGesture(m_owner);
    // Other right-button double clicks are dropped rather than passed to QDialog.
    if (event->button() != Qt::RightButton)
        QDialog::mouseDoubleClickEvent(event);
}

void CQtDialogWindow::reject()
{
    // QDialog's default would close the window here; the owner's Cancel decides instead.
    Cancel(m_owner);
}

void CQtDialogWindow::accept()
{
    Ok(m_owner);
}
