/*
 * Checks the art files read from the directory given at build time: banner bitmap headers, storage
 * and size at 1x and 2x; that the colour layer blended through the grey mask on white reproduces
 * the white banner; that icons are square with both clear and opaque pixels; that progress frames
 * differ only above the device box; that each 2x picture averages down to its 1x one; and that the
 * desktop entry has the expected keys and passes desktop-file-validate where that tool is
 * installed. Header fields are read from raw bytes and pixels through QImage.
 */
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path kArtDir = CORVANE_ART_DIR;

// Banner size in pixels at scale 1; the 2x files double both sides.
constexpr int kBannerWidth = 144;
constexpr int kBannerHeight = 29;
// BMP compression field values: 0 is uncompressed RGB storage, 1 is RLE8.
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;

// A missing file gives an empty vector, which the size assertion in the tests then catches.
std::vector<std::uint8_t> ReadBytes(const std::string& name)
{
    std::ifstream in(kArtDir / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

QImage Load(const std::string& name)
{
    return QImage(QString::fromStdString((kArtDir / name).string()));
}

// The fields of the file and information headers the window relies on.
struct SBmpHeader
{
    std::uint32_t fileSize = 0;
    std::uint32_t pixelOffset = 0;
    std::uint32_t infoSize = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0;
    std::uint32_t coloursUsed = 0;
    std::vector<std::uint32_t> colourTable; // 0xRRGGBB
};

// Little-endian: bytes are taken from the highest address down, so 28 00 00 00 gives 40; at()
// throws on reads past the end.
std::uint32_t Field(const std::vector<std::uint8_t>& bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | bytes.at(at + static_cast<std::size_t>(i));
    return value;
}

// Offsets follow the 14-byte BMP file header and the info header that comes after it.
SBmpHeader ReadBmpHeader(const std::vector<std::uint8_t>& bytes)
{
    SBmpHeader header;
    header.fileSize = Field(bytes, 2, 4);
    header.pixelOffset = Field(bytes, 10, 4);
    header.infoSize = Field(bytes, 14, 4);
    header.width = static_cast<std::int32_t>(Field(bytes, 18, 4));
    header.height = static_cast<std::int32_t>(Field(bytes, 22, 4));
    header.planes = static_cast<std::uint16_t>(Field(bytes, 26, 2));
    header.bitsPerPixel = static_cast<std::uint16_t>(Field(bytes, 28, 2));
    header.compression = Field(bytes, 30, 4);
    header.imageSize = Field(bytes, 34, 4);
    header.coloursUsed = Field(bytes, 46, 4);
    // The colour table runs from the end of the info header to the pixel data, four bytes per
    // entry stored blue, green, red, reserved; reading three of them little-endian gives 0xRRGGBB.
    // A 40-byte header with pixels at 1078 yields 256 entries.
    for (std::size_t at = 14 + header.infoSize; at + 4 <= header.pixelOffset; at += 4)
        header.colourTable.push_back(Field(bytes, at, 3));
    return header;
}

struct SBannerCase
{
    const char* name;
    std::uint32_t compression;
    int scale;
};

// Lets gtest print the file name rather than the struct's bytes.
void PrintTo(const SBannerCase& bannerCase, std::ostream* out)
{
    *out << bannerCase.name;
}

class BannerBitmap : public testing::TestWithParam<SBannerCase>
{
};

// The window's blend of one channel.
int Blend(int colour, int background, int coverage)
{
    // Coverage 255 gives the colour and 0 the background; colour 100 on 255 at coverage 128 gives
    // (12800 + 32385) / 255 = 177.
    return (colour * coverage + background * (255 - coverage)) / 255;
}

int Channel(QRgb rgb, int shift)
{
    // Shifts 0, 8 and 16 pick blue, green and red of a QRgb; 24 picks alpha.
    return static_cast<int>((rgb >> shift) & 0xFFu);
}
} // namespace

TEST_P(BannerBitmap, HasTheStorageTheWindowLoads)
{
    const std::vector<std::uint8_t> bytes = ReadBytes(GetParam().name);
    ASSERT_GT(bytes.size(), 54u);
    ASSERT_EQ(bytes[0], 'B');
    ASSERT_EQ(bytes[1], 'M');
    const SBmpHeader header = ReadBmpHeader(bytes);
    // Declared sizes must match the bytes on disk; imageSize is compared with the length of the
    // pixel data, which holds for RLE8 too.
    EXPECT_EQ(header.fileSize, bytes.size());
    EXPECT_EQ(header.infoSize, 40u);
    const int scale = GetParam().scale;
    EXPECT_EQ(header.width, kBannerWidth * scale);
    EXPECT_EQ(header.height, kBannerHeight * scale); // positive: bottom-up like the blended result
    EXPECT_EQ(header.planes, 1);
    EXPECT_EQ(header.bitsPerPixel, 8);
    EXPECT_EQ(header.compression, GetParam().compression);
    EXPECT_EQ(header.imageSize, bytes.size() - header.pixelOffset);
    // For 8 bits per pixel both 0 and 256 mean a full table.
    EXPECT_TRUE(header.coloursUsed == 0 || header.coloursUsed == 256);
    EXPECT_EQ(header.colourTable.size(), 256u);

    const QImage image = Load(GetParam().name);
    ASSERT_FALSE(image.isNull());
    // Qt must keep the palette rather than expand to RGB, because the mask's indices are read as
    // coverage.
    EXPECT_EQ(image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(image.size(), QSize(kBannerWidth, kBannerHeight) * scale);
}

INSTANTIATE_TEST_SUITE_P(Files, BannerBitmap,
                         testing::Values(SBannerCase{"bitmap-137.bmp", kRle8, 1}, SBannerCase{"bitmap-138.bmp", kRle8, 1},
                                         SBannerCase{"bitmap-139.bmp", kRgb, 1},
                                         SBannerCase{"bitmap-137@2x.bmp", kRle8, 2},
                                         SBannerCase{"bitmap-138@2x.bmp", kRle8, 2},
                                         SBannerCase{"bitmap-139@2x.bmp", kRgb, 2}),
                         [](const auto& info) {
                             return std::string(info.param.name).substr(7, 3) +
                                    (info.param.scale == 1 ? "" : "_" + std::to_string(info.param.scale) + "x");
                         });

// The banner's layers come at each scale; the window blends either set alike.
class BannerAtScale : public testing::TestWithParam<const char*>
{
protected:
    static std::string Layer(int id) { return "bitmap-" + std::to_string(id) + GetParam() + ".bmp"; }
};

INSTANTIATE_TEST_SUITE_P(Scales, BannerAtScale, testing::Values("", "@2x"),
                         [](const auto& info) { return std::string(*info.param ? "2x" : "1x"); });

TEST_P(BannerAtScale, GreyTableMakesEachMaskByteItsCoverage)
{
    const SBmpHeader header = ReadBmpHeader(ReadBytes(Layer(139)));
    ASSERT_EQ(header.colourTable.size(), 256u);
    // Entry n must be the grey n, n, n, so a mask pixel's index can be used directly as its
    // coverage from 0 to 255.
    for (std::uint32_t level = 0; level < 256; ++level)
        EXPECT_EQ(header.colourTable[level], level * 0x010101u) << "entry " << level;
}

TEST_P(BannerAtScale, MaskHasSoftEdgesAndSolidShapes)
{
    const QImage mask = Load(Layer(139));
    ASSERT_FALSE(mask.isNull());
    std::map<int, int> counts;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            ++counts[mask.pixelIndex(x, y)];
    // Fully clear and fully covered pixels must both occur, and more than 16 distinct levels count
    // as antialiased.
    EXPECT_GT(counts[0], 0);
    EXPECT_GT(counts[255], 0);
    EXPECT_GT(static_cast<int>(counts.size()), 16) << "edges are not antialiased";
}

TEST_P(BannerAtScale, ColourLayerIsBlackWhereNothingIsCovered)
{
    const QImage colour = Load(Layer(138));
    const QImage mask = Load(Layer(139));
    ASSERT_EQ(colour.size(), mask.size());
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
        {
            // Coverage 0 hides the colour in the blend, yet the layer must be black there; only
            // RGB is compared.
            if (mask.pixelIndex(x, y) == 0)
            {
                ASSERT_EQ(colour.pixel(x, y) & 0xFFFFFFu, 0u) << "at " << x << ", " << y;
            }
        }
}

// The colour layer at full strength, blended through the mask, must give the
// same picture as the banner on white; faded edge colours would show as a
// dark fringe here, a shifted or flipped layer as a double image.
TEST_P(BannerAtScale, BlendOnWhiteMatchesTheWhiteBanner)
{
    // Each channel is blended over white (255) and compared with the white banner; the worst
    // difference over all pixels may be at most 12.
    constexpr int kQuantisationTolerance = 12;
    const QImage colour = Load(Layer(138));
    const QImage mask = Load(Layer(139));
    const QImage onWhite = Load(Layer(137));
    ASSERT_EQ(colour.size(), onWhite.size());
    ASSERT_EQ(mask.size(), onWhite.size());
    int worst = 0;
    for (int y = 0; y < onWhite.height(); ++y)
        for (int x = 0; x < onWhite.width(); ++x)
        {
            // An index, not a colour: the grey table makes the index the coverage.
            const int coverage = mask.pixelIndex(x, y);
            for (const int shift : {0, 8, 16})
            {
                const int blended = Blend(Channel(colour.pixel(x, y), shift), 255, coverage);
                worst = std::max(worst, std::abs(blended - Channel(onWhite.pixel(x, y), shift)));
            }
        }
    EXPECT_LE(worst, kQuantisationTolerance);
}

TEST_P(BannerAtScale, WhiteBannerHasAWhiteBackground)
{
    const QImage onWhite = Load(Layer(137));
    // Only the four corner pixels are checked, RGB only.
    const int right = onWhite.width() - 1;
    const int bottom = onWhite.height() - 1;
    for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)})
        EXPECT_EQ(onWhite.pixel(corner) & 0xFFFFFFu, 0xFFFFFFu);
}

