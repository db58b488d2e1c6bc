/*
 * Makes a temporary Wine prefix the WINEPREFIX and writes an installer key and a device list into
 * it. Members are built in declaration order, so the prefix exists before the variable points at
 * its root, and the variable is restored before the prefix goes.
 */
#include "tests/support/LoomdeckPrefix.h"

#include <arpa/inet.h>

namespace
{
// Backslashes doubled, as in Wine's registry files.
std::string Escaped(std::string_view text)
{
    std::string escaped;
    for (char c : text)
    {
        // Only backslashes are doubled, e.g. a\b becomes a\\b; quotes pass unchanged.
        if (c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}
} // namespace

CLoomdeckPrefix::CLoomdeckPrefix(bool win64) : m_win64(win64), m_environment("WINEPREFIX", m_prefix.Root().c_str())
{
}

std::string CLoomdeckPrefix::InstallerKey(std::string_view keyPrefix, std::string_view installPath)
{
    return "[" + Escaped(std::string(keyPrefix) + "\\Veltris\\Loomdeck\\1.0\\Installer") +
           "] 1700000000\n#time=1da0b0c0d0e0f00\n\"InstallPath\"=\"" + Escaped(installPath) + "\"\n\n";
}

std::uint32_t CLoomdeckPrefix::ListedAddress(std::uint32_t address)
{
    return ((address & 0xFF) << 24) | ((address & 0xFF00) << 8) | ((address >> 8) & 0xFF00) | (address >> 24);
}

void CLoomdeckPrefix::AddPrinter(const std::string& modelName, std::uint32_t address, int portType)
{
    WriteDeviceList("<?xml version=\"1.0\"?>\r\n<DeviceList><Device>\r\n<strLongModelName>" + modelName +
                    "</strLongModelName>\r\n<ePortType>" + std::to_string(portType) + "</ePortType>\r\n<uchIP>" +
                    std::to_string(ListedAddress(address)) +
                    "</uchIP>\r\n<strUSBPortName>USB001</strUSBPortName>\r\n</Device></DeviceList>\r\n");
}

void CLoomdeckPrefix::AddPrinter(const std::string& modelName, const std::string& address)
{
    in_addr parsed{};
    // inet_pton gives network byte order; ntohl turns it into the first-octet-most-significant
    // form the other overload takes.
    inet_pton(AF_INET, address.c_str(), &parsed);
    AddPrinter(modelName, ntohl(parsed.s_addr));
}

void CLoomdeckPrefix::WriteDeviceList(std::string_view content)
{
    // Every device-list write also rewrites the installer key, in the view chosen at construction.
    m_prefix.WriteSystemRegistry(m_win64 ? "win64" : "win32",
                                 InstallerKey(m_win64 ? "Software\\Wow6432Node" : "Software", INSTALL_PATH));
    m_prefix.WriteOnDriveC(DEVICE_LIST, content);
}
