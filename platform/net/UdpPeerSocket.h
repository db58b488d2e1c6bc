#pragma once

#include "platform/net/SocketHandle.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A UDP socket connected to one peer, closed when the object goes away. The
// system passes on only datagrams whose source is that address and port, so
// nothing another host sends reaches the reader.
class CUdpPeerSocket
{
public:
    using Clock = std::chrono::steady_clock;

    enum class EWait
    {
        DATAGRAM,
        TIMED_OUT,
        FAILED,
    };

    CUdpPeerSocket() = default;
    ~CUdpPeerSocket();
    CUdpPeerSocket(const CUdpPeerSocket&) = delete;
    CUdpPeerSocket& operator=(const CUdpPeerSocket&) = delete;

    // address in network byte order, port in host order. False when the
    // socket cannot be made or the address cannot be reached at all.
    bool Connect(std::uint32_t address, std::uint16_t port);

    // Hands one datagram to the system. False when it did not take it.
    bool Send(std::string_view datagram);

    // Waits until deadline for the next datagram from the peer. Nothing is
    // written into datagram unless one came.
    EWait Receive(Clock::time_point deadline, std::string& datagram);

private:
    CSocketHandle m_descriptor = NO_SOCKET;
    std::vector<char> m_buffer;
};
