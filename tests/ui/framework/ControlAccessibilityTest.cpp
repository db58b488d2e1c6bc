#include "ui/framework/Dialog.h"

#include "platform/ResourceModule.h"
#include "tests/ui/support/QtWidgets.h"
#include "tests/ui/support/ScriptedMessageBoxes.h"
#include "tests/ui/support/TestSeams.h"
#include "ui/framework/qt/IpAddressCtrl.h"
#include "ui/framework/qt/SortedComboBox.h"
#include "identity/ResourceIds.h"
#include "identity/StringTables.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace
{
using enum ControlKind;

constexpr unsigned IDS_BIRD = 9001;
const CResourceModule::StringEntry kStrings[] = {{IDS_BIRD, L"Bird"}};

// Each focusable control after what may name it: a label, a value line, another control.
const CDialogTemplate kForm{
    L"Form",
    200,
    130,
    L"Arial",
    8,
    0,
    {
        {IDC_STATIC, StaticText, 0, 5, 5, 40, 8, L"&Address:"},
        {501, IpAddress, WS_TABSTOP, 50, 5, 96, 12, L""},
        {IDC_STATIC, StaticText, 0, 5, 20, 40, 8, L"Fish && &Chips:"},
        {502, DropDownList, WS_TABSTOP, 50, 20, 96, 60, L""},
        {503, StaticText, 0, 5, 35, 40, 8, L"Ethernet"},
        {504, DropDownList, WS_TABSTOP, 50, 35, 96, 60, L""},
        {505, DropDownList, WS_TABSTOP, 50, 50, 96, 60, L"", 0, IDS_BIRD},
        {IDC_STATIC, StaticText, 0, 5, 65, 40, 8, L"Proceed:"},
        {IDOK, PushButton, WS_TABSTOP, 50, 65, 40, 14, L"&Go"},
        {IDC_STATIC, StaticText, 0, 5, 80, 40, 8, L"Port:"},
        {506, StaticText, 0, 50, 80, 40, 8, L""},
        {IDC_STATIC, StaticText, 0, 5, 95, 40, 8, L"&Later:"},
        {IDCANCEL, PushButton, WS_TABSTOP, 50, 95, 40, 14, L""},
    },
};

// The module of some strings, current while it lives.
class CCurrentStrings
{
public:
    explicit CCurrentStrings(std::span<const CResourceModule::StringEntry> strings)
        : m_module(strings, {}, {}), m_previous(CResourceModule::SetCurrent(&m_module))
    {
    }
    ~CCurrentStrings() { CResourceModule::SetCurrent(m_previous); }

private:
    CResourceModule m_module;
    const CResourceModule* m_previous;
};

// What a screen reader is told about the widget.
QString Heard(QWidget* widget, QAccessible::Text text = QAccessible::Name)
{
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(widget);
    return control ? control->text(text) : QStringLiteral("<no interface>");
}

TEST(ControlAccessibility, ControlsWithoutTextAreNamedByTheLabelBeforeThem)
{
    const CCurrentStrings strings(kStrings);
    CManualClock clock;
    CScriptedMessageBoxes boxes;
    CDialog dialog(kForm, TestSeams(clock, boxes));
    ASSERT_TRUE(dialog.Open());
    WidgetAs<CSortedComboBox>(dialog, 504)->AddString("Automatic");

    const struct
    {
        const char* what;
        int id;
        QString heard;
    } cases[] = {
        {"label with a mnemonic", 501, "Address:"},
        {"a doubled ampersand is one", 502, "Fish & Chips:"},
        {"after a value line: the selected item, as Qt has it", 504, "Automatic"},
        {"no label: the template's own name", 505, "Bird"},
        {"a button's own text wins", IDOK, "Go"},
        {"a button without text", IDCANCEL, "Later:"},
        {"static text takes no focus: left alone", 506, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Heard(WidgetOf(dialog, c.id)), c.heard);
    }
    EXPECT_TRUE(WidgetOf(dialog, 504)->accessibleName().isEmpty()) << "a value line names nothing";
    EXPECT_TRUE(WidgetOf(dialog, IDOK)->accessibleName().isEmpty());
}

// A named list stays named whatever is selected, and still offers the
// selected item and the popup list as a screen reader reads them.
TEST(ControlAccessibility, ANamedListKeepsItsNameAndOffersItsItems)
{
    CSortedComboBox list(true);
    list.AddString("SK-1600");
    list.AddString("Automatic Detection");
    list.setAccessibleName("Printer");
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(&list);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->role(), QAccessible::ComboBox);

    for (int index : {0, 1})
    {
        list.SetCurSel(index);
        EXPECT_EQ(control->text(QAccessible::Name), "Printer");
        EXPECT_EQ(control->text(QAccessible::Value), list.GetLBText(index));
    }

    ASSERT_EQ(control->childCount(), 1);
    QAccessibleInterface* popup = control->child(0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->object(), list.view());
    EXPECT_EQ(popup->parent(), control) << "the tree reads the same both ways";
    EXPECT_EQ(control->indexOfChild(popup), 0);

    QAccessibleActionInterface* actions = control->actionInterface();
    ASSERT_NE(actions, nullptr);
    list.show();
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_TRUE(list.view()->isVisible());
    EXPECT_TRUE(control->state().expanded);
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_FALSE(list.view()->isVisible());
}

TEST(ControlAccessibility, TheAddressFieldIsAGroupOfFourPartsNamedByPlace)
{
    const struct
    {
        UiLanguage language;
        std::array<QString, 4> parts;
    } cases[] = {
        {UiLanguage::English,
         {"first number of four", "second number of four", "third number of four", "fourth number of four"}},
        {UiLanguage::Japanese,
         {"4 つのうち 1 番目の数", "4 つのうち 2 番目の数", "4 つのうち 3 番目の数", "4 つのうち 4 番目の数"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.language));
        const CCurrentStrings strings(MessageStrings(c.language));
        CIpAddressCtrl field;
        field.setAccessibleName("Address");
        QAccessibleInterface* group = QAccessible::queryAccessibleInterface(&field);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->role(), QAccessible::Grouping);
        EXPECT_EQ(group->text(QAccessible::Name), "Address");
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(Heard(field.Field(i)), c.parts[i]) << i;
            EXPECT_EQ(QAccessible::queryAccessibleInterface(field.Field(i))->parent(), group) << i;
        }
    }
}
} // namespace
