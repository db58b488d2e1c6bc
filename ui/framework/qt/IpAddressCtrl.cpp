/*
 * Builds the IPv4 editor from four borderless line edits with dot labels between them, inside a
 * sunken frame. The frame filters every key press of each field: arrows, Backspace, dots and
 * spaces move the focus between fields, pastes become a whole address or a single value, and
 * printable non-digits are refused. OnEdited clamps typed values and moves on after a third digit.
 * The fields' text is the only state, and every getter reads it afresh.
 */
#include "ui/framework/qt/IpAddressCtrl.h"

#include "ui/framework/qt/ControlAccessibility.h"
#include "identity/ResourceText.h"
#include "identity/ResourceIds.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace
{
constexpr int MAX_FIELD_VALUE = 255;
constexpr int FIELD_DIGITS = 3;

// "192.168.1.20" to its four values; false for anything else.
bool ParseDottedQuad(const QString& text, std::array<int, 4>& values)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i)
    {
        bool ok = false;
        const QString& part = parts[i];
        if (part.isEmpty() || part.size() > FIELD_DIGITS)
            return false;
        // isDigit also accepts digits of other scripts; the 0x7F check keeps only the ASCII digits
        // that toInt reads.
        for (QChar c : part)
            if (!c.isDigit() || c.unicode() > 0x7F)
                return false;
        values[i] = std::min(part.toInt(&ok), MAX_FIELD_VALUE);
        if (!ok)
            return false;
    }
    return true;
}
} // namespace

CIpAddressCtrl::CIpAddressCtrl(QWidget* parent) : QFrame(parent)
{
    InstallControlAccessibility();
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);

    // The style draws its frame wider than frameWidth() says; at 1.5x and 2x
    // children touching the contents rectangle painted over it. They keep a
    // pixel clear and let the frame's own background show through.
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(0);
    for (int i = 0; i < 4; ++i)
    {
        if (i > 0)
        {
            auto* dot = new QLabel(QStringLiteral("."), this);
            dot->setAlignment(Qt::AlignCenter);
            layout->addWidget(dot);
        }
        auto* field = new QLineEdit(this);
        // A screen reader tells the four parts apart by their place alone.
        field->setAccessibleName(QString::fromStdWString(LoadResourceText(IDS_ADDRESS_PART_FIRST + unsigned(i))));
        field->setFrame(false);
        field->setPalette(clear);
        field->setAlignment(Qt::AlignCenter);
        // At most three characters; OnEdited moves on when the third is typed.
        field->setMaxLength(FIELD_DIGITS);
        field->setContextMenuPolicy(Qt::NoContextMenu);
        // Only the first field takes part in the dialog's tab order.
        field->setFocusPolicy(i == 0 ? Qt::StrongFocus : Qt::ClickFocus);
        field->installEventFilter(this);
        // textEdited fires only for user edits, not for setText, so OnEdited's own setText does
        // not call it again.
        connect(field, &QLineEdit::textEdited, this, [this, i] { OnEdited(i); });
        layout->addWidget(field, 1);
        m_fields[i] = field;
    }
    setFocusProxy(m_fields[0]);
    setFocusPolicy(Qt::StrongFocus);
}

int CIpAddressCtrl::GetAddress(std::uint32_t& address) const
{
    address = 0;
    int filled = 0;
    for (QLineEdit* field : m_fields)
    {
        // The first field is shifted three more times and ends in the top byte: "192", "168", "",
        // "5" give 0xC0A80005 and a count of 3.
        address <<= 8;
        if (!field->text().isEmpty())
        {
            address |= std::uint32_t(std::min(field->text().toInt(), MAX_FIELD_VALUE));
            ++filled;
        }
    }
    return filled;
}

void CIpAddressCtrl::SetAddress(std::uint32_t address)
{
    for (int i = 0; i < 4; ++i)
        m_fields[i]->setText(QString::number((address >> (24 - 8 * i)) & 0xFF));
}

void CIpAddressCtrl::ClearAddress()
{
    for (QLineEdit* field : m_fields)
        field->clear();
}

