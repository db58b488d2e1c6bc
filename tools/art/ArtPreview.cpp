/*
 * Writes a PNG contact sheet of the art files. It shows the banner composited from its colour and
 * mask layers over three backgrounds, then the white-backed banner, then the four progress frames
 * on two backgrounds, then the icon at several sizes. Each row starts from the running y, so the
 * order of the blocks decides the layout.
 */
#include "tools/art/ArtPreview.h"

#include "tools/art/BannerLayers.h"

#include <QImage>
#include <QPainter>

#include <string>

namespace
{
constexpr int kZoom = 4;
constexpr int kGap = 12;

QImage Load(const std::filesystem::path& path)
{
    return QImage(QString::fromStdString(path.string()));
}

// The window's blend of the colour layer over background, the mask as coverage.
QImage BlendBanner(const QImage& colour, const QImage& mask, QRgb background)
{
    // The output is opaque RGB32; the mask's alpha is spent in the blend, not kept.
    QImage out(colour.size(), QImage::Format_RGB32);
    for (int y = 0; y < colour.height(); ++y)
        for (int x = 0; x < colour.width(); ++x)
        {
            // The colour layer is indexed, so each pixel's palette entry is looked up, and its
            // alpha byte is dropped.
            const std::uint32_t entry = colour.color(colour.pixelIndex(x, y)) & 0xFFFFFFu;
            // The mask's palette index itself is the coverage value, not the colour it maps to.
            const int coverage = mask.pixelIndex(x, y);
            out.setPixel(x, y, 0xFF000000u | CBannerLayers::Blend(entry, background & 0xFFFFFFu, coverage));
        }
    return out;
}

// Draws image at real size and enlarged at (x, y); returns the height used.
int Place(QPainter& painter, const QImage& image, int x, int y)
{
    painter.drawImage(x, y, image);
    // The enlarged copy sits a gap to the right of the real-size one, and only its height is
    // returned, since with kZoom 4 it is the taller.
    painter.drawImage(QRect(x + image.width() + kGap, y, image.width() * kZoom, image.height() * kZoom), image);
    return image.height() * kZoom;
}
} // namespace

bool CArtPreview::Write(const std::filesystem::path& artDir, const std::filesystem::path& previewFile)
{
    const QImage colour = Load(artDir / "bitmap-138.bmp");
    const QImage mask = Load(artDir / "bitmap-139.bmp");
    const QImage onWhite = Load(artDir / "bitmap-137.bmp");
    // Any one of the three banner files missing stops the sheet before anything is drawn.
    if (colour.isNull() || mask.isNull() || onWhite.isNull())
        return false;

    // The backgrounds are light grey, white and a dark slate; the first also fills the whole
    // sheet.
    const QRgb backgrounds[] = {qRgb(0xEF, 0xEF, 0xEF), qRgb(0xFF, 0xFF, 0xFF), qRgb(0x30, 0x34, 0x3A)};
    QImage sheet(1000, 1150, QImage::Format_RGB32);
    sheet.fill(qRgb(0xEF, 0xEF, 0xEF));
    QPainter painter(&sheet);
    int y = kGap;
    for (const QRgb background : backgrounds)
    {
        // Each band starts half a gap above the row and is one gap taller than the enlarged
        // banner, so the bands meet the next row.
        painter.fillRect(0, y - kGap / 2, sheet.width(), colour.height() * kZoom + kGap, background);
        y += Place(painter, BlendBanner(colour, mask, background), kGap, y) + kGap;
    }
    y += Place(painter, onWhite.convertToFormat(QImage::Format_RGB32), kGap, y) + kGap;

    constexpr int kFrameZoom = 3;
    for (const QRgb background : {backgrounds[0], backgrounds[2]})
    {
        painter.fillRect(0, y - kGap / 2, sheet.width(), 48 * kFrameZoom + kGap, background);
        // The four frames are read from icon-140 to icon-143. Real-size copies are 60 pixels
        // apart, and enlarged copies start after them; for example, frame 1's enlarged copy sits
        // at x = 4*60+12+156 = 408.
        for (int frame = 0; frame < 4; ++frame)
        {
            const QImage icon = Load(artDir / ("icon-" + std::to_string(140 + frame) + ".png"));
            painter.drawImage(kGap + frame * (48 + kGap), y, icon);
            painter.drawImage(QRect(4 * (48 + kGap) + kGap + frame * (48 * kFrameZoom + kGap), y, 48 * kFrameZoom,
                                    48 * kFrameZoom),
                              icon);
        }
        y += 48 * kFrameZoom + kGap;
    }

    int x = kGap;
    // The 256 size is shown only at real size, so x advances by 256 for it and by four times the
    // size for the others; for example, 16 advances 64+12.
    for (const int size : {16, 32, 48, 256})
    {
        const QImage icon = Load(artDir / ("icon-128-" + std::to_string(size) + ".png"));
        painter.drawImage(x, y, icon);
        if (size < 256)
            painter.drawImage(QRect(x, y + size + kGap, size * kZoom, size * kZoom), icon);
        x += (size < 256 ? size * kZoom : size) + kGap;
    }
    painter.end();
    // The result is whether the PNG was saved; anything drawn past the sheet's fixed 1000 by 1150
    // pixels falls outside the image.
    return sheet.save(QString::fromStdString(previewFile.string()), "PNG");
}
