/*
 * Finds the device list by reading InstallPath from the installer's registry key, first under the
 * local machine and then under the default user. It joins that directory with two candidate
 * relative paths, and the first joined path that exists wins. Both results are cached in members,
 * and an empty member means the next call searches again.
 */
#include "import/DeviceInfoLocator.h"

#include "platform/WindowsPath.h"

#include <array>
#include <string_view>
#include <utility>

namespace
{
struct RegistryLocation
{
    CWindowsMachine::Root root;
    std::wstring_view subKey;
};

constexpr std::wstring_view INSTALL_PATH_VALUE = L"InstallPath";

constexpr std::array REGISTRY_LOCATIONS{
    RegistryLocation{CWindowsMachine::Root::LOCAL_MACHINE, L"SOFTWARE\\Veltris\\Loomdeck\\1.0\\Installer"},
    RegistryLocation{CWindowsMachine::Root::USERS, L".DEFAULT\\SOFTWARE\\Veltris\\Loomdeck\\1.0\\Installer"},
};

constexpr std::array<std::wstring_view, 2> DEVICE_INFO_CANDIDATES{
    L"Loomdeck\\Device\\DeviceInfo.xml",
    L"Loomdeck 1.0\\Device\\DeviceInfo.xml",
};
}

CDeviceInfoLocator::CDeviceInfoLocator() : m_machine(CWindowsMachine::FromEnvironment())
{
}

CDeviceInfoLocator::CDeviceInfoLocator(CWindowsMachine machine) : m_machine(std::move(machine))
{
}

std::wstring CDeviceInfoLocator::GetInstallPath()
{
    if (!m_installPath.empty())
        return m_installPath;

    for (const RegistryLocation& location : REGISTRY_LOCATIONS)
    {
        // A fresh, zeroed buffer for each location, so no text from one location's read carries
        // over into the next.
        std::array<wchar_t, CWindowsPath::PATH_BUFFER_SIZE> buffer{};
        if (m_machine.GetStringValue(location.root, location.subKey, INSTALL_PATH_VALUE, buffer))
        {
            m_installPath = buffer.data();
            break;
        }
    }
    return m_installPath;
}

std::wstring CDeviceInfoLocator::GetDeviceInfoPath()
{
    // The install path is looked up again whenever it is still empty, even when a device path is
    // already cached. It must come before the candidates are joined to it.
    if (m_installPath.empty())
        GetInstallPath();
    if (!m_deviceInfoPath.empty())
        return m_deviceInfoPath;

    // With no install path the candidates stay relative to the current directory.
    for (std::wstring_view candidate : DEVICE_INFO_CANDIDATES)
    {
        std::wstring path = m_installPath;
        // A candidate counts only when Append succeeds and the joined path exists on the machine.
        // If no candidate qualifies, the result stays empty and the next call tries again.
        if (CWindowsPath::Append(path, candidate) && m_machine.Exists(path))
        {
            m_deviceInfoPath = std::move(path);
            break;
        }
    }
    return m_deviceInfoPath;
}