struct SIconCase
{
    const char* name;
    int size;
};

void PrintTo(const SIconCase& iconCase, std::ostream* out)
{
    *out << iconCase.name;
}

class IconFile : public testing::TestWithParam<SIconCase>
{
};

TEST_P(IconFile, IsRgbaWithTransparentAndOpaqueParts)
{
    const QImage icon = Load(GetParam().name);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(GetParam().size, GetParam().size));
    ASSERT_TRUE(icon.hasAlphaChannel());
    // Converted so that qAlpha reads real alpha whatever format the file loaded as.
    const QImage argb = icon.convertToFormat(QImage::Format_ARGB32);
    int transparent = 0, opaque = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
        {
            const int alpha = qAlpha(argb.pixel(x, y));
            // Any alpha below 255 counts as transparent, so soft edges pass as long as some pixel
            // is fully opaque.
            transparent += alpha < 255;
            opaque += alpha == 255;
        }
    EXPECT_GT(transparent, 0);
    EXPECT_GT(opaque, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, IconFile,
                         testing::Values(SIconCase{"icon-128-16.png", 16}, SIconCase{"icon-128-32.png", 32},
                                         SIconCase{"icon-128-48.png", 48}, SIconCase{"icon-128-64.png", 64},
                                         SIconCase{"icon-128-96.png", 96}, SIconCase{"icon-128-256.png", 256},
                                         SIconCase{"icon-140.png", 48}, SIconCase{"icon-141.png", 48},
                                         SIconCase{"icon-142.png", 48}, SIconCase{"icon-143.png", 48},
                                         SIconCase{"icon-140@2x.png", 96}, SIconCase{"icon-141@2x.png", 96},
                                         SIconCase{"icon-142@2x.png", 96}, SIconCase{"icon-143@2x.png", 96}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             name = name.substr(5, name.size() - 9);
                             std::replace(name.begin(), name.end(), '-', '_');
                             std::replace(name.begin(), name.end(), '@', '_');
                             return name;
                         });

