#pragma once

#include "ui/framework/IndexedBitmap.h"

#include <cstdint>
#include <span>

/*
 * An 8-bit bitmap resource as the resource compiler stores it: a packed
 * device-independent bitmap (information header, palette, pixels), plain or
 * run-length encoded, bottom-up or top-down. A whole .bmp file, with its
 * file header, reads the same. The decoder is ours: the platform's loaders
 * give a picture for the screen, not the palette indices the banner's
 * alpha mask is made of.
 */
class CPackedDib
{
public:
    // Null when the data is not an 8-bit bitmap or ends early.
    static CIndexedBitmap Read(std::span<const std::uint8_t> data);
};
