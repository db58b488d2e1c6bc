#pragma once

#include <netinet/in.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

// A plain socket that a test plays a peer with (an installer's or a
// printer's end), closed with it; every blocking call on it gives up after
// WAIT.
class CPeerSocket
{
public:
    static constexpr std::chrono::seconds WAIT{10};

    explicit CPeerSocket(int fd = -1);
    ~CPeerSocket();
    CPeerSocket(CPeerSocket&& other) noexcept;
    CPeerSocket& operator=(CPeerSocket&&) = delete;

    // Not Valid() when it cannot connect or bind; errno says why.
    static CPeerSocket Connect(const std::string& address, std::uint16_t port);
    static CPeerSocket Datagram(const std::string& address, std::uint16_t port);
    static sockaddr_in SocketAddress(const std::string& address, std::uint16_t port);

    int Fd() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }

    bool SendAll(const std::string& bytes) const;
    // Up to size bytes, fewer when the stream ends, fails or stalls;
    // lastError is then 0 for a normal end, else the error.
    std::string Receive(std::size_t size, int& lastError) const;
    // Reads until the stream ends: 0 for a normal end, else the error.
    int ReceiveEnd(std::string& rest) const;
    // Ends the connection with a reset.
    void Reset();

    bool SendTo(const std::string& bytes, const sockaddr_in& to) const;
    bool SendTo(const std::string& bytes, const std::string& address, std::uint16_t port) const;
    // One datagram and where it came from; none when none came in time.
    std::optional<std::string> ReceiveFrom(sockaddr_in& source) const;

private:
    int m_fd;
};
