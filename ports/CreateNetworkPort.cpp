#include "ports/CreateNetworkPort.h"

#include "engine/PortType.h"
#include "ports/LprNetworkPort.h"
#include "ports/MegaNetworkPort.h"
#include "ports/OpenCodeTable.h"

#include <new>

// Ethernet1 and Ethernet2 build the same LPR port kind and differ only in which open code it
// sends. With nothrow new, an allocation failure gives null, which the unique_ptr passes back as
// an empty pointer.
std::unique_ptr<CPort> CreateNetworkPort(int type, std::uint32_t address)
{
    switch (type)
    {
    case PORT_TYPE_ETHERNET1:
        return std::unique_ptr<CPort>(new (std::nothrow) CLprNetworkPort(address, COpenCodeTable::CODE_A));
    case PORT_TYPE_ETHERNET2:
        return std::unique_ptr<CPort>(new (std::nothrow) CLprNetworkPort(address, COpenCodeTable::CODE_B));
    case PORT_TYPE_ETHERNET3:
        return std::unique_ptr<CPort>(new (std::nothrow) CMegaNetworkPort(address));
    default:
        return nullptr;
    }
}
