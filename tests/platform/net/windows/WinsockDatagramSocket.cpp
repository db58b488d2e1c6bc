/*
 * Binds a UDP socket to one IPv4 address and port and exchanges single datagrams on it. A failed
 * socket or bind is kept as error text rather than thrown, and Receive then returns false at once.
 * Receive waits until a deadline, and SendTo sends one whole datagram to an address given in
 * network byte order.
 */
#include "tests/platform/net/windows/WinsockDatagramSocket.h"

#include "tests/platform/net/windows/WinsockLoopback.h"

#include <winsock2.h>

namespace
{
// The port is converted to network order, but the address is stored as given, so callers must pass
// it already in network order.
sockaddr_in Endpoint(std::uint32_t address, std::uint16_t port)
{
    sockaddr_in endpoint{};
    endpoint.sin_family = AF_INET;
    endpoint.sin_port = htons(port);
    endpoint.sin_addr.s_addr = address;
    return endpoint;
}
} // namespace

CWinsockDatagramSocket::CWinsockDatagramSocket(std::uint32_t address, std::uint16_t port)
    : m_socket(::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP))
{
    const sockaddr_in local = Endpoint(address, port);
    if (m_socket == INVALID_SOCKET || ::bind(m_socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        m_error = CWinsockLoopback::Failure("bind UDP", port);
}

CWinsockDatagramSocket::~CWinsockDatagramSocket()
{
    if (m_socket != INVALID_SOCKET)
        ::closesocket(m_socket);
}

bool CWinsockDatagramSocket::Receive(Clock::time_point deadline, std::string& datagram, std::uint32_t& fromAddress,
                                     std::uint16_t& fromPort)
{
    for (;;)
    {
        // The time left is recomputed on each round, so skipped receive errors never stretch the
        // total wait past deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (!m_error.empty() || left.count() <= 0 || !CWinsockLoopback::WaitReadable(m_socket, left))
            return false;
        char buffer[65536];
        sockaddr_in source{};
        int length = sizeof source;
        const int size = ::recvfrom(m_socket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&source), &length);
        // A report of an earlier datagram's fate is no datagram.
        if (size < 0)
            continue;
        // A size of zero is an empty datagram and is returned as one.
        datagram.assign(buffer, static_cast<std::size_t>(size));
        fromAddress = source.sin_addr.s_addr;
        fromPort = ntohs(source.sin_port);
        return true;
    }
}

bool CWinsockDatagramSocket::SendTo(std::string_view datagram, std::uint32_t address, std::uint16_t port)
{
    const sockaddr_in peer = Endpoint(address, port);
    // Succeeds only when sendto reports the whole datagram as sent.
    return ::sendto(m_socket, datagram.data(), static_cast<int>(datagram.size()), 0,
                    reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == static_cast<int>(datagram.size());
}
