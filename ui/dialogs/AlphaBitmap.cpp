/*
 * Builds the banner from two indexed bitmaps: a colour picture and a coverage mask, either loaded
 * or supplied by the caller. Blend mixes each pixel with a background colour into a pixel buffer.
 * A failed load clears that buffer.
 */
#include "ui/dialogs/AlphaBitmap.h"

#include "identity/ResourceIds.h"

#include <utility>

bool CAlphaBitmap::LoadBitmaps(int scale)
{
    m_scale = scale;
    m_color = CIndexedBitmap::Load(IDB_BANNER_COLOR, scale);
    if (!m_color.IsNull())
    {
        m_alpha = CIndexedBitmap::Load(IDB_BANNER_ALPHA, scale);
        if (!m_alpha.IsNull())
            return true;
        // A colour bitmap without its mask is dropped, so a failed load leaves both sources null.
        m_color = CIndexedBitmap();
    }
    m_blended = CPixelBuffer();
    return false;
}

bool CAlphaBitmap::SetSources(CIndexedBitmap color, CIndexedBitmap alpha)
{
    m_scale = 1;
    m_color = std::move(color);
    m_alpha = std::move(alpha);
    return !m_color.IsNull() && !m_alpha.IsNull();
}

bool CAlphaBitmap::Blend(std::uint32_t background)
{
    const std::size_t count = std::size_t(m_color.width) * std::size_t(m_color.height);
    if (m_color.IsNull() || m_color.width != m_alpha.width || m_color.height != m_alpha.height ||
        m_color.indices.size() != count || m_alpha.indices.size() != count)
        return false;

    const int backRed = int(background & 0xFF);
    const int backGreen = int((background >> 8) & 0xFF);
    const int backBlue = int((background >> 16) & 0xFF);
    // Coverage a runs from 0 (all background) to 255 (all picture). For example, picture 200, back
    // 100 and a 128 give (25600 + 12700) / 255 = 150.
    const auto mix = [](int picture, int back, int a) { return std::uint32_t((picture * a + back * (255 - a)) / 255); };

    CPixelBuffer result;
    result.width = m_color.width;
    result.height = m_color.height;
    result.scale = m_scale;
    result.pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint8_t index = m_color.indices[i];
        // An index beyond the palette counts as black. Palette entries and results keep red in
        // bits 16-23, the reverse of the layout of background.
        const std::uint32_t entry = index < m_color.palette.size() ? m_color.palette[index] : 0;
        const int a = m_alpha.indices[i];
        result.pixels[i] = (mix(int((entry >> 16) & 0xFF), backRed, a) << 16) |
                           (mix(int((entry >> 8) & 0xFF), backGreen, a) << 8) | mix(int(entry & 0xFF), backBlue, a);
    }
    m_blended = std::move(result);
    return true;
}
