/*
 * Listens for TCP connections on one IPv4 address and port and hands each accepted socket to a
 * CWinsockConnection that owns it. Failures during setup are kept as text in m_error.
 */
#include "tests/platform/net/windows/WinsockListener.h"

#include "tests/platform/net/windows/WinsockLoopback.h"

#include <winsock2.h>

CWinsockListener::CWinsockListener(std::uint32_t address, std::uint16_t port, int backlog)
    : m_socket(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP))
{
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = address;
    if (m_socket == INVALID_SOCKET || ::bind(m_socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        ::listen(m_socket, backlog) != 0)
        m_error = CWinsockLoopback::Failure("listen on TCP", port);
}

CWinsockListener::~CWinsockListener()
{
    if (m_socket != INVALID_SOCKET)
        ::closesocket(m_socket);
}

CWinsockConnection CWinsockListener::Accept(std::chrono::milliseconds wait) const
{
    // On a setup error, or when no connection is pending within wait, it returns a connection that
    // holds no socket.
    if (!m_error.empty() || !CWinsockLoopback::WaitReadable(m_socket, wait))
        return CWinsockConnection();
    return CWinsockConnection(::accept(m_socket, nullptr, nullptr));
}
