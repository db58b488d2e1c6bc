#include "platform/net/TcpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

CTcpSocket::CTcpSocket() : m_deadlines(CTcpDeadlines::Current()) {}

CTcpSocket::~CTcpSocket()
{
    Close();
}

void CTcpSocket::Close()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
}

bool CTcpSocket::WaitFor(short events, CTcpDeadlines::Duration deadline) const
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + deadline;
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        pollfd entry{m_descriptor, events, 0};
        const int ready = ::poll(&entry, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

bool CTcpSocket::Connect(std::uint32_t address, std::uint16_t port)
{
    Close();
    m_descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (m_descriptor < 0)
        return false;

    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address;

    /*
     * The socket stays non-blocking for its whole life so that connect, send
     * and receive each wait with poll() and their own deadline.
     */
    if (::connect(m_descriptor, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0)
    {
        int error = errno;
        if (error == EINPROGRESS && WaitFor(POLLOUT, m_deadlines.connect))
        {
            socklen_t length = sizeof error;
            if (::getsockopt(m_descriptor, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                error = errno;
        }
        else if (error == EINPROGRESS)
            error = ETIMEDOUT;
        if (error != 0)
        {
            Close();
            return false;
        }
    }

    /*
     * Commands wait for an acknowledgement after every few bytes; holding
     * small segments back until the previous one is acknowledged would cost
     * a delayed acknowledgement on every step.
     */
    const int noDelay = 1;
    ::setsockopt(m_descriptor, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    return true;
}

bool CTcpSocket::Send(const void* data, std::size_t size)
{
    if (m_descriptor < 0)
        return false;
    const auto* next = static_cast<const std::uint8_t*>(data);
    while (size > 0)
    {
        const ssize_t sent = ::send(m_descriptor, next, size, MSG_NOSIGNAL);
        if (sent > 0)
        {
            next += sent;
            size -= static_cast<std::size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(POLLOUT, m_deadlines.send))
            continue;
        return false;
    }
    return true;
}

long CTcpSocket::Receive(void* buffer, std::size_t size)
{
    if (m_descriptor < 0)
        return -1;
    for (;;)
    {
        const ssize_t received = ::recv(m_descriptor, buffer, size, 0);
        if (received >= 0)
            return static_cast<long>(received);
        if (errno == EINTR)
            continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(POLLIN, m_deadlines.reply))
            continue;
        return -1;
    }
}

std::uint16_t CTcpSocket::ServicePort(const char* service, const char* protocol, std::uint16_t fallback)
{
    servent entry{};
    servent* found = nullptr;
    char scratch[1024];
    if (::getservbyname_r(service, protocol, &entry, scratch, sizeof scratch, &found) != 0 || found == nullptr)
        return fallback;
    return ntohs(static_cast<std::uint16_t>(found->s_port));
}
