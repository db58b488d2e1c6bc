/*
 * Turns a dialog template into Qt widgets on the window. Build walks the controls in template
 * order. Make creates each widget at its mapped rectangle, together with the wrapper the framework
 * uses; Build then sets the dialog font, an accessible name drawn from the previous control, and
 * the tab-stop chain. Clicks and list choices go to the command sink with the control's ID and a
 * notification code.
 */
#include "ui/framework/qt/QtControlBuilder.h"

#include "identity/ResourceText.h"
#include "ui/framework/Button.h"
#include "ui/framework/Dialog.h"
#include "ui/framework/StaticText.h"
#include "ui/framework/qt/FittingPushButton.h"
#include "ui/framework/qt/IpAddressCtrl.h"
#include "ui/framework/qt/QtAddressField.h"
#include "ui/framework/qt/QtComboBox.h"
#include "ui/framework/qt/QtControl.h"
#include "ui/framework/qt/QtPicture.h"
#include "ui/framework/qt/SortedComboBox.h"
#include "ui/resources/ResourceImages.h"

#include <QLabel>
#include <QPushButton>

namespace
{
int MulDiv(int value, int numerator, int denominator)
{
    // Rounds to the nearest pixel, with the product taken in 64 bits: MulDiv(5, 7, 4) is (35 + 2)
    // / 4 = 9, where 8.75 rounds up.
    return int((qint64(value) * numerator + denominator / 2) / denominator);
}

// A label's text as read out: without the marker of its mnemonic ("&&" is a plain '&').
QString WithoutMnemonic(const QString& text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i)
    {
        // "&File" reads "File" and "Save && &Quit" reads "Save & Quit"; a '&' at the very end is
        // kept.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    return plain;
}

/*
 * The name assistive technology gives a control that takes the focus and has
 * no text of its own: the text of the label just before it in the template,
 * as the platform derives it, or the template's own name for it where the
 * control before it is no label. Empty when neither says.
 */
QString AccessibleNameOf(const CControlTemplate& control, const CControlTemplate* previous)
{
    const bool takesFocus = control.kind == ControlKind::PushButton || control.kind == ControlKind::DropDownList ||
                            control.kind == ControlKind::IpAddress;
    if (!takesFocus || !control.text.empty())
        return QString();
    // The template's string resource wins over any label before the control.
    if (control.nameString != 0)
        return QString::fromStdWString(LoadResourceText(control.nameString));
    // Only a label with the shared static ID immediately before the control counts; a label with
    // an ID of its own does not.
    if (previous && previous->kind == ControlKind::StaticText && previous->id == IDC_STATIC)
        return WithoutMnemonic(QString::fromStdWString(previous->text));
    return QString();
}
} // namespace

CQtControlBuilder::CQtControlBuilder(QWidget& window, QSize baseUnits, QFont font, CommandSink onCommand)
    : m_window(window), m_baseUnits(baseUnits), m_font(std::move(font)), m_onCommand(std::move(onCommand))
{
}

QRect CQtControlBuilder::Map(QSize baseUnits, const CRect& rect)
{
    const int unitX = baseUnits.width();
    const int unitY = baseUnits.height();
    // Horizontal dialog units are quarters and vertical ones eighths of the base units: with base
    // units 7 by 16, x = 10 maps to 18 pixels and a height of 14 maps to 28.
    return QRect(MulDiv(rect.left, unitX, 4), MulDiv(rect.top, unitY, 8), MulDiv(rect.Width(), unitX, 4),
                 MulDiv(rect.Height(), unitY, 8));
}

std::vector<CQtControlBuilder::Built> CQtControlBuilder::Build(const CDialogTemplate& dialogTemplate)
{
    std::vector<Built> built;
    QWidget* previousStop = nullptr;
    const CControlTemplate* previous = nullptr;
    for (const CControlTemplate& control : dialogTemplate.controls)
    {
        Built made = Make(control);
        // Set after Make; the drop-down list also sets it inside Make, because its height is read
        // from sizeHint there.
        made.widget->setFont(m_font);
        if (const QString name = AccessibleNameOf(control, previous); !name.isEmpty())
            made.widget->setAccessibleName(name);
        // Updated for every control, so the name comes only from the immediately preceding one.
        previous = &control;
        if (control.styles & WS_TABSTOP)
        {
            // Tab order chains only WS_TABSTOP controls, in template order; the first stop has
            // nothing to follow.
            if (previousStop)
                QWidget::setTabOrder(previousStop, made.widget);
            previousStop = made.widget;
        }
        built.push_back(std::move(made));
    }
    return built;
}

CQtControlBuilder::Built CQtControlBuilder::Make(const CControlTemplate& control)
{
    const QRect rect = Map(m_baseUnits, {control.x, control.y, control.x + control.width, control.y + control.height});
    const QString text = QString::fromStdWString(control.text);
    // Controls without WS_TABSTOP can still take the focus by a click.
    const Qt::FocusPolicy tabStop = (control.styles & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus;
    switch (control.kind)
    {
    case ControlKind::PushButton: {
        auto* button = new CFittingPushButton(text, &m_window);
        button->setDefault(control.styles & BS_DEFPUSHBUTTON);
        // The sink is copied into the lambda, so clicks still work after the builder is gone; with
        // the window as context, the connection ends with the window.
        QObject::connect(button, &QPushButton::clicked, &m_window,
                         [sink = m_onCommand, id = control.id] { sink(id, BN_CLICKED); });
        button->setGeometry(rect);
        button->setFocusPolicy(tabStop);
        return {control.id, button, std::make_unique<CQtControl<CButton>>(button)};
    }
    case ControlKind::StaticText: {
        auto* label = new QLabel(text, &m_window);
        // Plain text, so characters such as '<' are never read as markup.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(true);
        label->setGeometry(rect);
        return {control.id, label, std::make_unique<CQtControl<CStaticText>>(label)};
    }
    case ControlKind::StaticBitmap:
    case ControlKind::StaticIcon: {
        auto* label = new QLabel(&m_window);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setGeometry(rect);
        auto picture = std::make_unique<CQtPicture>(label);
        if (control.kind == ControlKind::StaticBitmap)
            picture->SetPixmap(QPixmap::fromImage(LoadBitmapResource(control.resource)));
        else
            picture->SetIcon({control.resource, ICON_DEFAULT_SIZE});
        return {control.id, label, std::move(picture)};
    }
    case ControlKind::DropDownList: {
        auto* list = new CSortedComboBox(control.styles & CBS_SORT, &m_window);
        // activated fires on a user's choice, not on SetCurSel, so only the user's choices send
        // CBN_SELCHANGE.
        QObject::connect(list, qOverload<int>(&QComboBox::activated), &m_window,
                         [sink = m_onCommand, id = control.id](int) { sink(id, CBN_SELCHANGE); });
        // The template's height is the dropped-down list's; the closed box is one line.
        list->setFont(m_font);
        list->setGeometry(rect.x(), rect.y(), rect.width(), list->sizeHint().height());
        list->setFocusPolicy(tabStop);
        return {control.id, list, std::make_unique<CQtComboBox>(list)};
    }
    case ControlKind::IpAddress:
    // Any kind not handled above is made as an address field.
    default: {
        auto* field = new CIpAddressCtrl(&m_window);
        field->setGeometry(rect);
        return {control.id, field, std::make_unique<CQtAddressField>(field)};
    }
    }
}
