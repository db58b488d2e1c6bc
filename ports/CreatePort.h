#pragma once

#include <cstdint>
#include <memory>

#include "ports/Port.h"

// A new port for the build's connection kind, as the wizard's detection step
// makes it. address is the printer's IPv4 address as the address field holds
// it, first octet in the most significant byte; USB kinds ignore it. Null for
// a type code that names no port kind, or when memory runs out.
std::unique_ptr<CPort> CreatePort(int type, std::uint32_t address);
