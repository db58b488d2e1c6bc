/*
 * Tests CPufImage, the decoder of packed firmware images, against what CPufPacker produces. The
 * tests cover bit-plane rotation and key subtraction on their own, the byte-sum check, a wrong
 * key, segment boundaries, header parsing, and loading from the firmware resource of a
 * CTestModule. Each test that decodes builds a CTestModule first, and expected bytes are derived
 * from CTestModule::Key(). The wrong-key test packs with an altered key before its module exists.
 */
#include "engine/PufImage.h"
#include "identity/ResourceIds.h"

#include "tests/engine/TestModule.h"
#include "tools/pufpack/PufPacker.h"
#include "tools/pufpack/SampleImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// Key bytes are read as unsigned so that arithmetic on them wraps the way the decoder's bytes do.
std::uint8_t KeyByte(std::size_t index)
{
    return static_cast<std::uint8_t>(CTestModule::Key()[index]);
}

// Buffers of 9, 10 and 5 bytes show how a single full byte spreads its eight planes over the bytes
// after it. A one-byte buffer is unchanged and an empty one is accepted.
TEST(PufImage, RotateBitPlanesMovesEachPlaneByItsOwnDistance)
{
    const struct
    {
        Bytes in;
        Bytes out;
    } cases[] = {
        {{0xFF, 0, 0, 0, 0, 0, 0, 0, 0}, {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}},
        {{0xFF, 0, 0, 0, 0}, {0x01, 0x06, 0x18, 0x60, 0x80}},
        {{0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x00}},
        // the last bytes wrap around to the front, plane by plane
        {{0, 0, 0, 0, 0, 0, 0, 0, 0xFF}, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x00}},
        {{0xA5}, {0xA5}},
        {{}, {}},
    };
    for (const auto& c : cases)
    {
        Bytes buffer = c.in;
        CPufImage::RotateBitPlanes(buffer.data(), buffer.size());
        EXPECT_EQ(buffer, c.out) << "size " << c.in.size();
    }
}

TEST(PufImage, SubtractKeyCyclesOver501BytesWithTheTerminator)
{
    const CTestModule module({});
    Bytes buffer(1503, 0);
    CPufImage::SubtractKey(buffer.data(), buffer.size());
    // Byte i has key byte i % 501 subtracted, wrapping modulo 256; with zeros in, each result is
    // the negated key byte.
    for (std::size_t i : {0u, 1u, 499u, 501u, 1000u, 1002u})
        EXPECT_EQ(buffer[i], std::uint8_t(0 - KeyByte(i % 501))) << i;
    // the terminating zero of the key leaves these bytes unchanged
    for (std::size_t i : {500u, 1001u, 1502u})
        EXPECT_EQ(buffer[i], 0) << i;
}

// Per these cases, a single byte is accepted only when it equals 127 plus the first key byte: 127
// + key[0] passes and 126 + key[0] fails.
TEST(PufImage, DecodeChecksTheByteSum)
{
    const CTestModule module({});
    const struct
    {
        Bytes resource;
        bool accepted;
    } cases[] = {
        {{}, false},
        {{static_cast<std::uint8_t>(127 + KeyByte(0))}, true},
        {{static_cast<std::uint8_t>(126 + KeyByte(0))}, false},
    };
    for (const auto& c : cases)
    {
        CPufImage image;
        EXPECT_EQ(image.Decode(c.resource.data(), c.resource.size()), c.accepted) << c.resource.size();
        // a lone check byte decodes to an image that stays empty
        EXPECT_EQ(image.GetData(), nullptr);
        EXPECT_EQ(image.GetSize(), 0u);
        int modelId = 0;
        int version = 0;
        EXPECT_FALSE(image.GetHeaderInfo(modelId, version));
    }

    Bytes packed = CPufPacker::Pack(Bytes(100, 0x42), CTestModule::Key());
    // Flipping one bit inside the packed image breaks the check, so Decode refuses it.
    packed[37] ^= 0x10;
    CPufImage image;
    EXPECT_FALSE(image.Decode(packed.data(), packed.size()));
}

TEST(PufImage, DecodeNeedsTheKeyTheImageWasPackedWith)
{
    std::string otherKey = CTestModule::Key();
    // Swapping one character to whichever of 'A' or 'B' it is not makes the key differ in exactly
    // one place.
    otherKey[3] = otherKey[3] == 'A' ? 'B' : 'A';
    const Bytes packed = CPufPacker::Pack(Bytes(1000, 0x42), otherKey);
    const CTestModule module({});
    CPufImage image;
    EXPECT_FALSE(image.Decode(packed.data(), packed.size()));
}

TEST(PufImage, LoadDecodesTheFirmwareResource)
{
    const Bytes plain = *CSampleImage::Build(70010, 300, 10000);
    const CTestModule module({}, CPufPacker::Pack(plain, CTestModule::Key()));

    CPufImage image;
    ASSERT_TRUE(image.Load(IDR_FIRMWARE, RT_FIRMWARE));
    ASSERT_EQ(image.GetSize(), plain.size());
    EXPECT_EQ(Bytes(image.GetData(), image.GetData() + image.GetSize()), plain);
    EXPECT_EQ(image.GetData()[image.GetSize()], 0) << "the image reads as a zero-terminated text";

    int modelId = 0;
    int version = 0;
    ASSERT_TRUE(image.GetHeaderInfo(modelId, version));
    EXPECT_EQ(modelId, 70010);
    EXPECT_EQ(version, 300);
}

