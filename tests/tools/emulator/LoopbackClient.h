#pragma once

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A plain blocking TCP client for talking to the emulator in tests; every
// read and write gives up after IO_TIMEOUT.
class CLoopbackClient
{
public:
    static constexpr std::chrono::milliseconds IO_TIMEOUT{2000};
    static constexpr std::chrono::milliseconds ACKNOWLEDGE_POLL_INTERVAL{1};

    ~CLoopbackClient()
    {
        if (m_fd >= 0)
            close(m_fd);
    }

    // errno-style result: 0 when connected.
    int Connect(const std::string& address, std::uint16_t port)
    {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        timeval timeout{0, static_cast<suseconds_t>(IO_TIMEOUT.count() * 1000)};
        timeout.tv_sec = timeout.tv_usec / 1000000;
        timeout.tv_usec %= 1000000;
        setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        const int on = 1;
        setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        sockaddr_in peer{};
        peer.sin_family = AF_INET;
        peer.sin_port = htons(port);
        inet_pton(AF_INET, address.c_str(), &peer.sin_addr);
        return connect(m_fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0 ? 0 : errno;
    }

    bool Send(const std::vector<std::uint8_t>& bytes)
    {
        std::size_t sent = 0;
        while (sent < bytes.size())
        {
            const ssize_t count = send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (count <= 0)
                return false;
            sent += static_cast<std::size_t>(count);
        }
        return true;
    }

    // One byte; -1 when the peer closed or reset the connection, nothing when
    // the read failed otherwise or timed out.
    std::optional<int> ReadByte()
    {
        std::uint8_t byte = 0;
        const ssize_t count = recv(m_fd, &byte, 1, 0);
        if (count == 1)
            return byte;
        if (count == 0 || errno == ECONNRESET)
            return -1;
        return std::nullopt;
    }

    void Close()
    {
        close(m_fd);
        m_fd = -1;
    }

    // Waits (at most IO_TIMEOUT) until the peer's stack has acknowledged every
    // byte sent: they are in the peer's receive queue, read or not.
    bool WaitUntilAcknowledged()
    {
        const auto deadline = std::chrono::steady_clock::now() + IO_TIMEOUT;
        while (true)
        {
            int unacknowledged = 0;
            if (ioctl(m_fd, SIOCOUTQ, &unacknowledged) != 0)
                return false;
            if (unacknowledged == 0)
                return true;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(ACKNOWLEDGE_POLL_INTERVAL);
        }
    }

    // Ends the connection with a reset instead of an end of stream.
    void Reset()
    {
        const linger abortive{1, 0};
        setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
        Close();
    }

private:
    int m_fd = -1;
};
