#include "ports/CreatePort.h"

#include <cstring>
#include <new>

#include "engine/PortType.h"
#include "ports/CreateNetworkPort.h"
#include "ports/KX900USBPort.h"

std::unique_ptr<CPort> CreatePort(int type, std::uint32_t address)
{
    if (type & PORT_TYPE_USB_BIT)
    {
        if (type != PORT_TYPE_USB)
            return nullptr;
        try
        {
            return std::make_unique<CKX900USBPort>();
        }
        catch (const std::bad_alloc&)
        {
            return nullptr;
        }
    }
    // The ports take the address as it goes on the wire: first octet in the lowest-addressed byte.
    const std::uint8_t octets[4] = {std::uint8_t(address >> 24), std::uint8_t(address >> 16),
                                    std::uint8_t(address >> 8), std::uint8_t(address)};
    std::uint32_t networkOrder = 0;
    std::memcpy(&networkOrder, octets, sizeof networkOrder);
    return CreateNetworkPort(type, networkOrder);
}
