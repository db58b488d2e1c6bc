#pragma once

#include "platform/net/TcpSocket.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The cases that the Linux and the Windows socket tests both run: a printer
// sees the same bytes, closes and resets whichever system the installer is on.
namespace TcpSocketCases
{
// Above 1024, so the tests need no privileges.
constexpr std::uint16_t TEST_PORT = 5515;

// Bytes that show a lost, doubled or reordered piece.
inline std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
}

struct ServicePortCase
{
    const char* service;
    const char* protocol;
    std::uint16_t fallback;
    std::uint16_t expected;
};
inline constexpr ServicePortCase SERVICE_PORTS[] = {
    {"printer", "tcp", 9, 515},
    {"corvane-no-such-service", "tcp", 515, 515},
    {"printer", "no-such-protocol", 515, 515},
};

/*
 * A transfer the owner never confirmed ends in a reset, whether the socket is
 * closed or its process dies; a confirmed one in a normal close after every
 * byte.
 */
struct ConnectionEndCase
{
    const char* name;
    bool confirm;
    bool dieInstead;
    bool expectReset;
};
inline constexpr ConnectionEndCase CONNECTION_ENDS[] = {
    {"closed unconfirmed", false, false, true},
    {"process killed mid-transfer", false, true, true},
    {"closed after confirmation", true, false, false},
};
constexpr std::size_t CONNECTION_END_BYTES = 4096;

// What the peer sends before it closes, for ExpectBytesThenEnd.
inline const std::string BYTES_BEFORE_CLOSE("\x00\x01", 2);

// The peer sent BYTES_BEFORE_CLOSE and closed: a receive takes both, the next
// sees the end and leaves the buffer as it was.
inline void ExpectBytesThenEnd(CTcpSocket& socket)
{
    std::uint8_t buffer[64] = {0x02, 0x25};
    EXPECT_EQ(socket.Receive(buffer, sizeof buffer), 2);
    EXPECT_EQ(buffer[0], 0x00);
    EXPECT_EQ(buffer[1], 0x01);
    buffer[0] = 0x03;
    EXPECT_EQ(socket.Receive(buffer, sizeof buffer), 0);
    EXPECT_EQ(buffer[0], 0x03);
}

// The peer sent two bytes: each is taken alone, and only the first leaves one unread.
inline void ExpectUnreadBytesSeen(CTcpSocket& socket)
{
    std::uint8_t byte = 0xFF;
    ASSERT_EQ(socket.Receive(&byte, 1), 1);
    EXPECT_TRUE(socket.HasUnreadBytes());
    ASSERT_EQ(socket.Receive(&byte, 1), 1);
    EXPECT_FALSE(socket.HasUnreadBytes());
}
} // namespace TcpSocketCases
