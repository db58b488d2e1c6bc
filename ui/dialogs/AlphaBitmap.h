#pragma once

#include "ui/framework/IndexedBitmap.h"
#include "ui/framework/PixelBuffer.h"

#include <cstdint>

// The banner: a colour picture and a coverage mask, both 8-bit indexed,
// blended once onto a background colour so the logo's soft edges match the
// dialog behind it.
class CAlphaBitmap
{
public:
    // Loads bitmaps 138 (colour) and 139 (coverage), drawn for 'scale'
    // pixels per layout pixel; false when either is missing.
    bool LoadBitmaps(int scale = 1);
    // The same from bitmaps of the caller's.
    bool SetSources(CIndexedBitmap color, CIndexedBitmap alpha);

    // background: red in bits 0-7, green 8-15, blue 16-23. False when the
    // sources are missing or not of the same size.
    bool Blend(std::uint32_t background);

    // The blended picture; null until Blend succeeds.
    const CPixelBuffer& GetImage() const { return m_blended; }

private:
    CIndexedBitmap m_color;
    CIndexedBitmap m_alpha;
    CPixelBuffer m_blended;
    int m_scale = 1;
};
