/*
 * Renders a drawing callback into a premultiplied ARGB image eight times larger on each side, then
 * averages each 8×8 block into one SPixel holding coverage and colour divided back out of the
 * alpha. ToImage packs those pixels into straight-alpha ARGB, rounding and clamping each channel.
 * At and the size getters read what Render filled; a default-constructed image is 0×0.
 */
#include "tools/art/CoverageImage.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace
{
// Eight per side gives 64 samples per pixel, so coverage moves in steps of 1/64.
constexpr int kScale = 8;

int Byte(double value)
{
    return static_cast<int>(std::lround(std::clamp(value, 0.0, 255.0)));
}
} // namespace

CCoverageImage CCoverageImage::Render(int width, int height, const std::function<void(QPainter&)>& draw)
{
    QImage large(width * kScale, height * kScale, QImage::Format_ARGB32_Premultiplied);
    // Starting transparent makes undrawn samples add nothing to the alpha or colour sums.
    large.fill(Qt::transparent);
    {
        // The braces end the painter before the samples are read, so all painting is finished
        // first.
        QPainter painter(&large);
        painter.setRenderHint(QPainter::Antialiasing);
        // Scaling lets draw work in target pixel units while it paints the large image.
        painter.scale(kScale, kScale);
        draw(painter);
    }

    CCoverageImage image;
    image.m_width = width;
    image.m_height = height;
    image.m_pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            double red = 0, green = 0, blue = 0, alpha = 0;
            for (int sy = 0; sy < kScale; ++sy)
            {
                const auto* line = reinterpret_cast<const QRgb*>(large.constScanLine(y * kScale + sy));
                for (int sx = 0; sx < kScale; ++sx)
                {
                    const QRgb sample = line[x * kScale + sx];
                    red += qRed(sample);
                    green += qGreen(sample);
                    blue += qBlue(sample);
                    alpha += qAlpha(sample);
                }
            }
            SPixel& pixel = image.m_pixels[static_cast<std::size_t>(y) * width + x];
            // Coverage is the mean alpha: 32 fully opaque samples out of 64 give an alpha sum of
            // 32 × 255 and a coverage of 0.5.
            pixel.coverage = alpha / (255.0 * kScale * kScale);
            // With no alpha, the colour keeps its default 0 and no division by zero happens.
            if (alpha > 0)
            {
                // Premultiplied sums over the alpha sum give the colour at full strength.
                pixel.red = red * 255.0 / alpha;
                pixel.green = green * 255.0 / alpha;
                pixel.blue = blue * 255.0 / alpha;
            }
        }
    }
    return image;
}

QImage CCoverageImage::ToImage() const
{
    QImage image(m_width, m_height, QImage::Format_ARGB32);
    for (int y = 0; y < m_height; ++y)
    {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < m_width; ++x)
        {
            const SPixel& pixel = At(x, y);
            // Coverage goes back to a byte for the alpha channel.
            line[x] = qRgba(Byte(pixel.red), Byte(pixel.green), Byte(pixel.blue), Byte(pixel.coverage * 255.0));
        }
    }
    return image;
}
