#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

// A UDP socket of a test peer, bound to one loopback address and port.
class CWinsockDatagramSocket
{
public:
    using Clock = std::chrono::steady_clock;

    // address in network byte order, port in host order.
    CWinsockDatagramSocket(std::uint32_t address, std::uint16_t port);
    ~CWinsockDatagramSocket();
    CWinsockDatagramSocket(const CWinsockDatagramSocket&) = delete;
    CWinsockDatagramSocket& operator=(const CWinsockDatagramSocket&) = delete;

    const std::string& Error() const { return m_error; }

    // The next datagram and its source; false when none comes by deadline.
    bool Receive(Clock::time_point deadline, std::string& datagram, std::uint32_t& fromAddress,
                 std::uint16_t& fromPort);
    bool SendTo(std::string_view datagram, std::uint32_t address, std::uint16_t port);

private:
    std::uintptr_t m_socket;
    std::string m_error;
};
