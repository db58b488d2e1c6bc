#pragma once

#include "ports/Port.h"

#include <cstdint>
#include <memory>

// A new port for a network connection kind ("Ethernet1" to "Ethernet3") at
// address (network byte order); null for any other type code or when memory
// runs out.
std::unique_ptr<CPort> CreateNetworkPort(int type, std::uint32_t address);