// The decoder takes its nine segments in turns of 1024 bytes: images whose
// segments end just before, on and just after a turn, or span several, decode
// to what the packer was given.
TEST(PufImage, DecodeUndoesThePackerWhereverSegmentsEnd)
{
    const CTestModule module({});
    // Sizes sit just below, on and above nine turns of 1024 bytes, and at two and three turns with
    // remainders that split unevenly over the nine segments.
    for (std::size_t size : {9u * 1024 - 2, 9u * 1024 - 1, 9u * 1024, 9u * 1024 + 8, 9u * 2048 + 4, 9u * 3072 + 17})
    {
        Bytes plain(size);
        // Multiplying and shifting gives each position a varied byte, so a byte put in the wrong
        // place shows up as a mismatch.
        for (std::size_t i = 0; i < size; ++i)
            plain[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
        const Bytes packed = CPufPacker::Pack(plain, CTestModule::Key());
        CPufImage image;
        ASSERT_TRUE(image.Decode(packed.data(), packed.size())) << size;
        EXPECT_EQ(Bytes(image.GetData(), image.GetData() + image.GetSize()), plain) << size;
    }
}

TEST(PufImage, FailedLoadKeepsWhatTheImageHeld)
{
    const Bytes plain = *CSampleImage::Build(70010, 300, 64);
    CPufImage image;
    {
        const CTestModule module({}, CPufPacker::Pack(plain, CTestModule::Key()));
        ASSERT_TRUE(image.Load(IDR_FIRMWARE, RT_FIRMWARE));
        // Loads under another ID or another type find no resource and fail.
        EXPECT_FALSE(image.Load(221, L"FIRMWARE"));
        EXPECT_FALSE(image.Load(220, L"BITMAP"));
    }
    {
        Bytes corrupted = CPufPacker::Pack(plain, CTestModule::Key());
        // A flipped last byte fails the check and an empty resource fails too; the final
        // comparison shows that neither failure changes the image decoded first.
        corrupted.back() ^= 0x01;
        const CTestModule module({}, corrupted);
        EXPECT_FALSE(image.Load(IDR_FIRMWARE, RT_FIRMWARE));
    }
    {
        const CTestModule module({}, Bytes{});
        EXPECT_FALSE(image.Load(IDR_FIRMWARE, RT_FIRMWARE));
    }
    EXPECT_EQ(Bytes(image.GetData(), image.GetData() + image.GetSize()), plain);
}

// Lays out a header as "PUF1", a six-character model field and a 22-character version field; short
// fields are padded with blanks and long ones are cut.
std::string Header(std::string modelField, std::string versionField)
{
    modelField.resize(6, ' ');
    versionField.resize(22, ' ');
    return "PUF1" + modelField + versionField;
}

TEST(PufImage, ParseHeaderReadsModelIdAndLastVersionRun)
{
    const struct
    {
        std::string header;
        bool valid;
        int modelId;
        int version;
    } cases[] = {
        {Header("70010", "Ver 3.00"), true, 70010, 300},
        {Header("70010", "3.00 rev B"), true, 70010, 300},
        {Header("70010", "V1.2.3"), true, 70010, 120},
        {Header("70010", "no version"), true, 70010, 0},
        {Header("70010", "3.00"), true, 70010, 300},
        {Header(" -5", "Ver 2.50"), true, -5, 250},
        {Header("abc", "Ver 2.50"), true, 0, 250},
        {Header("70010", "12345678901"), true, 70010, -1},
        {Header("70010", "1234567890"), true, 70010, -1}, // ten digits, but no int holds them
        // the version run stops at the start of the version field
        {"PUF1700102.50", true, 700102, 50},
        {"PUF1", true, 0, 0},
        {std::string("PUF170010 Ver 3.00\0 4.00", 25), true, 70010, 300},
        {std::string("PUF\0"
                     "70010 Ver 3.00",
                     18),
         false, 0, 0},
        {Header("70010", "Ver 3.00").replace(3, 1, "2"), false, 0, 0},
        {"puf170010 Ver 3.00", false, 0, 0},
        {"PUF", false, 0, 0},
    };
    for (const auto& c : cases)
    {
        int modelId = 0;
        int version = 0;
        // On a rejected header both outputs stay at their starting 0, so ParseHeader writes
        // neither when the magic fails.
        EXPECT_EQ(CPufImage::ParseHeader(c.header, modelId, version), c.valid) << testing::PrintToString(c.header);
        EXPECT_EQ(modelId, c.modelId) << testing::PrintToString(c.header);
        EXPECT_EQ(version, c.version) << testing::PrintToString(c.header);
    }
}

TEST(PufImage, GetHeaderInfoOfAShortImageReadsNoFurtherThanTheImage)
{
    const CTestModule module({});
    const std::string text = "PUF1123";
    const Bytes packed = CPufPacker::Pack(Bytes(text.begin(), text.end()), CTestModule::Key());
    CPufImage image;
    ASSERT_TRUE(image.Decode(packed.data(), packed.size()));
    int modelId = 0;
    // Starts at -2 so the test can see that a missing version field is written as 0 rather than
    // left alone.
    int version = -2;
    // The image is only seven bytes, so the header is read only as far as the image goes: the
    // model field gives 123 and the absent version field gives 0.
    ASSERT_TRUE(image.GetHeaderInfo(modelId, version));
    EXPECT_EQ(modelId, 123);
    EXPECT_EQ(version, 0);
}
} // namespace
