#include "platform/net/TcpSocket.h"
#include "tests/platform/net/LoopbackAddress.h"
#include "tests/platform/net/LoopbackListener.h"
#include "tests/platform/net/ShortDeadlines.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// Above 1024, so these tests need no privileges.
constexpr std::uint16_t TEST_PORT = 5515;
constexpr std::chrono::seconds PEER_DEADLINE{5};
constexpr std::chrono::milliseconds LATE_START{150};

class TcpSocketDeadlineTest : public ShortDeadlines
{
};

std::vector<std::uint8_t> Pattern(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return bytes;
}

// Takes one connection and keeps all it carries until the client closes,
// starting to read only after startAfter.
std::thread ReadEverything(const CLoopbackListener& listener, std::vector<std::uint8_t>& received,
                           std::chrono::milliseconds startAfter)
{
    return std::thread([&listener, &received, startAfter] {
        const int peer = listener.Accept(PEER_DEADLINE);
        std::this_thread::sleep_for(startAfter);
        std::uint8_t piece[65536];
        for (ssize_t count; (count = ::recv(peer, piece, sizeof piece, 0)) > 0;)
            received.insert(received.end(), piece, piece + count);
        ::close(peer);
    });
}

TEST(TcpSocketTest, ServicePortComesFromTheDatabaseOrTheFallback)
{
    EXPECT_EQ(CTcpSocket::ServicePort("printer", "tcp", 9), 515);
    EXPECT_EQ(CTcpSocket::ServicePort("corvane-no-such-service", "tcp", 515), 515);
    EXPECT_EQ(CTcpSocket::ServicePort("printer", "no-such-protocol", 515), 515);
}

TEST(TcpSocketTest, DefaultDeadlinesAreThoseAUserWouldWaitFor)
{
    const CTcpDeadlines deadlines = CTcpDeadlines::Current();
    EXPECT_EQ(deadlines.connect, CTcpDeadlines::DEFAULT_CONNECT);
    EXPECT_EQ(deadlines.send, CTcpDeadlines::DEFAULT_SEND);
    EXPECT_EQ(deadlines.reply, CTcpDeadlines::DEFAULT_REPLY);
}

TEST(TcpSocketTest, OperationLimitGrowsWithTheBytesMoved)
{
    using std::chrono::milliseconds;
    struct Case
    {
        std::uint64_t bytes;
        milliseconds expected;
    };
    const Case cases[] = {
        {0, milliseconds(120000)},
        {4 * 1024, milliseconds(121000)},
        {1024 * 1024, milliseconds(376000)},
        {16 * 1024 * 1024, milliseconds(4216000)},
    };
    const CTcpDeadlines deadlines;
    for (const Case& entry : cases)
        EXPECT_EQ(deadlines.ForOperation(entry.bytes), entry.expected) << entry.bytes;
}

TEST(TcpSocketTest, RefusedConnectionFails)
{
    CTcpSocket socket;
    EXPECT_FALSE(socket.Connect(LoopbackAddress(20, 1, 1), TEST_PORT));
    EXPECT_FALSE(socket.IsOpen());
    EXPECT_FALSE(socket.Send("x", 1));
}

// More than the socket buffers hold, to a reader that starts late: the
// sender has to wait and carry on after partial sends.
TEST(TcpSocketTest, SendDeliversEveryByteThroughPartialSends)
{
    const std::uint32_t address = LoopbackAddress(20, 1, 2);
    CLoopbackListener listener(address, TEST_PORT);
    ASSERT_EQ(listener.Error(), "");
    const std::vector<std::uint8_t> sent = Pattern(24 * 1024 * 1024 + 17);
    std::vector<std::uint8_t> received;
    std::thread reader = ReadEverything(listener, received, LATE_START);

    {
        CTcpSocket socket;
        ASSERT_TRUE(socket.Connect(address, TEST_PORT));
        EXPECT_TRUE(socket.Send(sent.data(), sent.size()));
        // What the system still holds leaves before the close only after this.
        socket.ConfirmComplete();
    }
    reader.join();
    EXPECT_EQ(received.size(), sent.size());
    EXPECT_TRUE(received == sent);
}

