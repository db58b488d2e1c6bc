#pragma once

#include <chrono>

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

    // Until the connection is established.
    Duration connect = DEFAULT_CONNECT;
    // Without the peer accepting a single byte of a send.
    Duration send = DEFAULT_SEND;
    // For the first bytes of a reply (an acknowledgement).
    Duration reply = DEFAULT_REPLY;

    static CTcpDeadlines Current() { return s_current; }
    // Returns the deadlines that were current before.
    static CTcpDeadlines SetCurrent(const CTcpDeadlines& deadlines);

private:
    static CTcpDeadlines s_current;
};
