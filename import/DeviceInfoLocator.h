#pragma once

#include "platform/WindowsMachine.h"

#include <string>

// Finds Loomdeck's device list through Loomdeck's registry entry. What it
// finds is kept and returned from then on; what it did not find is searched
// for again on the next call.
class CDeviceInfoLocator
{
public:
    // Looks on the machine of the environment.
    CDeviceInfoLocator();
    explicit CDeviceInfoLocator(CWindowsMachine machine);

    // Loomdeck's install directory as a Windows path; empty when not found.
    std::wstring GetInstallPath();
    // The Windows path of the first device list that exists; empty when none does.
    std::wstring GetDeviceInfoPath();

    const CWindowsMachine& GetMachine() const { return m_machine; }

private:
    CWindowsMachine m_machine;
    std::wstring m_installPath;
    std::wstring m_deviceInfoPath;
};
