#pragma once

#include <chrono>
#include <cstdint>

// How long a TCP step may wait before it counts as failed. Printers that stop
// answering must not hold the installer forever, yet a busy printer may take
// a while to acknowledge a large data file. Tests shorten these through
// SetCurrent; every socket takes the values current when it is made.
class CTcpDeadlines
{
public:
    using Duration = std::chrono::milliseconds;

    static constexpr Duration DEFAULT_CONNECT{5000};
    static constexpr Duration DEFAULT_SEND{30000};
    static constexpr Duration DEFAULT_REPLY{30000};
    static constexpr Duration DEFAULT_OPERATION_BASE{60000};
    // A printer slower than this is taken to have stalled: 1 MiB in 32 s.
    static constexpr std::uint64_t DEFAULT_MINIMUM_BYTES_PER_SECOND = 32 * 1024;

    // Until the connection is established.
    Duration connect = DEFAULT_CONNECT;
    // Without the peer accepting a single byte of a send.
    Duration send = DEFAULT_SEND;
    // For the first bytes of a reply (an acknowledgement).
    Duration reply = DEFAULT_REPLY;

    /*
     * The whole operation, however steadily the bytes trickle: each wait
     * above restarts whenever data moves, so without this a printer that
     * takes one byte now and then could hold a transfer for hours.
     */
    Duration operationBase = DEFAULT_OPERATION_BASE;
    std::uint64_t minimumBytesPerSecond = DEFAULT_MINIMUM_BYTES_PER_SECOND;

    // The limit for one operation that moves bytes bytes, connect included.
    Duration ForOperation(std::uint64_t bytes) const;

    static CTcpDeadlines Current() { return s_current; }
    // Returns the deadlines that were current before.
    static CTcpDeadlines SetCurrent(const CTcpDeadlines& deadlines);

private:
    static CTcpDeadlines s_current;
};
