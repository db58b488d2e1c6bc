#pragma once

#include <chrono>
#include <cstdint>

/*
 * How long a TCP step may wait before it counts as failed: long enough for
 * the links operators really use, short enough that a dead printer still
 * ends the step.
 *
 * - A stalled step (no byte accepted, no reply) fails after 150 s. During an
 *   outage TCP retransmits with exponential back-off, so after a one-minute
 *   outage the next retransmission can come up to about a minute later still
 *   (back-off doubles; two minutes at most). 150 s rides out an outage of a
 *   minute with room for that back-off.
 * - Connecting takes at most 20 s: the stack's SYN retries at 1, 3, 7 and 15 s
 *   have all had their chance by then.
 * - The whole operation takes at most 120 s plus its bytes at 4 KiB/s, half
 *   the rate of a 64 kbit/s line: the shipped 1.3 MB image gets about 7.5
 *   minutes, which a 64 kbit/s link (under 3 minutes) meets even with an
 *   outage on the way, while a printer that takes a byte now and then cannot
 *   hold the transfer for hours.
 *
 * So a printer that stops answering fails its step within 150 s (20 s when it
 * never accepts the connection), and no transfer of the shipped image lasts
 * beyond about 7.5 minutes. A socket takes its deadlines when it is made
 * (the network port hands over its own); tests shorten them there.
 */
class CTcpDeadlines
{
public:
    using Duration = std::chrono::milliseconds;

    static constexpr Duration DEFAULT_CONNECT{20000};
    static constexpr Duration DEFAULT_SEND{150000};
    static constexpr Duration DEFAULT_REPLY{150000};
    static constexpr Duration DEFAULT_OPERATION_BASE{120000};
    static constexpr std::uint64_t DEFAULT_MINIMUM_BYTES_PER_SECOND = 4 * 1024;

    // Until the connection is established.
    Duration connect = DEFAULT_CONNECT;
    // Without the peer accepting a single byte of a send.
    Duration send = DEFAULT_SEND;
    // For the first bytes of a reply (an acknowledgement).
    Duration reply = DEFAULT_REPLY;

    // The whole operation: each wait above restarts whenever data moves.
    Duration operationBase = DEFAULT_OPERATION_BASE;
    std::uint64_t minimumBytesPerSecond = DEFAULT_MINIMUM_BYTES_PER_SECOND;

    // The limit for one operation that moves bytes bytes, connect included.
    Duration ForOperation(std::uint64_t bytes) const;
};
