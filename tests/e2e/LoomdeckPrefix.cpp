/*
 * Sets up a Wine prefix holding a registry entry for the installed program and a device list
 * naming one printer by model and by address, the address stored as a byte-reversed integer.
 */
#include "tests/e2e/LoomdeckPrefix.h"

#include <arpa/inet.h>

#include <cstdint>

namespace
{
// Loomdeck keeps the address as the integer whose lowest byte is the first
// octet: 192.168.1.1 is 16885952.
std::uint32_t LoomdeckAddress(const std::string& text)
{
    in_addr address{};
    inet_pton(AF_INET, text.c_str(), &address);
    const std::uint32_t host = ntohl(address.s_addr);
    return ((host >> 24) & 0xFF) | ((host >> 8) & 0xFF00) | ((host << 8) & 0xFF0000) | ((host << 24) & 0xFF000000);
}
}

CLoomdeckPrefix::CLoomdeckPrefix(const std::string& model, const std::string& address)
{
    m_prefix.WriteSystemRegistry("win32", "[Software\\\\Veltris\\\\Loomdeck\\\\1.0\\\\Installer] 1700000000\n"
                                          "\"InstallPath\"=\"C:\\\\Program Files\\\\Veltris\"\n\n");
    m_prefix.WriteOnDriveC("Program Files/Veltris/Loomdeck/Device/DeviceInfo.xml",
                           "<?xml version=\"1.0\"?>\r\n<Devices><Device><strLongModelName>" + model +
                               "</strLongModelName><ePortType>0</ePortType><uchIP>" +
                               std::to_string(LoomdeckAddress(address)) + "</uchIP></Device></Devices>\r\n");
}
