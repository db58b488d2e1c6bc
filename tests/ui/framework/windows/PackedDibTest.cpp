#include "ui/framework/win32/PackedDib.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
constexpr std::uint32_t PLAIN = 0;
constexpr std::uint32_t RUN_LENGTH_8 = 1;

void Put32(std::vector<std::uint8_t>& data, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        data.push_back(std::uint8_t(value >> shift));
}

// An information header and a palette of 'colors' entries (entry i is 0x00i0i0i), then the bits.
std::vector<std::uint8_t> Dib(int width, int height, std::uint32_t compression, int colors,
                              const std::vector<std::uint8_t>& bits)
{
    std::vector<std::uint8_t> data;
    Put32(data, 40);
    Put32(data, std::uint32_t(width));
    Put32(data, std::uint32_t(height));
    data.insert(data.end(), {1, 0, 8, 0});
    Put32(data, compression);
    Put32(data, std::uint32_t(bits.size()));
    Put32(data, 2835);
    Put32(data, 2835);
    Put32(data, std::uint32_t(colors));
    Put32(data, 0);
    for (int i = 0; i < colors; ++i)
        Put32(data, std::uint32_t(i) * 0x010101u);
    data.insert(data.end(), bits.begin(), bits.end());
    return data;
}

struct DecodeCase
{
    const char* name;
    int width;
    int height; // negative: top-down
    std::uint32_t compression;
    std::vector<std::uint8_t> bits;
    // Rows from the top; empty for a bitmap that must not read.
    std::vector<std::uint8_t> expected;
};

const DecodeCase kCases[] = {
    // Rows padded to 4 bytes, stored bottom row first.
    {"plain bottom-up", 3, 2, PLAIN, {4, 5, 6, 0, 1, 2, 3, 0}, {1, 2, 3, 4, 5, 6}},
    {"plain top-down", 3, -2, PLAIN, {1, 2, 3, 0, 4, 5, 6, 0}, {1, 2, 3, 4, 5, 6}},
    {"plain ends early", 3, 2, PLAIN, {4, 5, 6, 0, 1, 2}, {}},
    // A run, end of row, a copy of three padded to an even length, end of bitmap.
    {"runs and copies", 3, 2, RUN_LENGTH_8, {3, 9, 0, 0, 0, 3, 7, 8, 9, 0, 0, 1}, {7, 8, 9, 9, 9, 9}},
    // A delta skips pixels, which keep index 0.
    {"delta", 4, 2, RUN_LENGTH_8, {1, 5, 0, 2, 2, 1, 1, 6, 0, 1}, {0, 0, 0, 6, 5, 0, 0, 0}},
    // Runs past the row's end are cut, not wrapped.
    {"run past the row", 2, 1, RUN_LENGTH_8, {4, 3, 0, 1}, {3, 3}},
    {"no end of bitmap", 2, 1, RUN_LENGTH_8, {2, 3, 0, 0}, {}},
    {"copy ends early", 4, 1, RUN_LENGTH_8, {0, 4, 1, 2}, {}},
};

class PackedDibDecode : public testing::TestWithParam<DecodeCase>
{
};

TEST_P(PackedDibDecode, GivesTheIndicesFromTheTop)
{
    const DecodeCase& c = GetParam();
    const CIndexedBitmap bitmap = CPackedDib::Read(Dib(c.width, c.height, c.compression, 16, c.bits));
    if (c.expected.empty())
    {
        EXPECT_TRUE(bitmap.IsNull());
        return;
    }
    ASSERT_FALSE(bitmap.IsNull());
    EXPECT_EQ(bitmap.width, c.width);
    EXPECT_EQ(bitmap.height, std::abs(c.height));
    EXPECT_EQ(bitmap.indices, c.expected);
    ASSERT_EQ(bitmap.palette.size(), 16u);
    EXPECT_EQ(bitmap.palette[15], 0x0F0F0Fu);
}

INSTANTIATE_TEST_SUITE_P(Cases, PackedDibDecode, testing::ValuesIn(kCases),
                         [](const auto& info)
                         {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(PackedDib, RefusesWhatIsNotAnEightBitBitmap)
{
    std::vector<std::uint8_t> fourBit = Dib(2, 1, PLAIN, 16, {0, 0, 0, 0});
    fourBit[14] = 4;
    EXPECT_TRUE(CPackedDib::Read(fourBit).IsNull());
    std::vector<std::uint8_t> bitFields = Dib(2, 1, 3, 16, {0, 0, 0, 0});
    EXPECT_TRUE(CPackedDib::Read(bitFields).IsNull());
    EXPECT_TRUE(CPackedDib::Read(std::vector<std::uint8_t>(20, 0)).IsNull());
}

// The art the resource script compiles in: run-length encoded, whole .bmp files.
TEST(PackedDib, ReadsTheBannerArt)
{
    for (const char* name : {"bitmap-137.bmp", "bitmap-138.bmp", "bitmap-139.bmp"})
    {
        std::ifstream file(std::string(CORVANE_ART_DIR "/") + name, std::ios::binary);
        ASSERT_TRUE(file) << name;
        const std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(file), {}};
        const CIndexedBitmap bitmap = CPackedDib::Read(data);
        ASSERT_FALSE(bitmap.IsNull()) << name;
        EXPECT_EQ(bitmap.width, 144) << name;
        EXPECT_EQ(bitmap.height, 29) << name;
        EXPECT_EQ(bitmap.indices.size(), std::size_t(144 * 29)) << name;
    }
}
} // namespace
