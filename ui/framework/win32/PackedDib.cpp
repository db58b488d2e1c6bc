/*
 * Decodes an 8-bit packed bitmap into a palette and one index per pixel, top row first. Read skips
 * an optional file header, checks the information header and reads the palette. It hands the
 * pixels to ReadPlain or ReadRunLength, which fill rows in stored order, and then flips bottom-up
 * bitmaps. Any failed check gives an empty bitmap.
 */
#include "ui/framework/win32/PackedDib.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace
{
constexpr std::size_t FILE_HEADER_SIZE = 14;
constexpr std::size_t INFO_HEADER_SIZE = 40;
constexpr std::uint32_t PLAIN = 0;
constexpr std::uint32_t RUN_LENGTH_8 = 1;

std::uint32_t Read32(std::span<const std::uint8_t> data, std::size_t at)
{
    return std::uint32_t(data[at]) | (std::uint32_t(data[at + 1]) << 8) | (std::uint32_t(data[at + 2]) << 16) |
           (std::uint32_t(data[at + 3]) << 24);
}

std::uint16_t Read16(std::span<const std::uint8_t> data, std::size_t at)
{
    return std::uint16_t(data[at] | (data[at + 1] << 8));
}

// Rows as stored, bottom-up, into 'rows'; false when the data ends early.
bool ReadPlain(std::span<const std::uint8_t> bits, int width, int height, std::vector<std::uint8_t>& rows)
{
    // Each stored row is padded to a multiple of four bytes: a width of 5 gives a stride of 8.
    const std::size_t stride = (std::size_t(width) + 3) & ~std::size_t(3);
    if (bits.size() < stride * std::size_t(height))
        return false;
    for (int y = 0; y < height; ++y)
        std::copy_n(bits.begin() + std::ptrdiff_t(stride * std::size_t(y)), width,
                    rows.begin() + std::ptrdiff_t(std::size_t(y) * std::size_t(width)));
    return true;
}

/*
 * Pairs of (count, index) repeat an index; a zero count escapes: 0 ends the
 * row, 1 the bitmap, 2 moves by (dx, dy), and 3 or more copies that many
 * indices, padded to a 16-bit boundary. Pixels the runs skip keep index 0.
 */
bool ReadRunLength(std::span<const std::uint8_t> bits, int width, int height, std::vector<std::uint8_t>& rows)
{
    std::size_t at = 0;
    int x = 0;
    int y = 0;
    const auto put = [&](std::uint8_t index)
    {
        // Pixels outside the bitmap are dropped, so a run past the row's end or a move below the
        // last row writes nothing.
        if (x < width && y < height)
            rows[std::size_t(y) * std::size_t(width) + std::size_t(x)] = index;
        ++x;
    };
    while (at + 2 <= bits.size())
    {
        const std::uint8_t count = bits[at];
        const std::uint8_t value = bits[at + 1];
        at += 2;
        if (count > 0)
        {
            for (int i = 0; i < count; ++i)
                put(value);
            continue;
        }
        switch (value)
        {
        case 0:
            x = 0;
            ++y;
            break;
        case 1:
            return true;
        case 2:
            if (at + 2 > bits.size())
                return false;
            x += bits[at];
            y += bits[at + 1];
            at += 2;
            break;
        default:
            if (at + value > bits.size())
                return false;
            for (int i = 0; i < value; ++i)
                put(bits[at + std::size_t(i)]);
            // Absolute runs take an even number of bytes: 5 indices advance by 6, and 4 by 4.
            at += (value + 1u) & ~1u;
            break;
        }
    }
    // Running out of data before the end-of-bitmap escape counts as data ending early.
    return false;
}
} // namespace

CIndexedBitmap CPackedDib::Read(std::span<const std::uint8_t> data)
{
    // Only a .bmp file starts with the 14-byte file header. A resource starts at the information
    // header.
    if (data.size() >= FILE_HEADER_SIZE && data[0] == 'B' && data[1] == 'M')
        data = data.subspan(FILE_HEADER_SIZE);
    if (data.size() < INFO_HEADER_SIZE)
        return {};
    // These are the offsets of the 40-byte information header, read little-endian.
    const std::uint32_t headerSize = Read32(data, 0);
    const auto width = std::int32_t(Read32(data, 4));
    const auto storedHeight = std::int32_t(Read32(data, 8));
    const std::uint16_t bitsPerPixel = Read16(data, 14);
    const std::uint32_t compression = Read32(data, 16);
    std::uint32_t colors = Read32(data, 32);
    if (headerSize < INFO_HEADER_SIZE || bitsPerPixel != 8 || width <= 0 || storedHeight == 0 ||
        (compression != PLAIN && compression != RUN_LENGTH_8))
        return {};
    // A count of zero colors used means the full 256-entry palette of an 8-bit bitmap.
    if (colors == 0 || colors > 256)
        colors = 256;
    const int height = std::abs(storedHeight);
    // The palette follows the header at the header's own stated size, so longer header versions
    // also read.
    const std::size_t paletteAt = headerSize;
    const std::size_t bitsAt = paletteAt + 4 * std::size_t(colors);
    if (data.size() < bitsAt)
        return {};

    CIndexedBitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    for (std::uint32_t i = 0; i < colors; ++i)
        bitmap.palette.push_back(Read32(data, paletteAt + 4 * i) & 0x00FFFFFFu);
    std::vector<std::uint8_t> rows(std::size_t(width) * std::size_t(height), 0);
    const auto bits = data.subspan(bitsAt);
    const bool complete =
        compression == PLAIN ? ReadPlain(bits, width, height, rows) : ReadRunLength(bits, width, height, rows);
    if (!complete)
        return {};

    // A positive height stores the bottom row first.
    if (storedHeight > 0)
        for (int y = 0; y < height / 2; ++y)
            std::swap_ranges(rows.begin() + std::ptrdiff_t(std::size_t(y) * std::size_t(width)),
                             rows.begin() + std::ptrdiff_t(std::size_t(y + 1) * std::size_t(width)),
                             rows.begin() + std::ptrdiff_t(std::size_t(height - 1 - y) * std::size_t(width)));
    // The rows are top-down by now in every case: for a stored height of 5 the flip swapped rows 0
    // and 4 and rows 1 and 3.
    bitmap.indices = std::move(rows);
    return bitmap;
}
