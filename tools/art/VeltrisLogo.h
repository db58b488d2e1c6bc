#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

// The maker's mark (a lark with its wings raised in a V, on a blue-to-teal
// tile) and the VELTRIS wordmark, built from geometry so no font is needed.
class CVeltrisLogo
{
public:
    static inline const QColor kDeepBlue{0x24, 0x5C, 0xB0};
    static inline const QColor kTeal{0x14, 0xA3, 0x9E};
    static inline const QColor kNavy{0x1B, 0x3A, 0x66};

    // The tile fills box; the lark sits inside it.
    static void PaintMark(QPainter& painter, const QRectF& box);
    // With the lark moved or scaled within the tile, to make room for a badge.
    static void PaintMark(QPainter& painter, const QRectF& box, const QRectF& larkBox);
    static QPainterPath LarkPath(const QRectF& box);

    // Capitals 14 pixels high with 2-pixel stems; top-left on whole pixels
    // keeps stems and bars crisp.
    static void PaintWordmark(QPainter& painter, QPointF topLeft, const QColor& colour);
    static double WordmarkWidth();
};
