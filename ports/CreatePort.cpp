#include "ports/CreatePort.h"

#include <arpa/inet.h>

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
    return CreateNetworkPort(type, htonl(address));
}
