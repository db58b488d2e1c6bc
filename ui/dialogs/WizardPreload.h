#pragma once

#include "import/DeviceInfoLocator.h"

#include <future>
#include <memory>
#include <string>

class CPufImage;

// The wizard's start-up work that needs no window: the firmware image and
// the search for the device list. Started before the toolkit, on threads of
// their own, they run beside the toolkit's start-up; made by the wizard
// itself, each runs when the wizard asks for it. Either way the wizard asks
// in the same order and sees the same results, failures included.
class CWizardPreload
{
public:
    enum class Start
    {
        NOW,
        WHEN_ASKED,
    };

    // Reads from the environment what the loads need, here and now: the
    // toolkit may change the environment while it starts, and the threads
    // never read it. The current resource module must stay as it is while
    // the loads run.
    explicit CWizardPreload(Start start);
    // Waits for whatever still runs.
    ~CWizardPreload();
    CWizardPreload(const CWizardPreload&) = delete;
    CWizardPreload& operator=(const CWizardPreload&) = delete;

    // The decoded firmware; null when it is missing or does not decode.
    // Throws std::bad_alloc when memory ran out. Once only.
    std::unique_ptr<CPufImage> TakeImage();
    // The device list as ReadWholeFile gives it: read on the caller's thread,
    // as its text follows the user's locale. Empty for a USB build. Once only.
    std::wstring TakeDeviceInfoText();

private:
    std::wstring FindDeviceInfo();

    CDeviceInfoLocator m_locator;
    std::future<std::unique_ptr<CPufImage>> m_image;
    std::future<std::wstring> m_deviceInfoPath;
};
