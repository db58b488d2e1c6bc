/*
 * Winsock helpers shared by the test peers: building a loopback address, waiting for readability,
 * and wording errors.
 */
#include "tests/platform/net/windows/WinsockLoopback.h"

#include <winsock2.h>

#include <algorithm>

std::uint32_t CWinsockLoopback::Address(std::uint8_t second, std::uint8_t third, std::uint8_t fourth)
{
    return htonl((127u << 24) | (std::uint32_t{second} << 16) | (std::uint32_t{third} << 8) | fourth);
}

bool CWinsockLoopback::WaitReadable(std::uintptr_t socket, std::chrono::milliseconds wait)
{
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket, &readable);
    // A negative wait is clamped to zero, which makes select a poll. For example, 1500 ms becomes
    // 1 s and 500000 us.
    const long milliseconds = static_cast<long>(std::max<std::chrono::milliseconds::rep>(wait.count(), 0));
    timeval timeout{milliseconds / 1000, (milliseconds % 1000) * 1000};
    return ::select(0, &readable, nullptr, nullptr, &timeout) > 0;
}

std::string CWinsockLoopback::Failure(const char* what, std::uint16_t port)
{
    return std::string("cannot ") + what + " port " + std::to_string(port) + ": Winsock error " +
           std::to_string(WSAGetLastError());
}