// Pieces sent together arrive in order, however the sends split them: more
// than the socket buffers hold makes them split.
TEST(TcpSocketTest, PiecesSentTogetherArriveInOrder)
{
    const std::uint32_t address = LoopbackAddress(20, 1, 8);
    CLoopbackListener listener(address, TEST_PORT);
    ASSERT_EQ(listener.Error(), "");
    const std::vector<std::uint8_t> large = Pattern(24 * 1024 * 1024 + 17);
    const std::vector<std::uint8_t> small = {0x00};
    const std::vector<std::uint8_t> empty;
    std::vector<std::uint8_t> received;
    std::thread reader = ReadEverything(listener, received, std::chrono::milliseconds(0));

    {
        CTcpSocket socket;
        ASSERT_TRUE(socket.Connect(address, TEST_PORT));
        EXPECT_TRUE(socket.Send({small, empty, large, small}));
        EXPECT_TRUE(socket.FinishSending());
        socket.ConfirmComplete();
    }
    reader.join();
    std::vector<std::uint8_t> expected = small;
    expected.insert(expected.end(), large.begin(), large.end());
    expected.push_back(0x00);
    EXPECT_EQ(received.size(), expected.size());
    EXPECT_TRUE(received == expected);
}

// Without MSG_NOSIGNAL the second send would end the whole test program.
TEST(TcpSocketTest, SendToAClosedPeerFailsWithoutASignal)
{
    const std::uint32_t address = LoopbackAddress(20, 1, 3);
    CLoopbackListener listener(address, TEST_PORT);
    ASSERT_EQ(listener.Error(), "");
    CTcpSocket socket;
    ASSERT_TRUE(socket.Connect(address, TEST_PORT));
    const int peer = listener.Accept(PEER_DEADLINE);
    const linger reset{1, 0};
    setsockopt(peer, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(peer);

    const std::vector<std::uint8_t> bytes = Pattern(64 * 1024);
    bool failed = false;
    for (int attempt = 0; attempt < 20 && !failed; ++attempt)
        failed = !socket.Send(bytes.data(), bytes.size());
    EXPECT_TRUE(failed);
}

TEST(TcpSocketTest, ReceiveOfAClosedConnectionLeavesTheBuffer)
{
    const std::uint32_t address = LoopbackAddress(20, 1, 4);
    CLoopbackListener listener(address, TEST_PORT);
    ASSERT_EQ(listener.Error(), "");
    CTcpSocket socket;
    ASSERT_TRUE(socket.Connect(address, TEST_PORT));
    const int peer = listener.Accept(PEER_DEADLINE);
    ::send(peer, "\x00\x01", 2, 0);
    ::close(peer);

    std::uint8_t buffer[64] = {0x02, 0x25};
    EXPECT_EQ(socket.Receive(buffer, sizeof buffer), 2);
    EXPECT_EQ(buffer[0], 0x00);
    EXPECT_EQ(buffer[1], 0x01);
    buffer[0] = 0x03;
    EXPECT_EQ(socket.Receive(buffer, sizeof buffer), 0);
    EXPECT_EQ(buffer[0], 0x03);
}

TEST_F(TcpSocketDeadlineTest, MutePeerFailsTheReceive)
{
    const std::uint32_t address = LoopbackAddress(20, 1, 5);
    CLoopbackListener listener(address, TEST_PORT);
    ASSERT_EQ(listener.Error(), "");
    CTcpSocket socket;
    ASSERT_TRUE(socket.Connect(address, TEST_PORT));
    const int peer = listener.Accept(PEER_DEADLINE);

    std::uint8_t buffer[64] = {0x02};
    EXPECT_EQ(socket.Receive(buffer, sizeof buffer), -1);
    EXPECT_EQ(buffer[0], 0x02);
    ::close(peer);
}

TEST_F(TcpSocketDeadlineTest, PeerThatNeverReadsFailsTheSend)
{
    const std::uint32_t address = LoopbackAddress(20, 1, 6);
    CLoopbackListener listener(address, TEST_PORT);
    ASSERT_EQ(listener.Error(), "");
    CTcpSocket socket;
    ASSERT_TRUE(socket.Connect(address, TEST_PORT));
    const int peer = listener.Accept(PEER_DEADLINE);

    // More than the two socket buffers on loopback can ever hold.
    const std::vector<std::uint8_t> bytes(64 * 1024 * 1024, 0x5A);
    EXPECT_FALSE(socket.Send(bytes.data(), bytes.size()));
    ::close(peer);
}

// A listener whose queue is full drops the handshake, so the connect hangs
// until its deadline.
TEST_F(TcpSocketDeadlineTest, HandshakeThatNeverCompletesFailsTheConnect)
{
    const std::uint32_t address = LoopbackAddress(20, 1, 7);
    CLoopbackListener listener(address, TEST_PORT, 0);
    ASSERT_EQ(listener.Error(), "");
    CTcpSocket first;
    ASSERT_TRUE(first.Connect(address, TEST_PORT));

    CTcpDeadlines shortened = CTcpDeadlines::Current();
    shortened.connect = SHORT_WAIT;
    CTcpDeadlines::SetCurrent(shortened);
    CTcpSocket second;
    EXPECT_FALSE(second.Connect(address, TEST_PORT));
    EXPECT_FALSE(second.IsOpen());
}

// How a connection ended, as the printer sees it: the bytes it read, then
// whether a normal close (end of stream) or a reset came.
struct PeerView
{
    std::size_t bytes = 0;
    bool reset = false;
    bool ended = false;
};

PeerView ReadUntilEnd(int peer)
{
    PeerView view;
    std::uint8_t piece[65536];
    for (;;)
    {
        pollfd entry{peer, POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(std::chrono::milliseconds(PEER_DEADLINE).count())) <= 0)
            return view;
        const ssize_t count = ::recv(peer, piece, sizeof piece, 0);
        if (count > 0)
        {
            view.bytes += static_cast<std::size_t>(count);
            continue;
        }
        view.ended = true;
        view.reset = count < 0 && errno == ECONNRESET;
        return view;
    }
}

