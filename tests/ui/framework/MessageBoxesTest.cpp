/*
 * Shows a real Qt message box through CQtMessageBoxes, using Win32-style MB_ flags, and answers it
 * from a zero-delay timer that runs inside the box's modal loop. The timer's callback finds the
 * visible QMessageBox among the top-level widgets and records its icon, title, text and
 * default-button label. It then clicks the chosen button, which ends Show, and Show returns the
 * matching ID value.
 */
#include "ui/framework/qt/QtMessageBoxes.h"

#include "tests/engine/TestModule.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{
// Shows a real box and answers it from inside its own modal loop.
struct Shown
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QString defaultButton;
    int answer = 0;
};

Shown ShowAndPress(unsigned type, QMessageBox::StandardButton press)
{
    Shown shown;
    // The zero-delay timer is queued before Show enters its modal loop, so it runs only once the
    // box is up. The callback captures shown by reference; shown outlives the callback because
    // Show does not return until the button is clicked.
    QTimer::singleShot(0, [&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
            {
                shown.icon = box->icon();
                shown.title = box->windowTitle();
                shown.text = box->text();
                shown.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
                // The button is clicked without checking that it exists, so press must be one of
                // the buttons the type's flags give the box.
                box->button(press)->click();
            }
    });
    CQtMessageBoxes boxes;
    shown.answer = boxes.Show(nullptr, L"Turn off SUB power switch.", type);
    return shown;
}

TEST(QtMessageBoxes, IconsButtonsDefaultsAndTheApplicationTitle)
{
    // The module's string table supplies the text each box is expected to carry as its title.
    const CTestModule module({{57344, L"Veltris Firmware Installer"}});
    // With MB_YESNO, MB_DEFBUTTON2 makes No the default, while plain MB_YESNO leaves Yes as the
    // default. Defaults are compared by label, including the ampersand mnemonic.
    const struct
    {
        unsigned type;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton press;
        int answer;
        const char* defaultButton;
    } cases[] = {
        {MB_ICONSTOP, QMessageBox::Critical, QMessageBox::Ok, IDOK, "OK"},
        {MB_ICONEXCLAMATION, QMessageBox::Warning, QMessageBox::Ok, IDOK, "OK"},
        {MB_ICONINFORMATION, QMessageBox::Information, QMessageBox::Ok, IDOK, "OK"},
        {MB_YESNO | MB_DEFBUTTON2, QMessageBox::Question, QMessageBox::Yes, IDYES, "&No"},
        {MB_YESNO | MB_DEFBUTTON2, QMessageBox::Question, QMessageBox::No, IDNO, "&No"},
        {MB_YESNO, QMessageBox::Question, QMessageBox::Yes, IDYES, "&Yes"},
    };
    for (const auto& c : cases)
    {
        const Shown shown = ShowAndPress(c.type, c.press);
        EXPECT_EQ(shown.icon, c.icon) << c.type;
        EXPECT_EQ(shown.title, "Veltris Firmware Installer");
        EXPECT_EQ(shown.text, "Turn off SUB power switch.");
        EXPECT_EQ(shown.answer, c.answer) << c.type;
        EXPECT_EQ(shown.defaultButton, c.defaultButton) << c.type;
    }
}
} // namespace
