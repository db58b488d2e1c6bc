// corvane-inspect: loads the embedded firmware exactly as the installer's
// start-up does and tells whether the updater accepts it.

#include "engine/BuildConfiguration.h"
#include "engine/PortType.h"
#include "engine/PufImage.h"
#include "engine/TargetModelList.h"
#include "engine/Updater.h"
#include "platform/AnsiCodePage.h"
#include "ui/resources/ProgramModule.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace
{
constexpr unsigned FIRMWARE_ID = 220;

std::string Narrow(const std::wstring& text)
{
    return CAnsiCodePage::FromWide(text);
}

std::optional<std::wstring> ShowString(unsigned id, const char* role)
{
    const auto text = CResourceModule::Current().LoadString(id);
    if (text)
        std::printf("String %u (%s): \"%s\"\n", id, role, Narrow(*text).c_str());
    else
        std::printf("String %u (%s): missing\n", id, role);
    return text;
}

const char* PortKind(int portType)
{
    if (portType == PORT_TYPE_NONE)
        return "not recognised";
    return (portType & PORT_TYPE_USB_BIT) ? "USB" : "network";
}
} // namespace

int main()
{
    CResourceModule::SetCurrent(&ProgramModule());

    ShowString(IDS_FILE_NAME, "file name");
    const auto series = ShowString(IDS_SERIES_NAME, "series");
    const auto versionText = ShowString(IDS_TARGET_VERSION, "target version");
    const auto names = ShowString(IDS_MODEL_NAMES, "supported models");
    ShowString(IDS_IMAGE_MODEL_ID, "image model ID");
    ShowString(IDS_PORT_KIND, "connection kind");

    /*
     * The same reads, in the same order, as start-up: the three texts must be
     * present, then the port type, the model ID and the target version.
     */
    if (!series || !versionText || !names)
    {
        std::printf("Build configuration incomplete: start-up would stop with a fatal error\n");
        return 2;
    }
    const int portType = LoadPortType();
    const int modelId = LoadModelId();
    const int version = VersionFromText(*versionText);
    std::printf("Port type code: %d (0x%02X, %s)\n", portType, unsigned(portType), PortKind(portType));
    std::printf("Target: model ID %d, version %s\n", modelId, Narrow(FormatVersion(version)).c_str());

    auto modelList = std::make_unique<CTargetModelList>(version, modelId, *names);
    auto image = std::make_unique<CPufImage>();
    if (!image->Load(FIRMWARE_ID, L"FIRMWARE"))
    {
        std::printf("Image: cannot be loaded (missing or corrupted) - refused\n");
        return 1;
    }

    int imageModelId = -1;
    int imageVersion = -1;
    const bool hasHeader = image->GetHeaderInfo(imageModelId, imageVersion);
    const std::uint32_t size = image->GetSize();
    const bool accepted = CUpdater::Instance().Attach(modelList, image);
    if (hasHeader)
        std::printf("Image: %u bytes, model ID %d, version %s - %s\n", unsigned(size), imageModelId,
                    Narrow(FormatVersion(imageVersion)).c_str(), accepted ? "accepted" : "refused");
    else
        std::printf("Image: %u bytes, no valid header - refused\n", unsigned(size));
    return accepted ? 0 : 1;
}
