#include "tools/art/VeltrisLogo.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>

#include <array>

namespace
{
constexpr double kCapHeight = 14;
constexpr double kStem = 2;
constexpr double kHalf = kStem / 2;

// Advance of each glyph of V E L T R I S and the gap that follows it.
struct SGlyph
{
    char letter;
    double width;
    double gap;
};
constexpr std::array<SGlyph, 7> kGlyphs{{
    {'V', 13, 2},
    {'E', 10, 3},
    {'L', 9, 2},
    {'T', 12, 2},
    {'R', 11, 3},
    {'I', 2, 3},
    {'S', 11, 0},
}};

// Stroke centre lines of one capital in a box from (0, 0) to (width, 14).
QPainterPath Glyph(char letter)
{
    const double top = kHalf;
    const double bottom = kCapHeight - kHalf;
    const double middle = kCapHeight / 2;
    QPainterPath path;
    switch (letter)
    {
    case 'V':
        path.moveTo(0.6, -2);
        path.lineTo(6.5, kCapHeight + 1);
        path.lineTo(12.4, -2);
        break;
    case 'E':
        path.moveTo(10, top);
        path.lineTo(kHalf, top);
        path.lineTo(kHalf, bottom);
        path.lineTo(10, bottom);
        path.moveTo(kHalf, middle);
        path.lineTo(9, middle);
        break;
    case 'L':
        path.moveTo(kHalf, -1);
        path.lineTo(kHalf, bottom);
        path.lineTo(9, bottom);
        break;
    case 'T':
        path.moveTo(0, top);
        path.lineTo(12, top);
        path.moveTo(6, top);
        path.lineTo(6, kCapHeight + 1);
        break;
    case 'R':
        path.moveTo(kHalf, kCapHeight + 1);
        path.lineTo(kHalf, top);
        path.lineTo(6, top);
        path.arcTo(QRectF(2.5, top, 7, middle + 1 - top), 90, -180);
        path.lineTo(kHalf, middle + 1);
        path.moveTo(5.5, middle + 1);
        path.lineTo(11.2, kCapHeight + 1);
        break;
    case 'I':
        path.moveTo(kHalf, -1);
        path.lineTo(kHalf, kCapHeight + 1);
        break;
    case 'S':
    {
        const QRectF upper(kHalf, top, 11 - kStem, middle - top);
        const QRectF lower(kHalf, middle, 11 - kStem, bottom - middle);
        path.arcMoveTo(upper, 28);
        path.arcTo(upper, 28, 242);
        path.arcTo(lower, 90, -242);
        break;
    }
    default:
        break;
    }
    return path;
}
} // namespace

void CVeltrisLogo::PaintMark(QPainter& painter, const QRectF& box)
{
    PaintMark(painter, box, box);
}

void CVeltrisLogo::PaintMark(QPainter& painter, const QRectF& box, const QRectF& larkBox)
{
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, kDeepBlue);
    gradient.setColorAt(1, kTeal);
    const double radius = box.width() * 0.22;

    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(box, radius, radius);
    painter.setBrush(Qt::white);
    painter.drawPath(LarkPath(larkBox));
    painter.restore();
}

QPainterPath CVeltrisLogo::LarkPath(const QRectF& box)
{
    const auto at = [&box](double x, double y) {
        return QPointF(box.left() + x * box.width(), box.top() + y * box.height());
    };

    // A lark climbing to the right, its raised wing and its body forming a V:
    // from the beak over the head, out along the wing, down the back to the
    // forked tail and along the belly back to the beak.
    QPainterPath path;
    path.moveTo(at(0.91, 0.29));
    path.quadTo(at(0.84, 0.22), at(0.76, 0.235));
    path.cubicTo(at(0.70, 0.25), at(0.66, 0.31), at(0.62, 0.39));
    path.cubicTo(at(0.50, 0.30), at(0.30, 0.17), at(0.10, 0.12));
    path.cubicTo(at(0.26, 0.27), at(0.38, 0.42), at(0.46, 0.56));
    path.cubicTo(at(0.38, 0.66), at(0.27, 0.74), at(0.13, 0.81));
    path.lineTo(at(0.30, 0.78));
    path.lineTo(at(0.22, 0.90));
    path.cubicTo(at(0.48, 0.80), at(0.70, 0.60), at(0.80, 0.37));
    path.closeSubpath();
    return path;
}

void CVeltrisLogo::PaintWordmark(QPainter& painter, QPointF topLeft, const QColor& colour)
{
    QPen pen(colour, kStem, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter.save();
    // Diagonals and stems overshoot and are cut flat at the cap lines.
    painter.setClipRect(QRectF(topLeft.x() - 1, topLeft.y(), WordmarkWidth() + 2, kCapHeight));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    double x = topLeft.x();
    for (const SGlyph& glyph : kGlyphs)
    {
        painter.drawPath(Glyph(glyph.letter).translated(x, topLeft.y()));
        x += glyph.width + glyph.gap;
    }
    painter.restore();
}

double CVeltrisLogo::WordmarkWidth()
{
    double width = 0;
    for (const SGlyph& glyph : kGlyphs)
        width += glyph.width + glyph.gap;
    return width;
}
