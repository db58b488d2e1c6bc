#include "platform/net/UdpPeerSocket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <climits>

namespace
{
// The largest payload an IPv4 UDP datagram can carry.
constexpr std::size_t MAX_DATAGRAM = 65507;

/*
 * Errors Winsock reports on a connected UDP socket for something the network
 * said about an earlier datagram (port or host unreachable; Windows reports
 * the first as a reset). They say nothing a time-out would not, so the wait
 * goes on.
 */
bool IsReportFromTheNetwork(int error)
{
    return error == WSAECONNRESET || error == WSAECONNREFUSED || error == WSAEHOSTUNREACH || error == WSAENETUNREACH ||
           error == WSAENETRESET || error == WSAEHOSTDOWN;
}
} // namespace

CUdpPeerSocket::~CUdpPeerSocket()
{
    if (m_descriptor != NO_SOCKET)
        ::closesocket(m_descriptor);
}

bool CUdpPeerSocket::Connect(std::uint32_t address, std::uint16_t port)
{
    if (m_descriptor != NO_SOCKET)
        ::closesocket(m_descriptor);
    m_descriptor =
        ::WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (m_descriptor == NO_SOCKET)
        return false;
    u_long nonBlocking = 1;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address;
    m_buffer.resize(MAX_DATAGRAM);
    return ::ioctlsocket(m_descriptor, FIONBIO, &nonBlocking) == 0 &&
           ::connect(m_descriptor, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0;
}

bool CUdpPeerSocket::Send(std::string_view datagram)
{
    if (m_descriptor == NO_SOCKET || datagram.size() > MAX_DATAGRAM)
        return false;
    // A report about an earlier datagram may fail this send instead; the second try is the real one.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        const int sent = ::send(m_descriptor, datagram.data(), static_cast<int>(datagram.size()), 0);
        if (sent >= 0)
            return static_cast<std::size_t>(sent) == datagram.size();
        if (!IsReportFromTheNetwork(WSAGetLastError()))
            return false;
    }
    return false;
}

CUdpPeerSocket::EWait CUdpPeerSocket::Receive(Clock::time_point deadline, std::string& datagram)
{
    if (m_descriptor == NO_SOCKET)
        return EWait::FAILED;
    while (true)
    {
        const auto left = std::chrono::ceil<std::chrono::microseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return EWait::TIMED_OUT;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(m_descriptor, &readable);
        timeval wait{};
        wait.tv_sec = static_cast<long>(std::min<std::chrono::microseconds::rep>(left.count() / 1000000, INT_MAX));
        wait.tv_usec = static_cast<long>(left.count() % 1000000);
        const int ready = ::select(0, &readable, nullptr, nullptr, &wait);
        if (ready < 0)
            return EWait::FAILED;
        if (ready == 0)
            continue;
        const int size = ::recv(m_descriptor, m_buffer.data(), static_cast<int>(m_buffer.size()), 0);
        if (size >= 0)
        {
            datagram.assign(m_buffer.data(), static_cast<std::size_t>(size));
            return EWait::DATAGRAM;
        }
        const int error = WSAGetLastError();
        if (error != WSAEWOULDBLOCK && !IsReportFromTheNetwork(error))
            return EWait::FAILED;
    }
}
