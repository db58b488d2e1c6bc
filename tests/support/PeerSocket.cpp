/*
 * Wraps one socket descriptor a test uses as a TCP or UDP peer, owning it and closing it on
 * destruction. Construction sets WAIT as receive and send timeout, so blocking calls end with an
 * error such as EAGAIN instead of hanging. A move leaves the source at -1, and a failing factory
 * returns a default, invalid socket.
 */
#include "tests/support/PeerSocket.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

CPeerSocket::CPeerSocket(int fd) : m_fd(fd)
{
    if (m_fd < 0)
        return;
    const timeval wait{WAIT.count(), 0};
    setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
}

CPeerSocket::~CPeerSocket()
{
    if (m_fd >= 0)
        close(m_fd);
}

CPeerSocket::CPeerSocket(CPeerSocket&& other) noexcept : m_fd(std::exchange(other.m_fd, -1))
{
}

sockaddr_in CPeerSocket::SocketAddress(const std::string& address, std::uint16_t port)
{
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_port = htons(port);
    inet_pton(AF_INET, address.c_str(), &result.sin_addr);
    return result;
}

CPeerSocket CPeerSocket::Connect(const std::string& address, std::uint16_t port)
{
    CPeerSocket peer(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in to = SocketAddress(address, port);
    if (!peer.Valid() || connect(peer.m_fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0)
        return CPeerSocket();
    return peer;
}

CPeerSocket CPeerSocket::Datagram(const std::string& address, std::uint16_t port)
{
    CPeerSocket peer(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    const sockaddr_in local = SocketAddress(address, port);
    if (!peer.Valid() || bind(peer.m_fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        return CPeerSocket();
    return peer;
}

bool CPeerSocket::SendAll(const std::string& bytes) const
{
    for (std::size_t done = 0; done < bytes.size();)
    {
        // MSG_NOSIGNAL makes a write to a closed peer fail with EPIPE instead of raising SIGPIPE;
        // a short send continues from done, and an empty string succeeds at once.
        const ssize_t sent = send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        done += static_cast<std::size_t>(sent);
    }
    return true;
}

std::string CPeerSocket::Receive(std::size_t size, int& lastError) const
{
    std::string bytes;
    char piece[16384];
    lastError = 0;
    while (bytes.size() < size)
    {
        const ssize_t count = recv(m_fd, piece, std::min(sizeof piece, size - bytes.size()), 0);
        if (count <= 0)
        {
            // recv returns 0 only on a normal end; a timeout shows as EAGAIN or EWOULDBLOCK, and
            // what arrived so far is still returned.
            lastError = count == 0 ? 0 : errno;
            return bytes;
        }
        bytes.append(piece, static_cast<std::size_t>(count));
    }
    return bytes;
}

int CPeerSocket::ReceiveEnd(std::string& rest) const
{
    // 1 GiB stands for no limit, so Receive stops only on end, error or timeout.
    constexpr std::size_t ANY_SIZE = std::size_t(1) << 30;
    int lastError = 0;
    rest = Receive(ANY_SIZE, lastError);
    return lastError;
}

void CPeerSocket::Reset()
{
    // Linger on with zero time makes close drop unsent data and send a reset instead of a FIN.
    const linger abortive{1, 0};
    setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    close(std::exchange(m_fd, -1));
}

bool CPeerSocket::SendTo(const std::string& bytes, const sockaddr_in& to) const
{
    // A datagram goes whole or not at all, so anything short of the full size counts as failure.
    return sendto(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
           static_cast<ssize_t>(bytes.size());
}

bool CPeerSocket::SendTo(const std::string& bytes, const std::string& address, std::uint16_t port) const
{
    return SendTo(bytes, SocketAddress(address, port));
}

std::optional<std::string> CPeerSocket::ReceiveFrom(sockaddr_in& source) const
{
    // 65536 bytes holds any UDP payload, so no datagram is cut; a count of 0 is a valid empty
    // datagram.
    std::string bytes(65536, '\0');
    socklen_t length = sizeof source;
    const ssize_t count = recvfrom(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&source), &length);
    if (count < 0)
        return std::nullopt;
    bytes.resize(static_cast<std::size_t>(count));
    return bytes;
}
