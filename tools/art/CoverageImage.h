#pragma once

#include <QImage>

#include <functional>
#include <vector>

class QPainter;

// A picture drawn at eight times its size and averaged down, kept as full
// strength colour plus coverage so edges can be blended onto any background.
class CCoverageImage
{
public:
    struct SPixel
    {
        double red = 0; // 0..255, not multiplied by coverage
        double green = 0;
        double blue = 0;
        double coverage = 0; // 0..1
    };

    // draw paints in target pixel units.
    static CCoverageImage Render(int width, int height, const std::function<void(QPainter&)>& draw);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const SPixel& At(int x, int y) const { return m_pixels[static_cast<std::size_t>(y) * m_width + x]; }

    // 32-bit RGBA with straight alpha.
    QImage ToImage() const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<SPixel> m_pixels;
};
