/*
 * Round-trips pseudo-random images of many sizes through CPufPacker::Pack and CPufImage::Decode,
 * and checks that the two decoding steps, undoing the bit-plane rotation and then subtracting the
 * key, leave the image followed by one check byte. It also checks which keys CPufPacker accepts
 * and generates, and that CSampleImage writes a header that ParseHeader reads back.
 */
#include "tools/pufpack/PufPacker.h"
#include "tools/pufpack/SampleImage.h"

#include "engine/PufImage.h"
#include "tests/engine/TestModule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// Bytes that exercise every bit plane and never repeat within a key cycle.
Bytes Pattern(std::size_t size)
{
    Bytes bytes(size);
    // Mixing the size into the seed gives each size its own bytes.
    std::uint32_t state = 0x9E3779B9u ^ static_cast<std::uint32_t>(size);
    for (auto& byte : bytes)
    {
        // A linear congruential step; only the top byte is kept because the low bits of such a
        // generator repeat with short periods.
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

class PufPackerRoundTrip : public testing::TestWithParam<std::size_t>
{
protected:
    const CTestModule m_module{{}};
};

TEST_P(PufPackerRoundTrip, DecodeRestoresTheImage)
{
    const Bytes image = Pattern(GetParam());
    const Bytes packed = CPufPacker::Pack(image, CTestModule::Key());
    // Packing adds exactly one byte, the check byte.
    ASSERT_EQ(packed.size(), image.size() + 1);

    CPufImage decoded;
    ASSERT_TRUE(decoded.Decode(packed.data(), packed.size()));
    ASSERT_EQ(decoded.GetSize(), image.size());
    EXPECT_EQ(Bytes(decoded.GetData(), decoded.GetData() + decoded.GetSize()), image);

    // The steps one by one give the same bytes plus a check byte summing to 127.
    Bytes steps = packed;
    CPufImage::RotateBitPlanes(steps.data(), steps.size());
    CPufImage::SubtractKey(steps.data(), steps.size());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), steps.begin()));
    // The sum wraps modulo 256 and runs over the image and the check byte together.
    std::uint8_t sum = 0;
    for (std::uint8_t byte : steps)
        sum = static_cast<std::uint8_t>(sum + byte);
    EXPECT_EQ(sum, 127);
}

// Around the key cycle (501), the decoder's block (4008) and a few large sizes.
INSTANTIATE_TEST_SUITE_P(Sizes, PufPackerRoundTrip,
                         testing::Values(1, 2, 5, 8, 9, 500, 501, 502, 1002, 4007, 4008, 4009, 8017, 65536, 1000003,
                                         1342131));

TEST(PufPacker, KeysArePrintableAndFivehundredLong)
{
    const std::string valid = CTestModule::Key();
    EXPECT_TRUE(CPufPacker::IsValidKey(valid));
    // A key is exactly 500 characters, each from space to tilde; both ends of that range pass.
    EXPECT_TRUE(CPufPacker::IsValidKey(std::string(500, ' ')));
    EXPECT_TRUE(CPufPacker::IsValidKey(std::string(500, '~')));
    EXPECT_FALSE(CPufPacker::IsValidKey(valid.substr(1)));
    EXPECT_FALSE(CPufPacker::IsValidKey(valid + "x"));
    // One character out of range fails the whole key; each is tried in the middle position.
    for (char c : {'\0', '\n', '\x7F', '\x80'})
    {
        std::string key = valid;
        key[250] = c;
        EXPECT_FALSE(CPufPacker::IsValidKey(key)) << int(c);
    }

    const std::string generated = CPufPacker::GenerateKey();
    EXPECT_TRUE(CPufPacker::IsValidKey(generated));
    EXPECT_EQ(generated.find(' '), std::string::npos);
    EXPECT_NE(generated, CPufPacker::GenerateKey());
}

TEST(SampleImage, CarriesTheGivenIdentity)
{
    const struct
    {
        int modelId;
        int version;
    } cases[] = {{70010, 300}, {70010, 250}, {0, 5}, {999999, 123456}};
    for (const auto& c : cases)
    {
        const auto image = CSampleImage::Build(c.modelId, c.version, 1000);
        ASSERT_TRUE(image.has_value());
        ASSERT_EQ(image->size(), 1000u);
        int modelId = -1;
        int version = -1;
        // Only the first HEADER_SIZE bytes carry the identity, and they must hold no NUL byte.
        const std::string header(image->begin(), image->begin() + CPufImage::HEADER_SIZE);
        ASSERT_TRUE(CPufImage::ParseHeader(header, modelId, version));
        EXPECT_EQ(modelId, c.modelId);
        EXPECT_EQ(version, c.version);
        EXPECT_EQ(header.find('\0'), std::string::npos);
    }
    // Building is deterministic: the same arguments give byte-identical images.
    EXPECT_EQ(CSampleImage::Build(70010, 300, 5000), CSampleImage::Build(70010, 300, 5000));
}

TEST(SampleImage, RefusesWhatTheHeaderCannotCarry)
{
    // Model IDs up to 999999 fit and 1000000 does not; negative values are refused, and so is a
    // size of 31 bytes, where 1000 is accepted.
    EXPECT_FALSE(CSampleImage::Build(1000000, 300, 1000));
    EXPECT_FALSE(CSampleImage::Build(-1, 300, 1000));
    EXPECT_FALSE(CSampleImage::Build(70010, -1, 1000));
    EXPECT_FALSE(CSampleImage::Build(70010, 300, 31));
}
} // namespace
