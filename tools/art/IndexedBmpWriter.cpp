/*
 * Serialises an SIndexedPicture as an 8-bit BMP: a 14-byte file header, a 40-byte info header, a
 * 256-entry colour table, then the pixel rows from bottom to top. The rows are either raw and
 * padded to four bytes or RLE8-encoded. EncodePixels walks the rows in stored order and, for RLE8,
 * calls EncodeRleRow on each, then appends end-of-line or, after the last stored row,
 * end-of-bitmap. Encode builds the pixel data first because the headers need its size.
 */
#include "tools/art/IndexedBmpWriter.h"

namespace
{
constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPaletteSize = 256 * 4;
constexpr std::uint32_t kCompressionNone = 0;
constexpr std::uint32_t kCompressionRle8 = 1;
// 72 / 0.0254 m ≈ 2834.6, rounded up to 2835.
constexpr std::int32_t kPixelsPerMetre = 2835; // 72 dpi

// RLE8 escapes: a zero count followed by one of these.
constexpr std::uint8_t kEndOfLine = 0;
constexpr std::uint8_t kEndOfBitmap = 1;
constexpr int kShortestLiteral = 3; // literal counts 1 and 2 are escapes
// Counts are single bytes, so no run or literal exceeds 255 pixels.
constexpr int kLongestRun = 255;

// BMP fields are little-endian: the low byte goes first.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFFu);
    Put16(out, value >> 16);
}

// Counts the pixels from `from` onward that equal row[from], up to 255; the result is never below
// 1. For a row of 5, 5, 5, 7 it returns 3 from 0.
int RunLength(const std::uint8_t* row, int from, int width)
{
    int end = from + 1;
    while (end < width && row[end] == row[from] && end - from < kLongestRun)
        ++end;
    return end - from;
}

std::vector<std::uint8_t> EncodePixels(const SIndexedPicture& picture, EBmpStorage storage)
{
    std::vector<std::uint8_t> out;
    // Raw rows are padded to a multiple of four bytes: a width of 145 gives a stride of 148 with
    // three zero bytes.
    const int stride = (picture.width + 3) / 4 * 4;
    // Rows are stored bottom-up.
    for (int y = picture.height - 1; y >= 0; --y)
    {
        const std::uint8_t* row = picture.pixels.data() + static_cast<std::size_t>(y) * picture.width;
        if (storage == EBmpStorage::Uncompressed)
        {
            out.insert(out.end(), row, row + picture.width);
            out.resize(out.size() + static_cast<std::size_t>(stride - picture.width), 0);
            continue;
        }
        const std::vector<std::uint8_t> encoded = CIndexedBmpWriter::EncodeRleRow(row, picture.width);
        out.insert(out.end(), encoded.begin(), encoded.end());
        out.push_back(0);
        // Row 0 is the top row and is stored last, so its escape ends the bitmap; every other row
        // ends its line.
        out.push_back(y == 0 ? kEndOfBitmap : kEndOfLine);
    }
    return out;
}
} // namespace

std::vector<std::uint8_t> CIndexedBmpWriter::EncodeRleRow(const std::uint8_t* row, int width)
{
    std::vector<std::uint8_t> out;
    int x = 0;
    while (x < width)
    {
        const int run = RunLength(row, x, width);
        // Any repeat of two or more becomes a run: the count, then the index.
        if (run >= 2)
        {
            out.push_back(static_cast<std::uint8_t>(run));
            out.push_back(row[x]);
            x += run;
            continue;
        }

        /*
         * Gather single pixels up to the next repeat into a literal. Literals
         * shorter than three cannot be expressed and go out as runs of one;
         * a literal is padded to an even length.
         */
        int end = x;
        // A literal stops before a pixel that begins a repeat, or after 255 pixels.
        while (end < width && end - x < kLongestRun && RunLength(row, end, width) < 2)
            ++end;
        const int count = end - x;
        // For a row of 1, 2, 3, 3 the literal gathers 1 and 2 and stops at the repeat, so count is
        // 2 and it goes out as 01 01 01 02, followed by the run 02 03.
        if (count < kShortestLiteral)
        {
            for (int i = 0; i < count; ++i)
            {
                out.push_back(1);
                out.push_back(row[x + i]);
            }
        }
        else
        {
            out.push_back(0);
            out.push_back(static_cast<std::uint8_t>(count));
            out.insert(out.end(), row + x, row + end);
            if (count % 2 != 0)
                out.push_back(0);
        }
        x = end;
    }
    return out;
}

std::vector<std::uint8_t> CIndexedBmpWriter::Encode(const SIndexedPicture& picture, EBmpStorage storage)
{
    const std::vector<std::uint8_t> pixels = EncodePixels(picture, storage);
    // 14 + 40 + 1024 = 1078 bytes come before the pixel data.
    const std::uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + kPaletteSize;
    const auto pixelBytes = static_cast<std::uint32_t>(pixels.size());

    std::vector<std::uint8_t> out;
    out.reserve(pixelOffset + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    // The total file size, then a reserved zero, then where the pixels start.
    Put32(out, pixelOffset + pixelBytes);
    Put32(out, 0);
    Put32(out, pixelOffset);

    Put32(out, kInfoHeaderSize);
    Put32(out, static_cast<std::uint32_t>(picture.width));
    Put32(out, static_cast<std::uint32_t>(picture.height)); // positive: bottom-up
    // One plane, 8 bits per pixel.
    Put16(out, 1);
    Put16(out, 8);
    Put32(out, storage == EBmpStorage::Rle8 ? kCompressionRle8 : kCompressionNone);
    // The pixel data size, then the resolution in both directions.
    Put32(out, pixelBytes);
    Put32(out, static_cast<std::uint32_t>(kPixelsPerMetre));
    Put32(out, static_cast<std::uint32_t>(kPixelsPerMetre));
    // All 256 table entries are used; 0 marks every entry as important.
    Put32(out, 256);
    Put32(out, 0);

    // Each table entry is stored blue, green, red, then a zero byte.
    for (const std::uint32_t rgb : picture.palette)
    {
        out.push_back(static_cast<std::uint8_t>(rgb));       // blue
        out.push_back(static_cast<std::uint8_t>(rgb >> 8));  // green
        out.push_back(static_cast<std::uint8_t>(rgb >> 16)); // red
        out.push_back(0);
    }
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}
