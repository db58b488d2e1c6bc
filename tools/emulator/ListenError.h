#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Why the emulator cannot take one of its fixed ports, in words that say what
// to do about it.
class CListenError
{
public:
    static constexpr std::uint16_t FIRST_UNPRIVILEGED_PORT = 1024;

    // protocol: "tcp" or "udp"; error: the errno of the failed bind or listen.
    static std::string Describe(std::string_view address, std::uint16_t port, std::string_view protocol, int error);
    // Binds and releases a UDP socket on address:port; empty when that works,
    // else Describe()'s text.
    static std::string ProbeUdp(const std::string& address, std::uint16_t port);
};
