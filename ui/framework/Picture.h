#pragma once

#include "ui/framework/Control.h"
#include "ui/framework/IconHandle.h"
#include "ui/framework/PixelBuffer.h"

#include <vector>

// A picture or icon control, sized to what it shows.
class CPicture : public CControl
{
public:
    virtual void SetBitmap(const CPixelBuffer& picture) = 0;
    virtual void SetIcon(const CIconHandle& icon) = 0;
    // Shows the frames in turn, one per period, drawn by the backend while
    // the dialog's own code is busy (a printer call); StopAnimation shows the
    // icon set last again.
    virtual void Animate(const std::vector<CIconHandle>& frames, unsigned periodMilliseconds) = 0;
    virtual void StopAnimation() = 0;
};
