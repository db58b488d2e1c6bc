#pragma once

#include "tests/platform/wine/ScopedEnvironment.h"
#include "tests/platform/wine/TemporaryWinePrefix.h"

#include <cstdint>
#include <string>
#include <string_view>

// A throwaway Wine prefix made the environment's (WINEPREFIX) for the
// lifetime of the object, so no test reads the real ~/.wine; a child is given
// Root(). Writing a device list installs Loomdeck in it: the installer key
// holding InstallPath, and the list below that path.
class CLoomdeckPrefix
{
public:
    static constexpr const char* INSTALL_PATH = "C:\\Program Files\\Veltris";
    // The device list below INSTALL_PATH, as a path on drive C:.
    static constexpr const char* DEVICE_LIST = "Program Files/Veltris/Loomdeck/Device/DeviceInfo.xml";

    // A 64-bit prefix keeps the key in the 32-bit view (Wow6432Node).
    explicit CLoomdeckPrefix(bool win64 = false);
    CLoomdeckPrefix(const CLoomdeckPrefix&) = delete;
    CLoomdeckPrefix& operator=(const CLoomdeckPrefix&) = delete;

    // portType 0 network, 1 USB; address with the first octet most significant.
    void AddPrinter(const std::string& modelName, std::uint32_t address, int portType = 0);
    // address as text: "192.168.1.1".
    void AddPrinter(const std::string& modelName, const std::string& address);
    // The device list as it is to be read, byte for byte.
    void WriteDeviceList(std::string_view content);

    std::string Root() const { return m_prefix.Root().string(); }
    const CTemporaryWinePrefix& Prefix() const { return m_prefix; }

    // The installer key under keyPrefix ("Software" or "Software\Wow6432Node"),
    // as Wine's registry files hold it.
    static std::string InstallerKey(std::string_view keyPrefix, std::string_view installPath);
    // The device list's number for an address: its first octet in the lowest byte.
    static std::uint32_t ListedAddress(std::uint32_t address);

private:
    bool m_win64;
    CTemporaryWinePrefix m_prefix;
    CScopedEnvironment m_environment;
};
