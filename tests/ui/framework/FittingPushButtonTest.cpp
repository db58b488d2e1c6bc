#include "ui/framework/qt/FittingPushButton.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QStyleOptionButton>

namespace
{
// The columns, inside the button's frame, that hold the label's dark pixels.
std::pair<int, int> InkColumns(CFittingPushButton& button)
{
    QPalette palette = button.palette();
    palette.setColor(QPalette::ButtonText, Qt::black);
    button.setPalette(palette);
    const QImage image = button.grab().toImage();
    QStyleOptionButton option;
    option.initFrom(&button);
    const QRect contents = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    int first = contents.right();
    int last = contents.left();
    for (int y = contents.top() + 2; y < contents.bottom() - 2; ++y)
        for (int x = contents.left(); x <= contents.right(); ++x)
            if (qGray(image.pixel(x, y)) < 96)
            {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first - contents.left(), contents.right() - last};
}
} // namespace

// A label a little too wide for its button is drawn smaller, clear of the
// frame; one that fits is left as it is.
TEST(FittingPushButton, KeepsItsLabelInsideTheFrame)
{
    const struct
    {
        const char* text;
        int widthInEms;
    } cases[] = {{"インストール", 6}, {"Install", 8}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        CFittingPushButton button(QString::fromUtf8(c.text), nullptr);
        const int em = button.fontMetrics().height();
        button.resize(c.widthInEms * em * 3 / 4, em * 2);
        const auto [left, right] = InkColumns(button);
        EXPECT_GE(left, 2);
        EXPECT_GE(right, 2);
    }
}
