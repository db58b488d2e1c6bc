/*
 * Shrinks a push button's label font in quarter-point steps until the text fits inside the frame,
 * then lets the style draw the button in that font.
 */
#include "ui/framework/qt/FittingPushButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace
{
// Never below this share of the dialog's own size.
constexpr double SMALLEST_SHARE = 0.8;
constexpr double STEP_POINTS = 0.25;
} // namespace

CFittingPushButton::CFittingPushButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
}

void CFittingPushButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const int room = contents.width() - style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this);
    QFont font = painter.font();
    const double smallest = font.pointSizeF() * SMALLEST_SHARE;
    // Mnemonic markers are measured as they are drawn. With a 10-point font the floor is 8.0, so
    // there are at most eight steps, and text still too wide at 8.0 is drawn at that size.
    while (font.pointSizeF() - STEP_POINTS >= smallest &&
           QFontMetrics(font).size(Qt::TextShowMnemonic, option.text).width() > room)
        font.setPointSizeF(font.pointSizeF() - STEP_POINTS);
    painter.setFont(font);
    painter.drawControl(QStyle::CE_PushButton, option);
}
