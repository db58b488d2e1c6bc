#pragma once

#include <cstdint>
#include <vector>

// A picture the window layer draws as it is: rows from the top, each pixel
// 0x00RRGGBB.
struct CPixelBuffer
{
    int width = 0;
    int height = 0;
    // Pixels per layout pixel: 2 for a picture drawn for a 2x screen.
    int scale = 1;
    std::vector<std::uint32_t> pixels;

    bool IsNull() const { return width <= 0 || height <= 0; }
    std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};
