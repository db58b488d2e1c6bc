#include "tests/ui/dialogs/WizardFixture.h"

#include <QAccessible>
#include <QLineEdit>

namespace
{
QString Heard(QWidget* widget)
{
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(widget);
    return control ? control->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

// What a screen reader calls each control of the wizard, on both pages and in
// both languages; whatever takes the focus has a name.
TEST_F(WizardTest, ScreenReadersHearEveryControlByName)
{
    const struct
    {
        UiLanguage language;
        QString list, address, firstPart, lastPart, next, install, cancel, back;
    } cases[] = {
        {UiLanguage::English, "Printer", "Printer's IPv4 address", "first number of four", "fourth number of four",
         "Next", "Install", "Cancel", "Back"},
        {UiLanguage::Japanese, "プリンタ", "プリンタの IPv4 アドレス", "4 つのうち 1 番目の数", "4 つのうち 4 番目の数",
         "次へ(N)", "インストール", "キャンセル", "戻る(B)"},
    };
    m_prefix.AddPrinter("SK-1600", 0xC0A80002u);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.language));
        if (m_wizard)
            m_wizard->DestroyWindow();
        CUpdater::Instance().Release();
        ASSERT_TRUE(Open({.language = c.language}));
        ASSERT_EQ(List()->GetCount(), 2);

        for (QWidget* control : Window()->findChildren<QWidget*>())
            if (control->focusPolicy() != Qt::NoFocus && control->window() == Window())
                EXPECT_FALSE(Heard(control).isEmpty()) << control->metaObject()->className();

        // The list is called what it is for, not by the item selected in it.
        for (int index : {0, 1})
        {
            List()->SetCurSel(index);
            EXPECT_EQ(Heard(List()), c.list);
        }
        EXPECT_EQ(Heard(Address()), c.address);
        EXPECT_EQ(Heard(Address()->Field(0)), c.firstPart);
        EXPECT_EQ(Heard(Address()->Field(3)), c.lastPart);
        EXPECT_EQ(Heard(Widget(IDOK)), c.next);
        EXPECT_EQ(Heard(Widget(IDCANCEL)), c.cancel);
        EXPECT_EQ(Heard(Widget(IDBACK)), c.back);

        // On page 1 the disabled list and field keep their names; the button says what it does now.
        QueuePrinter({READY_250});
        Click(IDOK);
        ASSERT_TRUE(OnPage1());
        EXPECT_EQ(Heard(Widget(IDOK)), c.install);
        EXPECT_EQ(Heard(List()), c.list);
        EXPECT_EQ(Heard(Address()), c.address);
    }
}
} // namespace
