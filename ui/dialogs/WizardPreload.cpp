#include "ui/dialogs/WizardPreload.h"

#include "engine/BuildConfiguration.h"
#include "engine/PortType.h"
#include "engine/PufImage.h"
#include "identity/ResourceIds.h"
#include "import/ReadWholeFile.h"

#include <system_error>

namespace
{
std::unique_ptr<CPufImage> LoadImage()
{
    auto image = std::make_unique<CPufImage>();
    if (!image->Load(IDR_FIRMWARE, RT_FIRMWARE))
        return nullptr;
    return image;
}

template <typename Work> auto Launch(CWizardPreload::Start start, Work work)
{
    if (start == CWizardPreload::Start::NOW)
    {
        try
        {
            return std::async(std::launch::async, work);
        }
        catch (const std::system_error&)
        {
            // No thread to be had: the work runs when asked, as it would have.
        }
    }
    return std::async(std::launch::deferred, work);
}
} // namespace

// The search reads the registry of a whole Windows machine; a USB build,
// which lists no network printers, does without.
std::wstring CWizardPreload::FindDeviceInfo()
{
    return (LoadPortType() & PORT_TYPE_USB_BIT) ? std::wstring() : m_locator.GetDeviceInfoPath();
}

CWizardPreload::CWizardPreload(Start start)
    : m_image(Launch(start, LoadImage)), m_deviceInfoPath(Launch(start, [this] { return FindDeviceInfo(); }))
{
}

// The futures of std::async wait for their thread as they go.
CWizardPreload::~CWizardPreload() = default;

std::unique_ptr<CPufImage> CWizardPreload::TakeImage()
{
    return m_image.get();
}

std::wstring CWizardPreload::TakeDeviceInfoText()
{
    return ReadWholeFile(m_deviceInfoPath.get(), m_locator.GetMachine());
}
