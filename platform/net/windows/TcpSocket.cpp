#include "platform/net/TcpSocket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// SO_LINGER on with a zero time: closesocket() resets the connection and drops unsent bytes.
bool SetAbortOnClose(SOCKET socket, bool abort)
{
    const linger setting{static_cast<u_short>(abort ? 1 : 0), 0};
    return ::setsockopt(socket, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&setting), sizeof setting) == 0;
}

/*
 * Waits until the socket is ready for events (POLLIN, POLLOUT) or end comes.
 * select(), not WSAPoll: a refused connect shows in its exception set, where
 * WSAPoll on many Windows releases never reports it.
 */
bool WaitUntil(SOCKET socket, short events, Clock::time_point end)
{
    const auto left = std::max(std::chrono::duration_cast<std::chrono::microseconds>(end - Clock::now()),
                               std::chrono::microseconds(0));
    fd_set readable;
    fd_set writable;
    fd_set failed;
    FD_ZERO(&readable);
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    if (events & POLLIN)
        FD_SET(socket, &readable);
    if (events & POLLOUT)
        FD_SET(socket, &writable);
    FD_SET(socket, &failed);
    timeval wait{};
    wait.tv_sec = static_cast<long>(std::min<std::chrono::microseconds::rep>(left.count() / 1000000, INT_MAX));
    wait.tv_usec = static_cast<long>(left.count() % 1000000);
    return ::select(0, &readable, &writable, &failed, &wait) > 0;
}

bool WouldBlock()
{
    return WSAGetLastError() == WSAEWOULDBLOCK;
}
} // namespace

void CTcpSocket::Close()
{
    if (m_descriptor != NO_SOCKET)
        ::closesocket(m_descriptor);
    m_descriptor = NO_SOCKET;
}

void CTcpSocket::ConfirmComplete()
{
    if (m_descriptor != NO_SOCKET)
        SetAbortOnClose(m_descriptor, false);
}

bool CTcpSocket::HasUnreadBytes()
{
    if (m_descriptor == NO_SOCKET)
        return false;
    char scrap = 0;
    return ::recv(m_descriptor, &scrap, 1, MSG_PEEK) > 0;
}

bool CTcpSocket::SendWithoutWaiting(const void* data, std::size_t size)
{
    if (m_descriptor == NO_SOCKET || size > static_cast<std::size_t>(INT_MAX))
        return false;
    const int sent = ::send(m_descriptor, static_cast<const char*>(data), static_cast<int>(size), 0);
    return sent == static_cast<int>(size);
}

bool CTcpSocket::WaitFor(short events, CTcpDeadlines::Duration deadline) const
{
    return WaitUntil(m_descriptor, events, EndOfWait(deadline));
}

