#pragma once

#include "platform/net/TcpDeadlines.h"

#include <gtest/gtest.h>

// Shortens the waits for a peer's reply and for room to send, for one test,
// so that a peer that goes mute fails the step quickly; puts the defaults
// back after it. Connecting keeps its default: on a loaded machine even a
// loopback handshake can take longer than a short wait.
class ShortDeadlines : public ::testing::Test
{
protected:
    static constexpr std::chrono::milliseconds SHORT_WAIT{150};

    void SetUp() override
    {
        CTcpDeadlines shortened;
        shortened.send = SHORT_WAIT;
        shortened.reply = SHORT_WAIT;
        m_saved = CTcpDeadlines::SetCurrent(shortened);
    }
    void TearDown() override { CTcpDeadlines::SetCurrent(m_saved); }

private:
    CTcpDeadlines m_saved;
};
