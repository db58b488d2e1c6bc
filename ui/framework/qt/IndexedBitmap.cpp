/*
 * Copies an 8-bit indexed bitmap resource into a palette of colours with alpha cleared and one
 * index byte per pixel; a failed load or any other format returns a default-constructed bitmap.
 */
#include "ui/framework/IndexedBitmap.h"

#include "ui/resources/ResourceImages.h"

#include <QImage>

CIndexedBitmap CIndexedBitmap::Load(unsigned id, int scale)
{
    const QImage image = LoadBitmapResource(id, scale);
    CIndexedBitmap bitmap;
    if (image.isNull() || image.format() != QImage::Format_Indexed8)
        return bitmap;
    bitmap.width = image.width();
    bitmap.height = image.height();
    for (QRgb entry : image.colorTable())
        bitmap.palette.push_back(entry & 0x00FFFFFFu);
    bitmap.indices.reserve(std::size_t(bitmap.width) * std::size_t(bitmap.height));
    for (int y = 0; y < bitmap.height; ++y)
    {
        const uchar* line = image.constScanLine(y);
        // Only width bytes per row are copied, since QImage pads each scanline to 32 bits.
        bitmap.indices.insert(bitmap.indices.end(), line, line + bitmap.width);
    }
    return bitmap;
}
