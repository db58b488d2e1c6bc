/*
 * Reports what installer start-up reads from the current resource module and whether the updater
 * takes the embedded image. Run first prints all six configuration strings, then stops with
 * INCOMPLETE if the series, target version or model names are missing. Otherwise it loads the port
 * type, model ID and version, builds the target model list, loads the image and offers both to the
 * updater, mapping the outcome to an exit code. The helpers load and format text.
 */
#include "tools/inspect/BuildInspector.h"

#include "engine/BuildConfiguration.h"
#include "engine/PortType.h"
#include "engine/PufImage.h"
#include "engine/TargetModelList.h"
#include "engine/Updater.h"
#include "identity/ResourceIds.h"
#include "platform/AnsiCodePage.h"
#include "platform/ResourceModule.h"

#include <memory>
#include <optional>
#include <string>

namespace
{
std::string Narrow(const std::wstring& text)
{
    return CAnsiCodePage::FromWide(text);
}

std::string Version(int version)
{
    return Narrow(FormatVersion(version));
}

std::optional<std::wstring> ShowString(std::FILE* out, unsigned id, const char* role)
{
    const auto text = CResourceModule::Current().LoadString(id);
    if (text)
        std::fprintf(out, "String %u (%s): \"%s\"\n", id, role, Narrow(*text).c_str());
    else
        std::fprintf(out, "String %u (%s): missing\n", id, role);
    // Returns the loaded text as well, so Run can reuse the strings it needs without loading them
    // again.
    return text;
}

const char* PortKind(int portType)
{
    // Any other code is classed by the USB bit alone.
    if (portType == PORT_TYPE_NONE)
        return "not recognised";
    return (portType & PORT_TYPE_USB_BIT) ? "USB" : "network";
}

// Which header values differ from the identity, each with what was expected.
std::string RefusalReason(int imageModelId, int imageVersion, int modelId, int version)
{
    std::string reason;
    if (imageModelId != modelId)
        reason = "model ID " + std::to_string(imageModelId) + ", expected " + std::to_string(modelId);
    if (imageVersion != version)
        reason += (reason.empty() ? "" : "; ") + std::string("version ") + Version(imageVersion) + ", expected " +
                  Version(version);
    // Example: image model ID 7 against an expected 9, with equal versions, gives "model ID 7,
    // expected 9". When both values match, no mismatch explains the refusal, so it is put down to
    // an image already held.
    return reason.empty() ? "the updater already holds an image" : reason;
}
} // namespace

int CBuildInspector::Run(CUpdater& updater, std::FILE* out)
{
    // Every string is printed, even those start-up does not check, so a missing one shows up
    // before Run stops.
    ShowString(out, IDS_FILE_NAME, "file name");
    const auto series = ShowString(out, IDS_SERIES_NAME, "series");
    const auto versionText = ShowString(out, IDS_TARGET_VERSION, "target version");
    const auto names = ShowString(out, IDS_MODEL_NAMES, "supported models");
    ShowString(out, IDS_IMAGE_MODEL_ID, "image model ID");
    ShowString(out, IDS_PORT_KIND, "connection kind");

    /*
     * The same reads, in the same order, as start-up: the three texts must be
     * present, then the port type, the model ID and the target version.
     */
    if (!series || !versionText || !names)
    {
        std::fprintf(out, "Build configuration incomplete: start-up would stop with a fatal error\n");
        return INCOMPLETE;
    }
    const int portType = LoadPortType();
    const int modelId = LoadModelId();
    const int version = VersionFromText(*versionText);
    std::fprintf(out, "Port type code: %d (0x%02X, %s)\n", portType, unsigned(portType), PortKind(portType));
    std::fprintf(out, "Target: model ID %d, version %s\n", modelId, Version(version).c_str());

    auto modelList = std::make_unique<CTargetModelList>(version, modelId, *names);
    auto image = std::make_unique<CPufImage>();
    if (!image->Load(IDR_FIRMWARE, RT_FIRMWARE))
    {
        std::fprintf(out, "Image: cannot be loaded (missing or corrupted) - refused\n");
        return REFUSED;
    }

    // The header values are printed only when GetHeaderInfo reports a valid header.
    int imageModelId = -1;
    int imageVersion = -1;
    const bool hasHeader = image->GetHeaderInfo(imageModelId, imageVersion);
    const std::uint32_t size = image->GetSize();
    // Size and header are taken before the image is handed to the updater; the exit code follows
    // Attach's result.
    const bool accepted = updater.Attach(modelList, image);
    if (!hasHeader)
        std::fprintf(out, "Image: %u bytes, no valid header - refused\n", unsigned(size));
    else if (accepted)
        std::fprintf(out, "Image: %u bytes, model ID %d, version %s - accepted\n", unsigned(size), imageModelId,
                     Version(imageVersion).c_str());
    else
        std::fprintf(out, "Image: %u bytes, model ID %d, version %s - refused: %s\n", unsigned(size), imageModelId,
                     Version(imageVersion).c_str(),
                     RefusalReason(imageModelId, imageVersion, modelId, version).c_str());
    return accepted ? ACCEPTED : REFUSED;
}
