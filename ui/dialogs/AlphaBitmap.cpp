#include "ui/dialogs/AlphaBitmap.h"

#include "ui/resources/ResourceIds.h"
#include "ui/resources/ResourceImages.h"

#include <QColor>

#include <utility>

bool CAlphaBitmap::LoadBitmaps()
{
    m_color = LoadBitmapResource(IDB_BANNER_COLOR);
    if (!m_color.isNull())
    {
        m_alpha = LoadBitmapResource(IDB_BANNER_ALPHA);
        if (!m_alpha.isNull())
            return true;
        m_color = QImage();
    }
    m_blended = QImage();
    return false;
}

bool CAlphaBitmap::SetSources(QImage color, QImage alpha)
{
    m_color = std::move(color);
    m_alpha = std::move(alpha);
    return !m_color.isNull() && !m_alpha.isNull();
}

bool CAlphaBitmap::Blend(std::uint32_t background)
{
    if (m_color.format() != QImage::Format_Indexed8 || m_alpha.format() != QImage::Format_Indexed8 ||
        m_color.size() != m_alpha.size())
        return false;

    const int width = m_color.width();
    const int height = m_color.height();
    QImage result(width, height, QImage::Format_RGB888);
    if (result.isNull())
        return false;

    const QList<QRgb> table = m_color.colorTable();
    const int backRed = int(background & 0xFF);
    const int backGreen = int((background >> 8) & 0xFF);
    const int backBlue = int((background >> 16) & 0xFF);
    const auto mix = [](int picture, int back, int a) { return (picture * a + back * (255 - a)) / 255; };

    for (int y = 0; y < height; ++y)
    {
        const uchar* color = m_color.constScanLine(y);
        const uchar* alpha = m_alpha.constScanLine(y);
        uchar* out = result.scanLine(y);
        for (int x = 0; x < width; ++x)
        {
            const QRgb entry = color[x] < table.size() ? table[color[x]] : qRgb(0, 0, 0);
            const int a = alpha[x];
            *out++ = uchar(mix(qRed(entry), backRed, a));
            *out++ = uchar(mix(qGreen(entry), backGreen, a));
            *out++ = uchar(mix(qBlue(entry), backBlue, a));
        }
    }
    m_blended = std::move(result);
    return true;
}

std::uint32_t CAlphaBitmap::ColorRef(const QColor& color)
{
    return std::uint32_t(color.red()) | (std::uint32_t(color.green()) << 8) | (std::uint32_t(color.blue()) << 16);
}
