#pragma once

#include "tools/art/CoverageImage.h"

// Draws each picture of the installer at its real size, or at scale times
// it for screens with more pixels to the point.
class CArtRenderer
{
public:
    static constexpr int kBannerWidth = 144;
    static constexpr int kBannerHeight = 29;
    static constexpr int kFrameSize = 48;
    static constexpr int kFrameCount = 4;

    static CCoverageImage Banner(int scale = 1);
    static CCoverageImage AppIcon(int size);
    // Frames turn the arrows 30 degrees each; three arrows repeat every 120,
    // so four frames make one seamless cycle.
    static CCoverageImage ProgressFrame(int index, int scale = 1);
};
