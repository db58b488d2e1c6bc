#pragma once

#include <QImage>

#include <cstdint>

// The banner: a colour picture and a coverage mask, both 8-bit indexed,
// blended once onto a background colour so the logo's soft edges match the
// dialog behind it.
class CAlphaBitmap
{
public:
    // Loads bitmaps 138 (colour) and 139 (coverage); false when either is missing.
    bool LoadBitmaps();
    // The same from images of the caller's.
    bool SetSources(QImage color, QImage alpha);

    // background: red in bits 0-7, green 8-15, blue 16-23. False when the
    // sources are missing or not 8-bit images of the same size.
    bool Blend(std::uint32_t background);

    // The blended picture; null until Blend succeeds.
    const QImage& GetImage() const { return m_blended; }

    // A colour in the byte order Blend takes.
    static std::uint32_t ColorRef(const QColor& color);

private:
    QImage m_color;
    QImage m_alpha;
    QImage m_blended;
};
