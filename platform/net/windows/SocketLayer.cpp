#include "platform/net/SocketLayer.h"

#include <winsock2.h>

#include <mutex>

namespace
{
// Winsock 2.2, started once and never stopped: sockets may be in use until the process ends.
bool StartWinsock()
{
    static std::once_flag s_started;
    static bool s_ready = false;
    std::call_once(s_started,
                   []
                   {
                       WSADATA data{};
                       s_ready = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
                   });
    return s_ready;
}
} // namespace

bool CanCreateTcpSockets()
{
    if (!StartWinsock())
        return false;
    const SOCKET probe = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (probe == INVALID_SOCKET)
        return false;
    ::closesocket(probe);
    return true;
}
