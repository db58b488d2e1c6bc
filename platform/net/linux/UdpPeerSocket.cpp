#include "platform/net/UdpPeerSocket.h"

#include <cerrno>
#include <climits>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace
{
// The largest payload an IPv4 UDP datagram can carry.
constexpr std::size_t MAX_DATAGRAM = 65507;

/*
 * Errors the kernel reports on a connected UDP socket for something the
 * network said about an earlier datagram (port unreachable, host
 * unreachable). Reading them clears them; they say nothing a time-out would
 * not, so the wait goes on, as it did when nothing was connected.
 */
bool IsReportFromTheNetwork(int error)
{
    return error == ECONNREFUSED || error == EHOSTUNREACH || error == ENETUNREACH || error == EHOSTDOWN;
}

int MillisecondsUntil(CUdpPeerSocket::Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - CUdpPeerSocket::Clock::now());
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, INT_MAX));
}
} // namespace

CUdpPeerSocket::~CUdpPeerSocket()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool CUdpPeerSocket::Connect(std::uint32_t address, std::uint16_t port)
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_descriptor < 0)
        return false;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address;
    m_buffer.resize(MAX_DATAGRAM);
    return ::connect(m_descriptor, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0;
}

bool CUdpPeerSocket::Send(std::string_view datagram)
{
    /*
     * A report about an earlier datagram still pending fails this send
     * instead, and is cleared by doing so: the second try is the real one.
     */
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        const ssize_t sent = ::send(m_descriptor, datagram.data(), datagram.size(), MSG_NOSIGNAL);
        if (sent >= 0)
            return static_cast<std::size_t>(sent) == datagram.size();
        if (errno != EINTR && !IsReportFromTheNetwork(errno))
            return false;
    }
    return false;
}

CUdpPeerSocket::EWait CUdpPeerSocket::Receive(Clock::time_point deadline, std::string& datagram)
{
    while (true)
    {
        if (Clock::now() >= deadline)
            return EWait::TIMED_OUT;
        pollfd entry{m_descriptor, POLLIN, 0};
        const int ready = ::poll(&entry, 1, MillisecondsUntil(deadline));
        if (ready < 0 && errno != EINTR)
            return EWait::FAILED;
        if (ready <= 0)
            continue;
        const ssize_t size = ::recv(m_descriptor, m_buffer.data(), m_buffer.size(), MSG_DONTWAIT);
        if (size >= 0)
        {
            datagram.assign(m_buffer.data(), static_cast<std::size_t>(size));
            return EWait::DATAGRAM;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && !IsReportFromTheNetwork(errno))
            return EWait::FAILED;
    }
}
