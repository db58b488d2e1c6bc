#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One device on the bus as the device search sees it: what its descriptors
// tell, read without claiming anything.
class CUsbDeviceInfo
{
public:
    // One alternate setting of one interface of the active configuration.
    struct Interface
    {
        std::uint8_t number = 0;
        std::uint8_t alternateSetting = 0;
        std::uint8_t interfaceClass = 0;
        std::uint8_t bulkOutEndpoint = 0; // 0 when the setting has none
    };

    std::uint16_t m_vendorId = 0;
    std::uint16_t m_productId = 0;
    std::string m_serialNumber;           // empty when the device reports none, or until read
    std::uint8_t m_serialNumberIndex = 0; // its string descriptor; 0 when there is none
    std::uint8_t m_busNumber = 0;
    std::vector<std::uint8_t> m_portPath; // port numbers from the root hub down
    std::uint8_t m_deviceAddress = 0;
    std::uint8_t m_configurationIndex = 0; // index of the active configuration
    std::vector<Interface> m_interfaces;
};
