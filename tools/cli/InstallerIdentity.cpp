/*
 * Reads the build's strings from the current resource module, derives the model list from them,
 * and proves the firmware image loads and is accepted by building one throwaway updater, keeping
 * only the image size; Load must run first, since MakeModelList uses the version text, model ID
 * and names it stores.
 */
#include "tools/cli/InstallerIdentity.h"

#include "engine/BuildConfiguration.h"
#include "engine/PufImage.h"
#include "platform/ResourceModule.h"
#include "identity/ResourceIds.h"

bool CInstallerIdentity::Load(unsigned& messageId)
{
    const CResourceModule& module = CResourceModule::Current();
    const auto series = module.LoadString(IDS_SERIES_NAME);
    const auto targetVersion = module.LoadString(IDS_TARGET_VERSION);
    const auto modelNames = module.LoadString(IDS_MODEL_NAMES);
    // The series name is only required to be present; its text is not kept.
    if (!series || !targetVersion || !modelNames)
    {
        messageId = IDS_FATAL_ERROR;
        return false;
    }
    m_targetVersionText = *targetVersion;
    m_modelNames = *modelNames;
    m_modelId = LoadModelId();
    m_portType = LoadPortType();
    m_modelList = MakeModelList();

    // Each MakeUpdater call builds a fresh model list and image, so this check costs a full
    // decode.
    const std::unique_ptr<CUpdater> updater = MakeUpdater();
    if (!updater)
    {
        messageId = IDS_FIRMWARE_CORRUPTED;
        return false;
    }
    m_imageSize = updater->GetImage()->GetSize();
    return true;
}

std::unique_ptr<CTargetModelList> CInstallerIdentity::MakeModelList() const
{
    return std::make_unique<CTargetModelList>(VersionFromText(m_targetVersionText), m_modelId, m_modelNames);
}

std::unique_ptr<CUpdater> CInstallerIdentity::MakeUpdater() const
{
    auto modelList = MakeModelList();
    auto image = std::make_unique<CPufImage>();
    if (!image->Load(IDR_FIRMWARE, RT_FIRMWARE))
        return nullptr;
    auto updater = std::make_unique<CUpdater>();
    if (!updater->Attach(modelList, image))
        return nullptr;
    return updater;
}