class ProgressFrames : public testing::TestWithParam<int>
{
};

INSTANTIATE_TEST_SUITE_P(Scales, ProgressFrames, testing::Values(1, 2),
                         [](const auto& info) { return std::to_string(info.param) + "x"; });

// Only the arrows turn: each frame differs from the others in its upper half
// and the device box below stays put.
TEST_P(ProgressFrames, ArrowsMoveAndTheDeviceStays)
{
    const int scale = GetParam();
    const std::string suffix = scale == 1 ? "" : "@" + std::to_string(scale) + "x";
    std::vector<QImage> frames;
    for (int id = 140; id <= 143; ++id)
        frames.push_back(Load("icon-" + std::to_string(id) + suffix + ".png").convertToFormat(QImage::Format_ARGB32));
    // Frames are 48 pixels square at 1x; rows from 28 down hold the device box, the rows above
    // hold the arrows, and both scale together.
    const int side = 48 * scale;
    const int deviceTop = 28 * scale;
    for (std::size_t a = 0; a < frames.size(); ++a)
        for (std::size_t b = a + 1; b < frames.size(); ++b)
        {
            // All six pairs of the four frames are compared, so no two frames may share the same
            // upper half.
            EXPECT_NE(frames[a].copy(0, 0, side, deviceTop), frames[b].copy(0, 0, side, deviceTop))
                << "frames " << a << " and " << b;
            EXPECT_EQ(frames[a].copy(0, deviceTop, side, side - deviceTop),
                      frames[b].copy(0, deviceTop, side, side - deviceTop))
                << "frames " << a << " and " << b;
        }
}

struct SDoubleCase
{
    const char* single;
    const char* twice;
};

