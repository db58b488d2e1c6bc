#include "platform/net/TcpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace
{
/*
 * Once connected, reads block with a receive time-out as their deadline, so
 * that a reply costs one call rather than a wait and a read; every other
 * call asks not to wait (MSG_DONTWAIT) and waits with poll() where it must.
 */
bool ConnectedForReplies(int descriptor)
{
    const int flags = ::fcntl(descriptor, F_GETFL);
    return flags >= 0 && ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// How often FinishSending looks at the send queue while nothing else wakes it.
constexpr std::chrono::milliseconds ACKNOWLEDGEMENT_POLL{5};

// SO_LINGER on with a zero time: close() resets the connection and drops unsent bytes.
bool SetAbortOnClose(int descriptor, bool abort)
{
    const linger setting{abort ? 1 : 0, 0};
    return ::setsockopt(descriptor, SOL_SOCKET, SO_LINGER, &setting, sizeof setting) == 0;
}

// Whether nothing sent is left unacknowledged (unacknowledged: how much is).
bool PeerHasEverything(int descriptor, bool& failed, bool& peerClosed, int& unacknowledged)
{
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
    {
        failed = true;
        return false;
    }

    // What a printer says on a connection that only carries data is of no
    // interest; that it closed, or reset, is.
    while (!peerClosed)
    {
        std::uint8_t scrap[256];
        const ssize_t received = ::recv(descriptor, scrap, sizeof scrap, MSG_DONTWAIT);
        if (received > 0 || (received < 0 && errno == EINTR))
            continue;
        if (received == 0)
            peerClosed = true;
        else if (errno != EAGAIN && errno != EWOULDBLOCK)
            failed = true;
        break;
    }

    // Bytes, and the closing FIN, that the peer has not acknowledged yet.
    if (failed || ::ioctl(descriptor, SIOCOUTQ, &unacknowledged) != 0)
    {
        failed = true;
        return false;
    }
    return unacknowledged == 0;
}
} // namespace

void CTcpSocket::Close()
{
    if (m_descriptor != NO_SOCKET)
        ::close(m_descriptor);
    m_descriptor = NO_SOCKET;
}

void CTcpSocket::ConfirmComplete()
{
    if (m_descriptor >= 0)
        SetAbortOnClose(m_descriptor, false);
}

bool CTcpSocket::HasUnreadBytes()
{
    if (m_descriptor < 0)
        return false;
    std::uint8_t scrap = 0;
    for (;;)
    {
        const ssize_t peeked = ::recv(m_descriptor, &scrap, 1, MSG_PEEK | MSG_DONTWAIT);
        if (peeked < 0 && errno == EINTR)
            continue;
        return peeked > 0;
    }
}

bool CTcpSocket::SendWithoutWaiting(const void* data, std::size_t size)
{
    if (m_descriptor < 0)
        return false;
    ssize_t sent = 0;
    do
        sent = ::send(m_descriptor, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(size);
}

bool CTcpSocket::WaitFor(short events, CTcpDeadlines::Duration deadline) const
{
    const Clock::time_point end = EndOfWait(deadline);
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
    // Before the first byte can leave, so that no way out of this process ends it normally.
    if (!SetAbortOnClose(m_descriptor, true))
    {
        Close();
        return false;
    }

    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address;

    /*
     * Connecting does not block, so that it waits with poll() and its own
     * deadline; once connected, see ConnectedForReplies.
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
    if (!ConnectedForReplies(m_descriptor))
    {
        Close();
        return false;
    }
    m_receiveTimeout = std::chrono::microseconds::zero();
    return true;
}

bool CTcpSocket::Send(std::initializer_list<Bytes> pieces)
{
    if (m_descriptor < 0)
        return false;
    // Commands come in one or two pieces; only a longer list is worth an allocation.
    iovec inPlace[4];
    std::vector<iovec> allocated(pieces.size() > std::size(inPlace) ? pieces.size() : 0);
    iovec* const first = allocated.empty() ? inPlace : allocated.data();
    iovec* last = first;
    for (const Bytes piece : pieces)
        if (!piece.empty())
            *last++ = {const_cast<std::uint8_t*>(piece.data()), piece.size()};

    iovec* next = first;
    while (next != last)
    {
        msghdr message{};
        message.msg_iov = next;
        message.msg_iovlen = static_cast<std::size_t>(last - next);
        const ssize_t sent = ::sendmsg(m_descriptor, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0)
        {
            /*
             * Skip what went out: whole pieces first, then the front of the
             * piece the send stopped in.
             */
            auto count = static_cast<std::size_t>(sent);
            while (next != last && count >= next->iov_len)
                count -= (next++)->iov_len;
            if (next != last)
            {
                next->iov_base = static_cast<std::uint8_t*>(next->iov_base) + count;
                next->iov_len -= count;
            }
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

bool CTcpSocket::FinishSending()
{
    if (m_descriptor < 0 || ::shutdown(m_descriptor, SHUT_WR) != 0)
        return false;
    // Like a send, the wait starts again whenever the peer acknowledges more.
    Clock::time_point end = EndOfWait(m_deadlines.send);
    int unacknowledged = -1;
    bool peerClosed = false;
    for (;;)
    {
        bool failed = false;
        const int before = unacknowledged;
        if (PeerHasEverything(m_descriptor, failed, peerClosed, unacknowledged))
            return true;
        if (failed)
            return false;
        if (before >= 0 && unacknowledged < before)
            end = EndOfWait(m_deadlines.send);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0)
            return false;
        const int wait = static_cast<int>(std::min(left, ACKNOWLEDGEMENT_POLL).count());
        // A closed peer stays readable for good; from then on only the queue is watched.
        pollfd entry{m_descriptor, POLLIN, 0};
        ::poll(peerClosed ? nullptr : &entry, peerClosed ? 0 : 1, wait);
    }
}

long CTcpSocket::Receive(void* buffer, std::size_t size)
{
    if (m_descriptor < 0)
        return -1;
    for (;;)
    {
        /*
         * The reply deadline, or what is left of the operation when that is
         * less; the time-out is set again only when it changes. With no time
         * left, only what already arrived is read.
         */
        using std::chrono::microseconds;
        const auto toOperationEnd = std::chrono::duration_cast<microseconds>(m_operationEnd - Clock::now());
        const microseconds left = std::min<microseconds>(m_deadlines.reply, toOperationEnd);
        int flags = 0;
        if (left.count() <= 0)
            flags = MSG_DONTWAIT;
        else if (left != m_receiveTimeout)
        {
            const timeval timeout{static_cast<time_t>(left.count() / 1000000),
                                  static_cast<suseconds_t>(left.count() % 1000000)};
            if (::setsockopt(m_descriptor, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) != 0)
                return -1;
            m_receiveTimeout = left;
        }
        const ssize_t received = ::recv(m_descriptor, buffer, size, flags);
        if (received >= 0)
            return static_cast<long>(received);
        if (errno != EINTR)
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