bool CTcpSocket::Connect(std::uint32_t address, std::uint16_t port)
{
    Close();
    // Not inherited by programs this process starts, which would keep the connection open.
    const SOCKET made =
        ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (made == INVALID_SOCKET)
        return false;
    m_descriptor = made;
    // Before the first byte can leave, so that no way out of this process ends it normally.
    if (!SetAbortOnClose(made, true))
    {
        Close();
        return false;
    }

    /*
     * The socket stays non-blocking for its whole life so that connect, send
     * and receive each wait with select() and their own deadline.
     */
    u_long nonBlocking = 1;
    if (::ioctlsocket(made, FIONBIO, &nonBlocking) != 0)
    {
        Close();
        return false;
    }
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address;
    if (::connect(made, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0)
    {
        int error = WSAGetLastError();
        if (error == WSAEWOULDBLOCK && WaitFor(POLLOUT, m_deadlines.connect))
        {
            int length = sizeof error;
            if (::getsockopt(made, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0)
                error = WSAGetLastError();
        }
        else if (error == WSAEWOULDBLOCK)
            error = WSAETIMEDOUT;
        if (error != 0)
        {
            Close();
            return false;
        }
    }

    // Commands wait for an acknowledgement after every few bytes: no holding small segments back.
    const BOOL noDelay = TRUE;
    ::setsockopt(made, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
    return true;
}

bool CTcpSocket::Send(std::initializer_list<Bytes> pieces)
{
    if (m_descriptor == NO_SOCKET)
        return false;
    // A buffer's length is a ULONG: a larger piece goes as several.
    constexpr std::size_t LARGEST_BUFFER = ULONG_MAX;
    std::vector<WSABUF> left;
    for (Bytes piece : pieces)
        while (!piece.empty())
        {
            const std::size_t length = std::min(piece.size(), LARGEST_BUFFER);
            left.push_back(
                {static_cast<ULONG>(length), reinterpret_cast<char*>(const_cast<std::uint8_t*>(piece.data()))});
            piece = piece.subspan(length);
        }

    auto next = left.begin();
    while (next != left.end())
    {
        DWORD sent = 0;
        const DWORD count = static_cast<DWORD>(left.end() - next);
        if (::WSASend(m_descriptor, &*next, count, &sent, 0, nullptr, nullptr) == 0)
        {
            // Skip what went out: whole pieces first, then the front of the piece the send stopped in.
            std::size_t rest = sent;
            while (next != left.end() && rest >= next->len)
                rest -= (next++)->len;
            if (next != left.end())
            {
                next->buf += rest;
                next->len -= static_cast<ULONG>(rest);
            }
            continue;
        }
        if (WouldBlock() && WaitFor(POLLOUT, m_deadlines.send))
            continue;
        return false;
    }
    return true;
}

/*
 * Windows keeps no count of the bytes the peer has not acknowledged (Linux's
 * SIOCOUTQ), so acknowledgements cannot tell that the printer has everything.
 * What can is the printer's own close: a printer closes its side only after
 * reading our end of stream, and one that closed with bytes unread resets the
 * connection instead. So the wait is for the peer's close, and whatever else
 * happens fails rather than guesses: a reset, the deadline, and a printer
 * that only keeps the connection open, of which nothing can be known. Bytes
 * the printer sends meanwhile are read and dropped; as signs of life they
 * start the wait again, as an acknowledgement does on Linux.
 *
 * A reset shows as an error from recv() on Windows. Wine reports it as an
 * end of stream there, but WSAPoll() still tells the two apart (POLLERR with
 * the hang-up), so both are asked.
 */
bool CTcpSocket::FinishSending()
{
    if (m_descriptor == NO_SOCKET || ::shutdown(m_descriptor, SD_SEND) != 0)
        return false;
    Clock::time_point end = EndOfWait(m_deadlines.send);
    for (;;)
    {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0)
            return false;
        WSAPOLLFD entry{m_descriptor, POLLRDNORM, 0};
        const int ready =
            ::WSAPoll(&entry, 1, static_cast<INT>(std::min<std::chrono::milliseconds::rep>(left.count(), INT_MAX)));
        if (ready < 0 || (ready > 0 && (entry.revents & (POLLERR | POLLNVAL)) != 0))
            return false;
        if (ready == 0)
            continue;
        char scrap[256];
        const int received = ::recv(m_descriptor, scrap, sizeof scrap, 0);
        if (received == 0)
            return true;
        if (received > 0)
            end = EndOfWait(m_deadlines.send);
        else if (!WouldBlock())
            return false;
    }
}

long CTcpSocket::Receive(void* buffer, std::size_t size)
{
    if (m_descriptor == NO_SOCKET)
        return -1;
    const int wanted = static_cast<int>(std::min<std::size_t>(size, INT_MAX));
    for (;;)
    {
        const int received = ::recv(m_descriptor, static_cast<char*>(buffer), wanted, 0);
        if (received >= 0)
            return received;
        if (WouldBlock() && WaitFor(POLLIN, m_deadlines.reply))
            continue;
        return -1;
    }
}

std::uint16_t CTcpSocket::ServicePort(const char* service, const char* protocol, std::uint16_t fallback)
{
    const servent* found = ::getservbyname(service, protocol);
    if (found == nullptr)
        return fallback;
    return ntohs(static_cast<std::uint16_t>(found->s_port));
}
