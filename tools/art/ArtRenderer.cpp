/*
 * Paints the installer's art with QPainter into coverage images: the banner, the application icon
 * at a given size and the progress frames. Banner and ProgressFrame draw in unscaled coordinates
 * after scaling the painter, so a scale of 2 gives the same drawing at twice the pixels. AppIcon
 * instead works out its geometry from the pixel size directly. The helpers save and restore the
 * painter, so they leave its pen, brush and transform as they found them.
 */
#include "tools/art/ArtRenderer.h"

#include "tools/art/VeltrisLogo.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace
{
constexpr double kMarkSize = 25;
constexpr double kMarkToWord = 7;
// The rotation in degrees between successive progress frames.
constexpr double kArrowStep = 30;

const QColor kBadgeGreen{0x1F, 0xA8, 0x74};
const QColor kOutline{0x55, 0x63, 0x73};
const QColor kSlot{0x2E, 0x38, 0x44};

// A downward arrow into a tray: the installer's badge on the larger icons.
void PaintInstallBadge(QPainter& painter, QPointF centre, double radius, bool withTray)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // The white disc under the smaller gradient disc leaves a white rim of 16% of the radius.
    painter.drawEllipse(centre, radius, radius);
    QLinearGradient fill(centre.x(), centre.y() - radius, centre.x(), centre.y() + radius);
    fill.setColorAt(0, kBadgeGreen.lighter(115));
    fill.setColorAt(1, kBadgeGreen.darker(110));
    painter.setBrush(fill);
    const double inner = radius * 0.84;
    painter.drawEllipse(centre, inner, inner);

    // The arrow is laid out in tenths of the inner radius, so it scales with the badge.
    const double unit = inner / 10;
    if (!withTray)
        centre += QPointF(0, 1.2 * unit); // the arrow alone sits in the middle
    QPainterPath arrow;
    arrow.moveTo(centre + QPointF(-1.7 * unit, -6.0 * unit));
    arrow.lineTo(centre + QPointF(1.7 * unit, -6.0 * unit));
    arrow.lineTo(centre + QPointF(1.7 * unit, -0.5 * unit));
    arrow.lineTo(centre + QPointF(4.6 * unit, -0.5 * unit));
    arrow.lineTo(centre + QPointF(0, 4.2 * unit));
    arrow.lineTo(centre + QPointF(-4.6 * unit, -0.5 * unit));
    arrow.lineTo(centre + QPointF(-1.7 * unit, -0.5 * unit));
    arrow.closeSubpath();
    painter.setBrush(Qt::white);
    painter.drawPath(arrow);
    if (withTray)
        painter.drawRect(QRectF(centre + QPointF(-5.2 * unit, 5.6 * unit), QSizeF(10.4 * unit, 1.8 * unit)));
    painter.restore();
}

