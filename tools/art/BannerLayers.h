#pragma once

#include "tools/art/CoverageImage.h"
#include "tools/art/IndexedBmpWriter.h"

#include <cstdint>

// The banner as the window stores it: a picture on white, a colour layer on
// black and a coverage mask, all 8-bit with 256-entry colour tables.
class CBannerLayers
{
public:
    explicit CBannerLayers(const CCoverageImage& banner);

    const SIndexedPicture& OnWhite() const { return m_onWhite; }
    const SIndexedPicture& Colour() const { return m_colour; }
    const SIndexedPicture& Mask() const { return m_mask; }

    // The window's blend: colour entry and background weighted by the mask byte.
    static std::uint32_t Blend(std::uint32_t colour, std::uint32_t background, int coverage);

private:
    SIndexedPicture m_onWhite;
    SIndexedPicture m_colour;
    SIndexedPicture m_mask;
};