void PrintTo(const SDoubleCase& doubleCase, std::ostream* out)
{
    *out << doubleCase.twice;
}

class DoubleSizePicture : public testing::TestWithParam<SDoubleCase>
{
};

// Each 2x2 block of the large picture, averaged, gives the pixel of the small
// one: the same drawing with twice the detail, not moved, cropped or redrawn
// at another scale. Premultiplied, so colour under nearly clear pixels counts
// for little.
TEST_P(DoubleSizePicture, AveragesDownToTheSinglePicture)
{
    constexpr int kSamplingTolerance = 8;
    const QImage single = Load(GetParam().single).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage twice = Load(GetParam().twice).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(single.isNull());
    // Exactly double, so every single pixel has a full 2x2 block.
    ASSERT_EQ(twice.size(), single.size() * 2);
    int worst = 0;
    QPoint worstAt;
    for (int y = 0; y < single.height(); ++y)
        for (int x = 0; x < single.width(); ++x)
            for (const int shift : {0, 8, 16, 24})
            {
                int sum = 0;
                for (const QPoint corner : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)})
                    sum += Channel(twice.pixel(QPoint(2 * x, 2 * y) + corner), shift);
                // Adding 2 before dividing rounds to nearest: a sum of 3 gives 1, not 0.
                const int difference = std::abs((sum + 2) / 4 - Channel(single.pixel(x, y), shift));
                if (difference > worst)
                {
                    worst = difference;
                    worstAt = QPoint(x, y);
                }
            }
    EXPECT_LE(worst, kSamplingTolerance) << "at " << worstAt.x() << ", " << worstAt.y();
}

INSTANTIATE_TEST_SUITE_P(Files, DoubleSizePicture,
                         testing::Values(SDoubleCase{"icon-140.png", "icon-140@2x.png"},
                                         SDoubleCase{"icon-141.png", "icon-141@2x.png"},
                                         SDoubleCase{"icon-142.png", "icon-142@2x.png"},
                                         SDoubleCase{"icon-143.png", "icon-143@2x.png"},
                                         SDoubleCase{"icon-128-48.png", "icon-128-96.png"},
                                         SDoubleCase{"bitmap-137.bmp", "bitmap-137@2x.bmp"},
                                         SDoubleCase{"bitmap-139.bmp", "bitmap-139@2x.bmp"}),
                         [](const auto& info) {
                             std::string name = info.param.single;
                             // The file's stem with '-' as '_': icon-128-48.png gives icon_128_48.
                             name = name.substr(0, name.find('.'));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(DesktopEntry, LaunchesTheInstallerWithItsIcon)
{
    const std::vector<std::uint8_t> bytes = ReadBytes("corvane.desktop");
    const std::string text(bytes.begin(), bytes.end());
    // rfind from position 0 matches only at the very start, so the file must begin with this group
    // header.
    ASSERT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
    std::map<std::string, std::string> keys;
    std::size_t at = 0;
    // Splits on newlines, and a last line without one runs to the end; lines without '=' are
    // skipped and a repeated key keeps its last value.
    while (at < text.size())
    {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos)
            keys[line.substr(0, equals)] = line.substr(equals + 1);
        at = end == std::string::npos ? text.size() : end + 1;
    }
    EXPECT_EQ(keys["Type"], "Application");
    EXPECT_EQ(keys["Name"], "Veltris Firmware Installer");
    EXPECT_FALSE(keys["Comment"].empty());
    EXPECT_EQ(keys["Exec"], "corvane");
    EXPECT_EQ(keys["Icon"], "corvane");
    EXPECT_EQ(keys["Terminal"], "false");
    // One main category, or menus may list the entry twice.
    EXPECT_EQ(keys["Categories"], "System;");
}

TEST(DesktopEntry, PassesTheValidatorWhereInstalled)
{
    // Runs through the shell, where command -v finds the tool on PATH; a nonzero status means it
    // is absent and the test is skipped.
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "desktop-file-validate is not installed";
    // The validator exits 0 on warnings too: whatever it says is a finding.
    const std::string command = "desktop-file-validate '" + (kArtDir / "corvane.desktop").string() + "' 2>&1";
    // With 2>&1 in the command, stderr is collected along with stdout.
    std::FILE* validator = ::popen(command.c_str(), "r");
    ASSERT_NE(validator, nullptr);
    std::string said;
    char piece[256];
    while (std::fgets(piece, sizeof piece, validator))
        said += piece;
    // pclose returns the command's wait status, which is 0 only on a clean exit; the output is
    // attached to show why.
    EXPECT_EQ(::pclose(validator), 0) << said;
    EXPECT_EQ(said, "");
}
