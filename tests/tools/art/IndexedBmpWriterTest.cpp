/*
 * Tests CIndexedBmpWriter on three-row pictures built from chosen rows, in both RLE8 and
 * uncompressed storage. Each picture is encoded, decoded with QImage, and every index and palette
 * entry is compared; the header's size fields are checked; and encoded RLE8 rows are scanned to
 * ensure no absolute run has a count below three.
 */
#include "tools/art/IndexedBmpWriter.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// Found by argument lookup, so beside the enumeration's own namespace.
void PrintTo(EBmpStorage storage, std::ostream* out)
{
    *out << (storage == EBmpStorage::Rle8 ? "RLE8" : "uncompressed");
}

namespace
{
struct SRowCase
{
    const char* name;
    std::vector<std::uint8_t> row;
};

void PrintTo(const SRowCase& rowCase, std::ostream* out)
{
    *out << rowCase.name;
}

std::vector<std::uint8_t> Repeat(std::uint8_t value, int count)
{
    return std::vector<std::uint8_t>(static_cast<std::size_t>(count), value);
}

std::vector<std::uint8_t> Join(std::initializer_list<std::vector<std::uint8_t>> parts)
{
    std::vector<std::uint8_t> row;
    for (const auto& part : parts)
        row.insert(row.end(), part.begin(), part.end());
    return row;
}

// Steps of 7 wrap modulo 256 through the cast, so neighbours always differ and no runs form:
// Ramp(5, 0) is 0, 7, 14, 21, 28.
std::vector<std::uint8_t> Ramp(int count, int start)
{
    std::vector<std::uint8_t> row;
    for (int i = 0; i < count; ++i)
        row.push_back(static_cast<std::uint8_t>(start + i * 7));
    return row;
}

// Rows that reach each corner of RLE8: runs past 255, literals past 255, the
// one- and two-pixel stretches that cannot be literals, odd literals that need
// padding, index 0 inside literals, widths that are no multiple of four.
const SRowCase kRows[] = {
    {"one_pixel", {9}},
    {"two_different", {3, 4}},
    {"long_run", Repeat(17, 300)},
    {"run_of_exactly_255", Repeat(5, 255)},
    {"long_literal", Ramp(300, 1)},
    {"odd_literal", Ramp(5, 0)},
    {"single_between_runs", Join({Repeat(1, 4), {2}, Repeat(3, 4)})},
    {"pair_between_runs", Join({Repeat(1, 4), {0, 2}, Repeat(3, 4)})},
    {"literal_then_run", Join({Ramp(7, 30), Repeat(0, 6)})},
    {"banner_like", Join({Repeat(0, 20), Ramp(3, 200), Repeat(4, 2), Ramp(9, 90), Repeat(0, 110)})},
};

class IndexedBmpRoundTrip : public testing::TestWithParam<std::tuple<SRowCase, EBmpStorage>>
{
};

// Three rows: the case, its mirror and the case again, so row order shows too.
SIndexedPicture PictureOf(const std::vector<std::uint8_t>& row)
{
    SIndexedPicture picture;
    picture.width = static_cast<int>(row.size());
    picture.height = 3;
    for (int i = 0; i < 256; ++i)
        picture.palette[i] = static_cast<std::uint32_t>(i * 0x010203 + 0x102030) & 0xFFFFFFu;
    // Pixels are stored top row first, the order in which pixelIndex(x, y) is compared below.
    picture.pixels = row;
    picture.pixels.insert(picture.pixels.end(), row.rbegin(), row.rend());
    picture.pixels.insert(picture.pixels.end(), row.begin(), row.end());
    return picture;
}
} // namespace

TEST_P(IndexedBmpRoundTrip, DecodesToTheSamePixelsAndColourTable)
{
    const auto& [rowCase, storage] = GetParam();
    const SIndexedPicture picture = PictureOf(rowCase.row);
    const std::vector<std::uint8_t> bytes = CIndexedBmpWriter::Encode(picture, storage);

    QImage decoded;
    // Qt's BMP reader acts as the decoder; it must keep Indexed8 with all 256 colours.
    ASSERT_TRUE(decoded.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "BMP"));
    ASSERT_EQ(decoded.format(), QImage::Format_Indexed8);
    ASSERT_EQ(decoded.width(), picture.width);
    ASSERT_EQ(decoded.height(), picture.height);
    ASSERT_EQ(decoded.colorCount(), 256);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(decoded.color(i) & 0xFFFFFFu, picture.palette[i]) << "entry " << i;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            ASSERT_EQ(decoded.pixelIndex(x, y), picture.pixels[static_cast<std::size_t>(y) * picture.width + x])
                << "at " << x << ", " << y;
}

TEST_P(IndexedBmpRoundTrip, DeclaresTheSizeOfItsPixelData)
{
    const auto& [rowCase, storage] = GetParam();
    const std::vector<std::uint8_t> bytes = CIndexedBmpWriter::Encode(PictureOf(rowCase.row), storage);
    const auto field = [&bytes](std::size_t at) {
        // Reads a 4-byte little-endian header field.
        return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
    };
    EXPECT_EQ(field(2), bytes.size());
    // Pixel data starts after the 14-byte file header, the 40-byte info header and 256 four-byte
    // colour entries, 1078 bytes in.
    EXPECT_EQ(field(10), 14u + 40u + 1024u);
    // The declared image size must equal the pixel data's length, for RLE8 as well as plain
    // storage.
    EXPECT_EQ(field(34), bytes.size() - field(10));
}

INSTANTIATE_TEST_SUITE_P(Rows, IndexedBmpRoundTrip,
                         testing::Combine(testing::ValuesIn(kRows),
                                          testing::Values(EBmpStorage::Rle8, EBmpStorage::Uncompressed)),
                         [](const auto& info) {
                             const bool rle = std::get<1>(info.param) == EBmpStorage::Rle8;
                             return std::string(std::get<0>(info.param).name) + (rle ? "_rle8" : "_plain");
                         });

TEST(IndexedBmpRle, NeverWritesAnEscapeAsALiteralCount)
{
    // 0 0, 0 1 and 0 2 are end of line, end of picture and a move; a literal
    // shorter than three must come out as runs of one.
    for (const auto& rowCase : kRows)
    {
        const std::vector<std::uint8_t> encoded =
            CIndexedBmpWriter::EncodeRleRow(rowCase.row.data(), static_cast<int>(rowCase.row.size()));
        // Walks the row in pairs: a nonzero first byte is a run of count copies of one index; a
        // zero byte is followed by a count of indices padded to an even length, so 0 5 is followed
        // by five indices and one pad byte.
        std::size_t at = 0;
        while (at + 1 < encoded.size())
        {
            if (encoded[at] != 0)
            {
                at += 2;
                continue;
            }
            const int count = encoded[at + 1];
            ASSERT_GE(count, 3) << rowCase.name;
            at += 2 + static_cast<std::size_t>(count + count % 2);
        }
        // Landing exactly on the end shows every pair parsed with no stray byte; because a 0 0
        // pair would fail the count check, encoded rows carry no end-of-line marker.
        EXPECT_EQ(at, encoded.size()) << rowCase.name;
    }
}
