#include "ui/framework/qt/ControlAccessibility.h"

#include "ui/framework/qt/IpAddressCtrl.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace
{
/*
 * Qt's own combo box describes itself on Linux by its current text and
 * leaves the accessible name to a label relation, so a list with a name of
 * its own would still be announced as whatever item is selected. This one
 * is named as on the other platforms; the selected item is its text, where
 * screen readers look for what a combo box displays, and it offers the same
 * children (the popup list) and actions as Qt's.
 */
class CComboBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit CComboBoxAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return Box()->currentText();
        const QString own = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && own.isEmpty())
            return Box()->currentText();
        return own;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = Box()->view()->isVisible();
        state.editable = Box()->isEditable();
        return state;
    }

    int childCount() const override { return Box()->lineEdit() ? 2 : 1; }

    QAccessibleInterface* child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(Box()->view());
        if (index == 1 && Box()->lineEdit())
            return QAccessible::queryAccessibleInterface(Box()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        if (child->object() == Box()->view())
            return 0;
        if (Box()->lineEdit() && child->object() == Box()->lineEdit())
            return 1;
        return -1;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    void doAction(const QString& action) override
    {
        if (action != showMenuAction() && action != pressAction())
            return QAccessibleWidget::doAction(action);
        if (Box()->view()->isVisible())
            Box()->hidePopup();
        else
            Box()->showPopup();
    }

    // The displayed item as read-only text.
    QString text(int startOffset, int endOffset) const override
    {
        return Box()->currentText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(Box()->currentText().size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    int selectionCount() const override { return 0; }
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return QString();
    }

private:
    QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }
};

/*
 * Consulted before Qt's own factory. Every combo box is taken, not only the
 * framework's: while a derived list is still being constructed, Qt may
 * already ask for the interface of what is then a plain combo box, and the
 * answer is kept for the object's life.
 */
QAccessibleInterface* ControlFactory(const QString&, QObject* object)
{
    if (auto* box = qobject_cast<QComboBox*>(object))
        return new CComboBoxAccessible(box);
    if (auto* address = dynamic_cast<CIpAddressCtrl*>(object))
        return new QAccessibleWidget(address, QAccessible::Grouping);
    return nullptr;
}
} // namespace

void InstallControlAccessibility()
{
    [[maybe_unused]] static const bool installed = (QAccessible::installFactory(&ControlFactory), true);
}
