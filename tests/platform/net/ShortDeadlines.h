#pragma once

#include "platform/net/TcpDeadlines.h"

#include <chrono>

inline constexpr std::chrono::milliseconds SHORT_WAIT{150};

// The waits for a peer's reply and for room to send shortened, so that a
// peer that goes mute fails the step quickly. Connecting keeps its default:
// on a loaded machine even a loopback handshake can take longer than a short
// wait.
inline CTcpDeadlines ShortDeadlines()
{
    CTcpDeadlines shortened;
    shortened.send = SHORT_WAIT;
    shortened.reply = SHORT_WAIT;
    return shortened;
}
