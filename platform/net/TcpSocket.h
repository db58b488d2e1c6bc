#pragma once

#include "platform/net/TcpDeadlines.h"

#include <cstddef>
#include <cstdint>

// One IPv4 TCP client connection, closed when the object goes away. Every
// wait is bounded by the deadlines current when the object was made; running
// out of time is a failure like any other.
class CTcpSocket
{
public:
    CTcpSocket();
    ~CTcpSocket();
    CTcpSocket(const CTcpSocket&) = delete;
    CTcpSocket& operator=(const CTcpSocket&) = delete;

    // address in network byte order, port in host order. Closes any earlier
    // connection first. False when the socket cannot be made, the peer
    // refuses, or the connect deadline passes.
    bool Connect(std::uint32_t address, std::uint16_t port);

    // Delivers all size bytes or fails; a closed peer is a failure, never a signal.
    bool Send(const void* data, std::size_t size);

    // Reads what the peer has sent, at most size bytes: the count read, 0 when
    // the peer closed the connection, -1 on an error or when the reply
    // deadline passes. Nothing is written into buffer unless the count is positive.
    long Receive(void* buffer, std::size_t size);

    void Close();
    bool IsOpen() const { return m_descriptor >= 0; }

    // The port of a service in the system's services database, in host order,
    // or fallback when the database has no such entry.
    static std::uint16_t ServicePort(const char* service, const char* protocol, std::uint16_t fallback);

private:
    bool WaitFor(short events, CTcpDeadlines::Duration deadline) const;

    int m_descriptor = -1;
    CTcpDeadlines m_deadlines;
};