/*
 * A transfer the owner never confirmed ends in a reset, whether the socket is
 * closed, destroyed or its process dies; a confirmed one in a normal close
 * after every byte.
 */
TEST(TcpSocketTest, ConnectionEndsInAResetUnlessConfirmedComplete)
{
    struct Case
    {
        const char* name;
        bool confirm;
        bool dieInstead;
        bool expectReset;
    };
    const Case cases[] = {
        {"closed unconfirmed", false, false, true},
        {"process killed mid-transfer", false, true, true},
        {"closed after confirmation", true, false, false},
    };
    const std::uint32_t address = LoopbackAddress(20, 1, 9);
    CLoopbackListener listener(address, TEST_PORT);
    ASSERT_EQ(listener.Error(), "");
    const std::vector<std::uint8_t> bytes = Pattern(4096);
    for (const Case& entry : cases)
    {
        pid_t child = -1;
        if (entry.dieInstead)
        {
            child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0)
            {
                CTcpSocket socket;
                if (socket.Connect(address, TEST_PORT))
                    socket.Send(bytes.data(), bytes.size());
                ::raise(SIGKILL);
                ::_exit(1);
            }
        }
        else
        {
            CTcpSocket socket;
            ASSERT_TRUE(socket.Connect(address, TEST_PORT)) << entry.name;
            ASSERT_TRUE(socket.Send(bytes.data(), bytes.size())) << entry.name;
            if (entry.confirm)
                socket.ConfirmComplete();
        }
        const int peer = listener.Accept(PEER_DEADLINE);
        ASSERT_GE(peer, 0) << entry.name;
        const PeerView view = ReadUntilEnd(peer);
        ::close(peer);
        if (child > 0)
            ::waitpid(child, nullptr, 0);
        EXPECT_TRUE(view.ended) << entry.name;
        EXPECT_EQ(view.reset, entry.expectReset) << entry.name;
        if (!entry.expectReset)
            EXPECT_EQ(view.bytes, bytes.size()) << entry.name;
    }
}

TEST(TcpSocketTest, UnreadBytesAreSeenWithoutBeingTaken)
{
    const std::uint32_t address = LoopbackAddress(20, 1, 10);
    CLoopbackListener listener(address, TEST_PORT);
    ASSERT_EQ(listener.Error(), "");
    CTcpSocket socket;
    ASSERT_TRUE(socket.Connect(address, TEST_PORT));
    const int peer = listener.Accept(PEER_DEADLINE);
    EXPECT_FALSE(socket.HasUnreadBytes());
    ::send(peer, "\x00\x00", 2, 0);
    std::uint8_t byte = 0xFF;
    ASSERT_EQ(socket.Receive(&byte, 1), 1);
    EXPECT_TRUE(socket.HasUnreadBytes());
    ASSERT_EQ(socket.Receive(&byte, 1), 1);
    EXPECT_FALSE(socket.HasUnreadBytes());
    ::close(peer);
}
}
