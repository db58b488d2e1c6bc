/*
 * Owns one connected TCP socket of a test peer and passes it on like a unique handle. Moving an
 * object hands its socket over and leaves INVALID_SOCKET behind, and copying is deleted, so only
 * the current owner closes the socket. Send, Read and ReadUntilEnd all stop once the socket is not
 * open. Reset and Close both end in Close, which leaves the object not open.
 */
#include "tests/platform/net/windows/WinsockConnection.h"

#include "tests/platform/net/windows/WinsockLoopback.h"

#include <winsock2.h>

#include <algorithm>
#include <utility>

CWinsockConnection::CWinsockConnection(std::uintptr_t socket) : m_socket(socket)
{
}

CWinsockConnection::~CWinsockConnection()
{
    Close();
}

CWinsockConnection::CWinsockConnection(CWinsockConnection&& other) noexcept
    : m_socket(std::exchange(other.m_socket, INVALID_SOCKET))
{
}

CWinsockConnection& CWinsockConnection::operator=(CWinsockConnection&& other) noexcept
{
    if (this != &other)
    {
        // Closes the socket this object already holds before taking the other's, so that socket is
        // not leaked.
        Close();
        m_socket = std::exchange(other.m_socket, INVALID_SOCKET);
    }
    return *this;
}

bool CWinsockConnection::IsOpen() const
{
    return m_socket != INVALID_SOCKET;
}

bool CWinsockConnection::Send(std::string_view bytes)
{
    // send may take fewer bytes than it is given, so the loop drops what was sent and sends the
    // rest. It returns false on the first error or zero-byte send. An empty view on an open socket
    // succeeds, and a closed socket gives false.
    while (IsOpen() && !bytes.empty())
    {
        const int sent = ::send(m_socket, bytes.data(), static_cast<int>(bytes.size()), 0);
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return IsOpen();
}

/*
 * Wine reports a reset to recv() as an end of stream; WSAPoll() tells them
 * apart (POLLERR), as recv() itself does on Windows. Bytes that arrived
 * before the reset are read first: poll reports both at once.
 */
CWinsockConnection::End CWinsockConnection::ReadUntilEnd(std::chrono::milliseconds wait)
{
    End end;
    char piece[65536];
    while (IsOpen())
    {
        WSAPOLLFD entry{m_socket, POLLRDNORM, 0};
        // A timeout (0) or a poll error (negative) leaves ended false, meaning nothing ended
        // within wait. Each round that finds data restarts the full wait.
        if (::WSAPoll(&entry, 1, static_cast<INT>(wait.count())) <= 0)
            break;
        int count = 0;
        // recv runs only when normal data is readable. When poll reports only an error or hang-up,
        // count stays 0 and the connection counts as ended.
        if (entry.revents & POLLRDNORM)
            count = ::recv(m_socket, piece, sizeof piece, 0);
        if (count > 0)
        {
            end.bytes.append(piece, static_cast<std::size_t>(count));
            continue;
        }
        end.ended = true;
        end.reset = (entry.revents & POLLERR) || (count < 0 && WSAGetLastError() == WSAECONNRESET);
        break;
    }
    return end;
}

std::string CWinsockConnection::Read(std::size_t count, std::chrono::milliseconds wait)
{
    std::string bytes;
    char piece[65536];
    while (IsOpen() && bytes.size() < count && CWinsockLoopback::WaitReadable(m_socket, wait))
    {
        // Asks for no more than the bytes still missing: with count 70000 and 65536 already read,
        // it asks for 4464.
        const int wanted = static_cast<int>(std::min(sizeof piece, count - bytes.size()));
        const int got = ::recv(m_socket, piece, wanted, 0);
        if (got <= 0)
            break;
        bytes.append(piece, static_cast<std::size_t>(got));
    }
    return bytes;
}

void CWinsockConnection::Reset()
{
    if (!IsOpen())
        return;
    // SO_LINGER on with a zero timeout makes closesocket abort the connection with a reset instead
    // of a graceful close.
    const linger abort{1, 0};
    ::setsockopt(m_socket, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort), sizeof abort);
    Close();
}

void CWinsockConnection::Close()
{
    if (IsOpen())
        ::closesocket(m_socket);
    m_socket = INVALID_SOCKET;
}
