#pragma once

#include "platform/wine/WinePrefix.h"

#include <string>

// Finds Loomdeck's device list through Loomdeck's registry entry. What it
// finds is kept and returned from then on; what it did not find is searched
// for again on the next call.
class CDeviceInfoLocator
{
public:
    // Looks in the Wine prefix of the environment.
    CDeviceInfoLocator();
    explicit CDeviceInfoLocator(CWinePrefix prefix);

    // Loomdeck's install directory as a Windows path; empty when not found.
    std::wstring GetInstallPath();
    // The Windows path of the first device list that exists; empty when none does.
    std::wstring GetDeviceInfoPath();

    const CWinePrefix& GetPrefix() const { return m_prefix; }

private:
    CWinePrefix m_prefix;
    std::wstring m_installPath;
    std::wstring m_deviceInfoPath;
};
