#pragma once

#include <cstdint>

// A socket as the system names it: a file descriptor on Linux; on Windows a
// SOCKET, an unsigned integer as wide as a pointer, whose invalid value has
// every bit set.
#ifdef _WIN32
using CSocketHandle = std::uintptr_t;
inline constexpr CSocketHandle NO_SOCKET = ~CSocketHandle{0};
#else
using CSocketHandle = int;
inline constexpr CSocketHandle NO_SOCKET = -1;
#endif