// Three arrows chasing each other clockwise round centre.
void PaintArrowRing(QPainter& painter, QPointF centre, double radius, double turn)
{
    // Each arrow covers 78 of its 120 degrees, leaving a 42 degree gap before the next.
    constexpr double kArc = 78;
    const double width = 2.8;
    painter.save();
    painter.translate(centre);
    painter.rotate(turn);
    // The gradient is set after the turn but before each arrow's own rotation, so it turns with
    // the ring while the three arrows take different parts of it.
    QLinearGradient fill(-radius, -radius, radius, radius);
    fill.setColorAt(0, CVeltrisLogo::kDeepBlue);
    fill.setColorAt(1, CVeltrisLogo::kTeal);
    for (int arrow = 0; arrow < 3; ++arrow)
    {
        painter.save();
        painter.rotate(arrow * 120.0);
        const QRectF circle(-radius, -radius, 2 * radius, 2 * radius);
        QPainterPath arc;
        // Qt's angles run anticlockwise from three o'clock; the arrow runs clockwise.
        arc.arcMoveTo(circle, 90);
        arc.arcTo(circle, 90, -kArc);
        // Flat caps end the stroke exactly at the arc's end, where the head starts.
        painter.setPen(QPen(QBrush(fill), width, Qt::SolidLine, Qt::FlatCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(arc);

        // The arc ends at 90 minus 78, that is 12 degrees; y is negated because screen y runs
        // down.
        const double end = (90 - kArc) * M_PI / 180;
        const QPointF tip(radius * std::cos(end), -radius * std::sin(end));
        // The clockwise tangent at angle θ is (sin θ, cos θ), so the head points 4 units onward
        // and its base spans 3.3 units each side of the line.
        const QPointF along(std::sin(end), std::cos(end)); // direction of travel
        const QPointF outward(std::cos(end), -std::sin(end));
        QPainterPath head;
        head.moveTo(tip + along * 4.0);
        head.lineTo(tip + outward * 3.3);
        head.lineTo(tip - outward * 3.3);
        head.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawPath(head);
        painter.restore();
    }
    painter.restore();
}

// A wide-format printer seen from the front, with the maker's mark on it.
void PaintPrinter(QPainter& painter)
{
    painter.save();
    // Coordinates ending in .5 with a 1 pixel pen keep the outlines on whole pixels.
    painter.setPen(QPen(kOutline, 1));

    QLinearGradient cover(0, 22, 0, 27);
    cover.setColorAt(0, QColor(0xE6, 0xEA, 0xEF));
    cover.setColorAt(1, QColor(0xB8, 0xC1, 0xCB));
    painter.setBrush(cover);
    // The cover runs from 22.5 to 28.5 and the body starts at 26.5 and is drawn next, so only the
    // cover's top shows above it.
    painter.drawRoundedRect(QRectF(7.5, 22.5, 33, 6), 2, 2);

    QLinearGradient body(0, 26, 0, 41);
    body.setColorAt(0, QColor(0xFA, 0xFB, 0xFC));
    body.setColorAt(1, QColor(0xC4, 0xCC, 0xD5));
    painter.setBrush(body);
    painter.drawRoundedRect(QRectF(2.5, 26.5, 43, 14), 2.5, 2.5);

    painter.setPen(Qt::NoPen);
    painter.setBrush(kSlot);
    painter.drawRect(QRectF(9, 35, 30, 2));

    painter.setPen(QPen(QColor(0x9A, 0xA5, 0xB1), 1));
    painter.setBrush(Qt::white);
    // The sheet is drawn over the slot and runs below the body's bottom at 40.5, so it reads as
    // paper coming out.
    painter.drawRect(QRectF(12.5, 36.5, 23, 9));
    painter.setPen(QPen(QColor(0xB9, 0xC6, 0xD2), 1));
    painter.drawLine(QPointF(15, 39.5), QPointF(33, 39.5));
    painter.drawLine(QPointF(15, 42.5), QPointF(29, 42.5));

    CVeltrisLogo::PaintMark(painter, QRectF(5, 28.5, 6, 6));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2E, 0xC2, 0x6B));
    painter.drawEllipse(QPointF(41, 31.5), 1.3, 1.3);
    painter.setBrush(QColor(0x8C, 0x97, 0xA3));
    painter.drawRect(QRectF(33, 30.5, 5, 2));
    painter.restore();
}
} // namespace

CCoverageImage CArtRenderer::Banner(int scale)
{
    return CCoverageImage::Render(kBannerWidth * scale, kBannerHeight * scale, [scale](QPainter& painter) {
        painter.scale(scale, scale);
        // The mark is centred vertically; the wordmark starts 7 units right of it.
        const double top = (kBannerHeight - kMarkSize) / 2.0;
        const double left = 4;
        CVeltrisLogo::PaintMark(painter, QRectF(left, top, kMarkSize, kMarkSize));
        CVeltrisLogo::PaintWordmark(painter, QPointF(left + kMarkSize + kMarkToWord, 8), CVeltrisLogo::kNavy);
    });
}

CCoverageImage CArtRenderer::AppIcon(int size)
{
    return CCoverageImage::Render(size, size, [size](QPainter& painter) {
        // The smallest size fills its square; larger ones keep the usual margin
        // and carry the installer's badge, the lark moving up to make room.
        const double margin = size <= 16 ? 0 : size / 16.0;
        const QRectF tile(margin, margin, size - 2 * margin, size - 2 * margin);
        // Sizes under 32 get the mark alone; sizes 17 to 31 still keep the margin.
        if (size < 32)
        {
            CVeltrisLogo::PaintMark(painter, tile);
            return;
        }
        // The lark moves up and left by 2% of the size and shrinks to 90% of the tile; at 48 that
        // is a 37.8 square at 2.04.
        const QRectF lark(tile.topLeft() - QPointF(size, size) * 0.02, tile.size() * 0.9);
        CVeltrisLogo::PaintMark(painter, tile, lark);
        const double radius = size * 0.21;
        const double inset = radius + margin * 0.3;
        // At 48 the radius is 10.08 and the inset is 10.98, so the badge centres near 37.02. The
        // tray appears only from 48, so 32 gets the arrow alone.
        PaintInstallBadge(painter, QPointF(size - inset, size - inset), radius, size >= 48);
    });
}

CCoverageImage CArtRenderer::ProgressFrame(int index, int scale)
{
    return CCoverageImage::Render(kFrameSize * scale, kFrameSize * scale, [index, scale](QPainter& painter) {
        painter.scale(scale, scale);
        // The ring sits at (24, 11.5) with radius 9, above the printer cover at 22.5; each frame
        // turns it a further 30 degrees.
        PaintArrowRing(painter, QPointF(24, 11.5), 9, index * kArrowStep);
        PaintPrinter(painter);
    });
}
