/*
 * Checks that CListenError::Describe starts its text with the address, port and protocol it could
 * not listen on, then names the usual cause for the errno it is given, with one case for each
 * common cause.
 */
#include "tools/emulator/ListenError.h"

#include <gtest/gtest.h>

#include <cerrno>

TEST(ListenError, SaysWhatToDoAboutTheCommonCauses)
{
    struct Case
    {
        std::uint16_t port;
        int error;
        std::string advice;
    };
    const Case cases[] = {
        {515, EACCES, "ports below 1024 need root or CAP_NET_BIND_SERVICE"},
        {161, EACCES, "ports below 1024 need root or CAP_NET_BIND_SERVICE"},
        {9100, EADDRINUSE, "another emulator or service holds that port on this address"},
        {9101, EADDRNOTAVAIL, "this address is not on any interface"},
    };
    for (const Case& c : cases)
    {
        const std::string text = CListenError::Describe("127.30.2.1", c.port, "tcp", c.error);
        // rfind with start position 0 can only match at the very beginning, so a result of 0 means
        // the text starts with the expected prefix.
        EXPECT_EQ(text.rfind("cannot listen on 127.30.2.1:" + std::to_string(c.port) + " (tcp): ", 0), 0u) << text;
        EXPECT_NE(text.find(c.advice), std::string::npos) << text;
    }
    // A refusal above 1024 is not about privileged ports.
    EXPECT_EQ(CListenError::Describe("127.30.2.1", 9100, "tcp", EACCES).find("root"), std::string::npos);
}
