#include "import/DeviceInfoLocator.h"

#include "platform/wine/WinePath.h"
#include "platform/wine/WineRegistry.h"

#include <array>
#include <string_view>
#include <utility>

namespace
{
struct RegistryLocation
{
    CWineRegistry::Root root;
    std::wstring_view subKey;
};

constexpr std::wstring_view INSTALL_PATH_VALUE = L"InstallPath";

constexpr std::array REGISTRY_LOCATIONS{
    RegistryLocation{CWineRegistry::Root::LOCAL_MACHINE, L"SOFTWARE\\Veltris\\Loomdeck\\1.0\\Installer"},
    RegistryLocation{CWineRegistry::Root::USERS, L".DEFAULT\\SOFTWARE\\Veltris\\Loomdeck\\1.0\\Installer"},
};

constexpr std::array<std::wstring_view, 2> DEVICE_INFO_CANDIDATES{
    L"Loomdeck\\Device\\DeviceInfo.xml",
    L"Loomdeck 1.0\\Device\\DeviceInfo.xml",
};
}

CDeviceInfoLocator::CDeviceInfoLocator() : m_prefix(CWinePrefix::FromEnvironment())
{
}

CDeviceInfoLocator::CDeviceInfoLocator(CWinePrefix prefix) : m_prefix(std::move(prefix))
{
}

std::wstring CDeviceInfoLocator::GetInstallPath()
{
    if (!m_installPath.empty())
        return m_installPath;

    const CWineRegistry registry(m_prefix);
    for (const RegistryLocation& location : REGISTRY_LOCATIONS)
    {
        std::array<wchar_t, CWinePath::MAX_PATH> buffer{};
        if (registry.GetStringValue(location.root, location.subKey, INSTALL_PATH_VALUE, buffer))
        {
            m_installPath = buffer.data();
            break;
        }
    }
    return m_installPath;
}

std::wstring CDeviceInfoLocator::GetDeviceInfoPath()
{
    if (m_installPath.empty())
        GetInstallPath();
    if (!m_deviceInfoPath.empty())
        return m_deviceInfoPath;

    // With no install path the candidates stay relative to the current directory.
    for (std::wstring_view candidate : DEVICE_INFO_CANDIDATES)
    {
        std::wstring path = m_installPath;
        if (CWinePath::Append(path, candidate) && CWinePath::Exists(m_prefix, path))
        {
            m_deviceInfoPath = std::move(path);
            break;
        }
    }
    return m_deviceInfoPath;
}
