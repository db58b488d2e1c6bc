/*
 * Turns one coverage image of the banner into three 8-bit palette pictures: the logo already
 * blended onto white, its full-strength colours on black, and a grey mask of coverage bytes. The
 * first two go through Quantise, which feeds every pixel's colour and weight into a
 * CPaletteQuantiser, keeps index 0 for the background and maps each weighted pixel to its nearest
 * entry. The mask needs no quantising, because its palette is the 256 greys and each pixel's index
 * is its own coverage byte. Blend repeats the arithmetic that joins the colour layer and the mask
 * over a background.
 */
#include "tools/art/BannerLayers.h"

#include "tools/art/PaletteQuantiser.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;

std::uint32_t Rgb(double red, double green, double blue)
{
    // Each channel is clamped to 0..255 and rounded before it is packed as 0xRRGGBB.
    const auto byte = [](double value) { return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0, 255.0))); };
    return byte(red) << 16 | byte(green) << 8 | byte(blue);
}

int CoverageByte(const CCoverageImage::SPixel& pixel)
{
    // Both quantised layers and the mask use this rounding, so they agree on each pixel's coverage
    // byte; for example, 0.5 gives lround(127.5) = 128.
    return static_cast<int>(std::lround(pixel.coverage * 255.0));
}

SIndexedPicture EmptyPicture(const CCoverageImage& banner)
{
    SIndexedPicture picture;
    picture.width = banner.Width();
    picture.height = banner.Height();
    // Every pixel starts at index 0, the background, so pixels of weight 0 never need writing
    // later.
    picture.pixels.assign(static_cast<std::size_t>(picture.width) * picture.height, 0);
    return picture;
}

/*
 * Index 0 is the background; the logo's pixels share the other 255 entries.
 * colourOf gives a pixel's colour and weight, or a weight of 0 for background.
 */
SIndexedPicture Quantise(const CCoverageImage& banner, std::uint32_t background,
                         const std::function<std::pair<std::uint32_t, double>(const CCoverageImage::SPixel&)>& colourOf)
{
    CPaletteQuantiser quantiser;
    for (int y = 0; y < banner.Height(); ++y)
        for (int x = 0; x < banner.Width(); ++x)
        {
            // colourOf runs again in the second pass, so it must give the same answer both times
            // for the mapping to match the colours the palette was built from.
            const auto [rgb, weight] = colourOf(banner.At(x, y));
            quantiser.Add(rgb, weight);
        }
    // Asking for 255 leaves index 0 free; with fewer distinct colours, the palette entries after
    // them keep their value-initialised 0.
    const std::vector<std::uint32_t> entries = quantiser.Build(255);

    SIndexedPicture picture = EmptyPicture(banner);
    picture.palette[0] = background;
    std::copy(entries.begin(), entries.end(), picture.palette.begin() + 1);
    for (int y = 0; y < banner.Height(); ++y)
        for (int x = 0; x < banner.Width(); ++x)
        {
            const auto [rgb, weight] = colourOf(banner.At(x, y));
            // Pixels of weight 0 keep index 0.
            if (weight > 0)
                picture.pixels[static_cast<std::size_t>(y) * picture.width + x] =
                    static_cast<std::uint8_t>(1 + CPaletteQuantiser::Nearest(entries, rgb));
        }
    return picture;
}
} // namespace

CBannerLayers::CBannerLayers(const CCoverageImage& banner)
{
    // Each pixel is laid over white using its rounded coverage byte, e.g. red 200 at byte 128
    // gives 200 × 0.502 + 255 × 0.498 ≈ 227. A result of pure white counts as background with
    // weight 0; every other colour weighs 1.
    m_onWhite = Quantise(banner, kWhite, [](const CCoverageImage::SPixel& pixel) {
        const double a = CoverageByte(pixel) / 255.0;
        const std::uint32_t rgb = Rgb(pixel.red * a + 255 * (1 - a), pixel.green * a + 255 * (1 - a),
                                      pixel.blue * a + 255 * (1 - a));
        return std::pair{rgb, rgb == kWhite ? 0.0 : 1.0};
    });

    // Colours stay at full strength and are weighted by coverage, so faint edge pixels pull the
    // palette less than solid ones; uncovered pixels weigh 0 and stay on black index 0.
    m_colour = Quantise(banner, kBlack, [](const CCoverageImage::SPixel& pixel) {
        const int coverage = CoverageByte(pixel);
        return std::pair{Rgb(pixel.red, pixel.green, pixel.blue), coverage / 255.0};
    });

    m_mask = EmptyPicture(banner);
    // A grey ramp: entry level holds level × 0x010101, so entry 128 is 0x808080.
    for (int level = 0; level < 256; ++level)
        m_mask.palette[level] = static_cast<std::uint32_t>(level) * 0x010101u;
    // The index equals the coverage byte, so each mask pixel is also its own blend weight.
    for (int y = 0; y < banner.Height(); ++y)
        for (int x = 0; x < banner.Width(); ++x)
            m_mask.pixels[static_cast<std::size_t>(y) * m_mask.width + x] =
                static_cast<std::uint8_t>(CoverageByte(banner.At(x, y)));
}

// Shifts 16, 8 and 0 walk red, green and blue. Integer division truncates: colour 200 over
// background 255 at coverage 128 gives (25600 + 32385) / 255 = 227.
std::uint32_t CBannerLayers::Blend(std::uint32_t colour, std::uint32_t background, int coverage)
{
    std::uint32_t result = 0;
    for (int shift = 16; shift >= 0; shift -= 8)
    {
        const std::uint32_t c = (colour >> shift) & 0xFFu;
        const std::uint32_t b = (background >> shift) & 0xFFu;
        const auto a = static_cast<std::uint32_t>(coverage);
        result |= ((c * a + b * (255 - a)) / 255) << shift;
    }
    return result;
}
