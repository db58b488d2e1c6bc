#pragma once

#include "platform/net/SocketHandle.h"
#include "platform/net/TcpDeadlines.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

// One IPv4 TCP client connection, closed when the object goes away. Every
// wait is bounded by the deadlines it was made with, and all
// of them together by the limit of the operation, counted from the object's
// making; running out of time is a failure like any other.
//
// A connection ends with a reset unless its owner confirmed the transfer
// complete: a printer takes a normal close after a cut stream for the end of
// a whole one. The socket is set to abort on close from its making, so the
// kernel resets it too when the process dies without closing it (a crash, a
// kill, the window killed) rather than flushing what is left and closing.
class CTcpSocket
{
public:
    explicit CTcpSocket(const CTcpDeadlines& deadlines = {});
    ~CTcpSocket();
    CTcpSocket(const CTcpSocket&) = delete;
    CTcpSocket& operator=(const CTcpSocket&) = delete;

    // address in network byte order, port in host order. Closes any earlier
    // connection first. False when the socket cannot be made, the peer
    // refuses, or the connect deadline passes.
    bool Connect(std::uint32_t address, std::uint16_t port);

    using Bytes = std::span<const std::uint8_t>;

    // Sizes the operation's limit for a transfer of bytes (CTcpDeadlines::ForOperation).
    void ExpectTransfer(std::uint64_t bytes);

    // Delivers all size bytes or fails; a closed peer is a failure, never a signal.
    bool Send(const void* data, std::size_t size);
    // The same for several pieces handed to the system together, in order.
    bool Send(std::initializer_list<Bytes> pieces);

    /*
     * Ends the sending side and waits until the peer has every byte sent,
     * within the send deadline (which, as for a send, starts again when the
     * peer shows progress). Bytes in a socket buffer are not bytes in the
     * printer: a reset, or a peer that goes quiet, fails. On Linux the
     * peer's acknowledgement of every byte is the proof; Windows cannot see
     * acknowledgements, and there only the peer's own close after our end of
     * stream counts (see windows/TcpSocket.cpp).
     */
    bool FinishSending();

    // Reads what the peer has sent, at most size bytes: the count read, 0 when
    // the peer closed the connection, -1 on an error or when the reply
    // deadline passes. Nothing is written into buffer unless the count is positive.
    long Receive(void* buffer, std::size_t size);

    // Whether bytes the peer sent are waiting unread, without waiting for any.
    bool HasUnreadBytes();

    // Hands size bytes to the system only if they fit at once, without
    // waiting; for a last word before an abortive close.
    bool SendWithoutWaiting(const void* data, std::size_t size);

    // The peer confirmed it has everything: from now on the connection ends
    // with a normal close.
    void ConfirmComplete();

    // A reset unless ConfirmComplete came first.
    void Close();
    bool IsOpen() const { return m_descriptor != NO_SOCKET; }

    // The port of a service in the system's services database, in host order,
    // or fallback when the database has no such entry.
    static std::uint16_t ServicePort(const char* service, const char* protocol, std::uint16_t fallback);

private:
    using Clock = std::chrono::steady_clock;

    // The earlier of now + deadline and the operation's end.
    Clock::time_point EndOfWait(CTcpDeadlines::Duration deadline) const;
    // events: POLLIN, POLLOUT.
    bool WaitFor(short events, CTcpDeadlines::Duration deadline) const;

    CSocketHandle m_descriptor = NO_SOCKET;
    CTcpDeadlines m_deadlines;
    Clock::time_point m_started;
    Clock::time_point m_operationEnd;
    // The receive time-out last given to the system (Linux).
    std::chrono::microseconds m_receiveTimeout{};
};