bool CIpAddressCtrl::IsBlank() const
{
    return std::all_of(m_fields.begin(), m_fields.end(), [](QLineEdit* f) { return f->text().isEmpty(); });
}

int CIpAddressCtrl::IndexOf(QObject* field) const
{
    for (int i = 0; i < 4; ++i)
        if (m_fields[i] == field)
            return i;
    return -1;
}

void CIpAddressCtrl::OnEdited(int index)
{
    QLineEdit* field = m_fields[index];
    // A typed 300 becomes 255; setText leaves the cursor at the end, so the check below still
    // moves on.
    if (field->text().toInt() > MAX_FIELD_VALUE)
        field->setText(QString::number(MAX_FIELD_VALUE));
    if (field->text().size() == FIELD_DIGITS && field->cursorPosition() == FIELD_DIGITS && index < 3)
        MoveTo(index + 1, false);
}

bool CIpAddressCtrl::PasteAddress(const QString& text)
{
    std::array<int, 4> values{};
    if (!ParseDottedQuad(text, values))
        return false;
    for (int i = 0; i < 4; ++i)
        m_fields[i]->setText(QString::number(values[i]));
    MoveTo(3, true);
    return true;
}

void CIpAddressCtrl::MoveTo(int index, bool toEnd)
{
    QLineEdit* field = m_fields[index];
    field->setFocus(Qt::OtherFocusReason);
    if (toEnd)
        field->setCursorPosition(field->text().size());
    else
        field->selectAll();
}

bool CIpAddressCtrl::eventFilter(QObject* watched, QEvent* event)
{
    const int index = IndexOf(watched);
    // Events of other objects, and events that are not key presses, go to the base class
    // unchanged.
    if (index < 0 || event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);

    auto* key = static_cast<QKeyEvent*>(event);
    QLineEdit* field = m_fields[index];
    // Paste is always consumed here, so the field's own paste never runs.
    if (key->matches(QKeySequence::Paste))
    {
        const QString text = QApplication::clipboard()->text();
        if (PasteAddress(text))
            return true;
        // A single number pastes into its field like typing it would.
        bool isNumber = false;
        const int value = text.trimmed().toInt(&isNumber);
        // After trimming, the text must be up to three digits and not negative: "42" sets 42,
        // "999" sets 255, and anything else leaves the field as it was.
        if (isNumber && value >= 0 && text.trimmed().size() <= FIELD_DIGITS)
            field->setText(QString::number(std::min(value, MAX_FIELD_VALUE)));
        return true;
    }
    switch (key->key())
    {
    case Qt::Key_Period:
    case Qt::Key_Space:
        // Consumed either way, so neither character is ever typed; an empty field or a selection
        // stays put.
        if (index < 3 && !field->text().isEmpty() && !field->hasSelectedText())
            MoveTo(index + 1, false);
        return true;
    case Qt::Key_Backspace:
        // At the start of a field, Backspace moves to the end of the previous one without
        // deleting; elsewhere the field handles it as usual.
        if (index > 0 && field->cursorPosition() == 0 && !field->hasSelectedText())
        {
            MoveTo(index - 1, true);
            return true;
        }
        return false;
    case Qt::Key_Left:
        if (index > 0 && field->cursorPosition() == 0 && !field->hasSelectedText())
        {
            MoveTo(index - 1, true);
            return true;
        }
        return false;
    case Qt::Key_Right:
        // At the end of a field, Right goes to the start of the next one, mirroring Left.
        if (index < 3 && field->cursorPosition() == field->text().size() && !field->hasSelectedText())
        {
            m_fields[index + 1]->setFocus(Qt::OtherFocusReason);
            m_fields[index + 1]->setCursorPosition(0);
            return true;
        }
        return false;
    default:
        break;
    }
    // Digits and editing keys only; anything else printable is refused.
    const QString text = key->text();
    // Only the first character is checked; keys with no printable text, such as Tab, are passed on
    // to the field.
    if (!text.isEmpty() && text[0].isPrint() && !(text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9')))
        return true;
    return false;
}
