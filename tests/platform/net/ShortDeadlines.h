#pragma once

#include "platform/net/TcpDeadlines.h"

#include <gtest/gtest.h>

// Shortens every TCP wait for one test, so a peer that goes mute fails the
// step quickly, and puts the defaults back after it.
class ShortDeadlines : public ::testing::Test
{
protected:
    static constexpr std::chrono::milliseconds SHORT_WAIT{150};

    void SetUp() override { m_saved = CTcpDeadlines::SetCurrent({SHORT_WAIT, SHORT_WAIT, SHORT_WAIT}); }
    void TearDown() override { CTcpDeadlines::SetCurrent(m_saved); }

private:
    CTcpDeadlines m_saved;
};
