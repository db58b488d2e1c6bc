#pragma once

#include "engine/TargetModelList.h"
#include "engine/Updater.h"

#include <memory>
#include <optional>
#include <string>

// What this build installs, read once from the program's resources as the
// wizard's start-up reads it, and an updater of its own for every printer:
// CUpdater::Instance() is one per process, the printers here are many.
class CInstallerIdentity
{
public:
    // Reads the build strings and checks that the updater accepts the image.
    // On false, messageId names the start-up message that says why.
    bool Load(unsigned& messageId);

    // A new updater holding its own model list and decoded image; null if
    // the image cannot be decoded or is refused (it was accepted in Load).
    std::unique_ptr<CUpdater> MakeUpdater() const;

    int GetPortType() const { return m_portType; }
    const CTargetModelList& GetModelList() const { return *m_modelList; }
    const std::wstring& GetTargetVersionText() const { return m_targetVersionText; }
    std::uint32_t GetImageSize() const { return m_imageSize; }

private:
    std::unique_ptr<CTargetModelList> MakeModelList() const;

    std::wstring m_targetVersionText;
    std::wstring m_modelNames;
    int m_modelId = -1;
    int m_portType = 0;
    std::uint32_t m_imageSize = 0;
    std::unique_ptr<CTargetModelList> m_modelList;
};
