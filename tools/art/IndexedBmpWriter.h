#pragma once

#include <array>
#include <cstdint>
#include <vector>

// An 8-bit palette picture: rows top to bottom, one index byte per pixel.
struct SIndexedPicture
{
    int width = 0;
    int height = 0;
    std::array<std::uint32_t, 256> palette{}; // 0xRRGGBB
    std::vector<std::uint8_t> pixels;
};

enum class EBmpStorage
{
    Uncompressed,
    Rle8,
};

// Qt writes only uncompressed BMP, and the window needs RLE8 and a full
// 256-entry colour table, so the format is written here by hand.
class CIndexedBmpWriter
{
public:
    static std::vector<std::uint8_t> Encode(const SIndexedPicture& picture, EBmpStorage storage);

    // One row in RLE8, without its end-of-line marker.
    static std::vector<std::uint8_t> EncodeRleRow(const std::uint8_t* row, int width);
};
