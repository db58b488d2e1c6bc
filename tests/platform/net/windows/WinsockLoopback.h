#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// Helpers of the Winsock peers that Windows tests run in place of a printer,
// each on a loopback address of its own.
class CWinsockLoopback
{
public:
    // 127.second.third.fourth in network byte order.
    static std::uint32_t Address(std::uint8_t second, std::uint8_t third, std::uint8_t fourth);

    // Whether the socket became readable within wait.
    static bool WaitReadable(std::uintptr_t socket, std::chrono::milliseconds wait);

    // Why an operation on a port failed, with Winsock's error code.
    static std::string Failure(const char* what, std::uint16_t port);
};
