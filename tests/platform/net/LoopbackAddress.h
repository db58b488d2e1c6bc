#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdint>
#include <string>

// 127.second.third.fourth in network byte order: every test talks to a
// loopback address of its own, so fixed printer ports never collide.
inline std::uint32_t LoopbackAddress(std::uint8_t second, std::uint8_t third, std::uint8_t fourth)
{
    return htonl((127u << 24) | (std::uint32_t{second} << 16) | (std::uint32_t{third} << 8) | fourth);
}

inline std::string AddressText(std::uint32_t address)
{
    char text[INET_ADDRSTRLEN] = {};
    in_addr value{};
    value.s_addr = address;
    inet_ntop(AF_INET, &value, text, sizeof text);
    return text;
}
