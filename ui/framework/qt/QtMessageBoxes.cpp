/*
 * Shows a modal message box for a platform-style box type and returns a platform-style answer.
 * IconOf picks the icon from the type's icon bits, and Show builds either a Yes/No box or an OK
 * box over the owner's Qt widget. It then strips the button pictures, runs the box and maps the
 * clicked button back to IDYES, IDNO or IDOK.
 */
#include "ui/framework/qt/QtMessageBoxes.h"

#include "identity/ResourceIds.h"
#include "identity/ResourceText.h"
#include "ui/framework/qt/QtDialogWindow.h"

#include <QIcon>
#include <QMessageBox>
#include <QPushButton>

namespace
{
QMessageBox::Icon IconOf(unsigned type)
{
    // Only the icon bits choose the icon, so the button and default-button bits never change it.
    switch (type & MB_ICONMASK)
    {
    case MB_ICONSTOP:
        return QMessageBox::Critical;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    default:
        return (type & MB_YESNO) ? QMessageBox::Question : QMessageBox::NoIcon;
    }
}
// Some styles put small pictures on standard buttons; the installer's boxes
// show words only, as on the platform the messages were written for.
void PlainButtons(QMessageBox& box)
{
    for (QAbstractButton* button : box.buttons())
        button->setIcon(QIcon());
}
} // namespace

int CQtMessageBoxes::Show(CDialog* owner, const std::wstring& text, unsigned type)
{
    QMessageBox box(IconOf(type), QString::fromStdWString(LoadResourceText(IDS_APP_TITLE)), QString::fromStdWString(text),
                    QMessageBox::NoButton, owner ? CQtDialogWindow::WidgetOf(*owner) : nullptr);
    if (type & MB_YESNO)
    {
        QPushButton* yes = box.addButton(QMessageBox::Yes);
        QPushButton* no = box.addButton(QMessageBox::No);
        box.setDefaultButton((type & MB_DEFBUTTON2) ? no : yes);
        box.setEscapeButton(no);
        PlainButtons(box);
        box.exec();
        // Escape and the close box press the escape button No, so anything but a click on Yes
        // answers IDNO.
        return box.clickedButton() == yes ? IDYES : IDNO;
    }
    box.setDefaultButton(box.addButton(QMessageBox::Ok));
    PlainButtons(box);
    box.exec();
    return IDOK;
}
