/*
 * Sets up a throwaway prefix for tests and can give it a one-printer device list. The constructor
 * makes the temporary prefix the process's WINEPREFIX. AddPrinter then writes the installer's
 * registry key and an XML device file under drive C naming the model, port type and byte-swapped
 * address.
 */
#include "tests/ui/support/LoomdeckPrefix.h"

// m_prefix is declared before m_environment, so Root() is valid when the environment variable is
// set; swapping the member order would read a prefix not yet built.
CLoomdeckPrefix::CLoomdeckPrefix() : m_environment("WINEPREFIX", m_prefix.Root().c_str())
{
}

void CLoomdeckPrefix::AddPrinter(const std::string& modelName, std::uint32_t address, int portType)
{
    m_prefix.WriteSystemRegistry("win32", "[Software\\\\Veltris\\\\Loomdeck\\\\1.0\\\\Installer] 1700000000\n"
                                          "#time=1da0b0c0d0e0f00\n"
                                          "\"InstallPath\"=\"C:\\\\Program Files\\\\Veltris\"\n\n");
    // The list stores the address with its first octet in the lowest byte.
    const std::uint32_t stored = ((address & 0xFF) << 24) | ((address & 0xFF00) << 8) | ((address >> 8) & 0xFF00) |
                                 (address >> 24);
    // The byte-swapped value is written as decimal text; for example, address 0x0A0B0C0D becomes
    // 0x0D0C0B0A, whose decimal form lands in uchIP.
    m_prefix.WriteOnDriveC("Program Files/Veltris/Loomdeck/Device/DeviceInfo.xml",
                           "<?xml version=\"1.0\"?>\r\n<DeviceList><Device>\r\n<strLongModelName>" + modelName +
                               "</strLongModelName>\r\n<ePortType>" + std::to_string(portType) +
                               "</ePortType>\r\n<uchIP>" + std::to_string(stored) +
                               "</uchIP>\r\n<strUSBPortName>USB001</strUSBPortName>\r\n</Device></DeviceList>\r\n");
}
