#pragma once

#include <cstdint>
#include <vector>

// An 8-bit indexed bitmap as the resources store it: rows from the top, one
// palette index per pixel, palette entries 0x00RRGGBB.
struct CIndexedBitmap
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> palette;
    std::vector<std::uint8_t> indices;

    bool IsNull() const { return width <= 0 || height <= 0; }

    // Bitmap resource 'id' drawn for 'scale' pixels per layout pixel; null
    // when missing or not 8-bit indexed. Each window backend reads the
    // resources its own way.
    static CIndexedBitmap Load(unsigned id, int scale = 1);
};
