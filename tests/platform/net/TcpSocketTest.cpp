/*
 * Exercises CTcpSocket on Linux against peers on loopback addresses, with sockets driven directly
 * through the listener and peer helpers. Each test uses its own address on TEST_PORT, so tests
 * never share a listener. The client side runs in the test thread, and the peer either runs in a
 * reader thread, is accepted inline, or, for the killed-process case, runs in a forked child. The
 * cases shared with the Windows tests come from TcpSocketCases.
 */
#include "platform/net/TcpSocket.h"
#include "tests/platform/net/LoopbackAddress.h"
#include "tests/platform/net/LoopbackListener.h"
#include "tests/platform/net/PeerConnection.h"
#include "tests/platform/net/ShortDeadlines.h"
#include "tests/platform/net/TcpSocketCases.h"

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
using namespace TcpSocketCases;

// How long a peer waits for the client's connection to arrive.
constexpr std::chrono::seconds PEER_DEADLINE{5};
// The reader's delay, long enough for the sender to fill both socket buffers and hit partial
// sends.
constexpr std::chrono::milliseconds LATE_START{150};

CTcpSocket::Bytes AsBytes(const std::string& text)
{
    return CTcpSocket::Bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Takes one connection and keeps all it carries until the client closes,
// starting to read only after startAfter.
std::thread ReadEverything(const CLoopbackListener& listener, std::string& received,
                           std::chrono::milliseconds startAfter)
{
    // The thread holds listener and received by reference, so both must outlive the join.
    return std::thread(
        [&listener, &received, startAfter]
        {
            CPeerConnection peer(listener.Accept(PEER_DEADLINE));
            std::this_thread::sleep_for(startAfter);
            received = peer.ReadToEnd();
        });
}

TEST(TcpSocketTest, ServicePortComesFromTheDatabaseOrTheFallback)
{
    for (const ServicePortCase& c : SERVICE_PORTS)
        EXPECT_EQ(CTcpSocket::ServicePort(c.service, c.protocol, c.fallback), c.expected)
            << c.service << "/" << c.protocol;
}

TEST(TcpSocketTest, DefaultDeadlinesAreThoseAUserWouldWaitFor)
{
    const CTcpDeadlines deadlines;
    EXPECT_EQ(deadlines.connect, CTcpDeadlines::DEFAULT_CONNECT);
    EXPECT_EQ(deadlines.send, CTcpDeadlines::DEFAULT_SEND);
    EXPECT_EQ(deadlines.reply, CTcpDeadlines::DEFAULT_REPLY);
}

// The limit is 120000 ms plus 1000 ms per 4 KiB. So 1 MiB, 256 × 4 KiB, gives 120000 + 256000 =
// 376000 ms, and 16 MiB gives 120000 + 4096000 = 4216000 ms.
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

// Nothing listens on this address, so the connect is refused. The socket then stays closed, and
// Send on it fails instead of writing.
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
    // The extra 17 bytes leave a tail that no power-of-two buffer size divides evenly.
    const std::string sent = Pattern(24 * 1024 * 1024 + 17);
    std::string received;
    std::thread reader = ReadEverything(listener, received, LATE_START);

    {
        CTcpSocket socket;
        ASSERT_TRUE(socket.Connect(address, TEST_PORT));
        EXPECT_TRUE(socket.Send(sent.data(), sent.size()));
        // What the system still holds leaves before the close only after this.
        socket.ConfirmComplete();
    }
    // The reader writes received, so the join must come before any comparison.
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
    const std::string large = Pattern(24 * 1024 * 1024 + 17);
    const std::string small(1, '\0');
    std::string received;
    std::thread reader = ReadEverything(listener, received, std::chrono::milliseconds(0));

    {
        CTcpSocket socket;
        ASSERT_TRUE(socket.Connect(address, TEST_PORT));
        // The empty piece in the middle must neither end the stream nor shift the bytes around it.
        EXPECT_TRUE(socket.Send({AsBytes(small), CTcpSocket::Bytes(), AsBytes(large), AsBytes(small)}));
        EXPECT_TRUE(socket.FinishSending());
        socket.ConfirmComplete();
    }
    reader.join();
    const std::string expected = small + large + small;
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
    // The peer resets right after the accept; the temporary is destroyed at the end of the
    // statement.
    CPeerConnection(listener.Accept(PEER_DEADLINE)).CloseWithReset();

    const std::string bytes = Pattern(64 * 1024);
    bool failed = false;
    // A send can still succeed before the reset reaches the socket, so up to 20 sends are tried
    // until one fails.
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
    // The temporary peer sends and is destroyed at the end of the statement, which gives the close
    // that ExpectBytesThenEnd expects.
    CPeerConnection(listener.Accept(PEER_DEADLINE)).Send(BYTES_BEFORE_CLOSE);
    ExpectBytesThenEnd(socket);
}

TEST(TcpSocketTest, MutePeerFailsTheReceive)
{
    const std::uint32_t address = LoopbackAddress(20, 1, 5);
    CLoopbackListener listener(address, TEST_PORT);
    ASSERT_EQ(listener.Error(), "");
    CTcpSocket socket(ShortDeadlines());
    ASSERT_TRUE(socket.Connect(address, TEST_PORT));
    // The peer is accepted but never writes, so the receive runs into the short reply deadline.
    const int peer = listener.Accept(PEER_DEADLINE);

    std::uint8_t buffer[64] = {0x02};
    EXPECT_EQ(socket.Receive(buffer, sizeof buffer), -1);
    EXPECT_EQ(buffer[0], 0x02);
    ::close(peer);
}

TEST(TcpSocketTest, PeerThatNeverReadsFailsTheSend)
{
    const std::uint32_t address = LoopbackAddress(20, 1, 6);
    CLoopbackListener listener(address, TEST_PORT);
    ASSERT_EQ(listener.Error(), "");
    CTcpSocket socket(ShortDeadlines());
    ASSERT_TRUE(socket.Connect(address, TEST_PORT));
    const int peer = listener.Accept(PEER_DEADLINE);

    // More than the two socket buffers on loopback can ever hold.
    const std::vector<std::uint8_t> bytes(64 * 1024 * 1024, 0x5A);
    EXPECT_FALSE(socket.Send(bytes.data(), bytes.size()));
    ::close(peer);
}

// A listener whose queue is full drops the handshake, so the connect hangs
// until its deadline.
TEST(TcpSocketTest, HandshakeThatNeverCompletesFailsTheConnect)
{
    const std::uint32_t address = LoopbackAddress(20, 1, 7);
    // The last argument 0 is the backlog; the first connection takes the only place in the queue.
    CLoopbackListener listener(address, TEST_PORT, 0);
    ASSERT_EQ(listener.Error(), "");
    CTcpSocket first;
    ASSERT_TRUE(first.Connect(address, TEST_PORT));

    // Only the connect deadline is shortened to SHORT_WAIT; the others stay as ShortDeadlines sets
    // them.
    CTcpDeadlines shortened = ShortDeadlines();
    shortened.connect = SHORT_WAIT;
    CTcpSocket second(shortened);
    EXPECT_FALSE(second.Connect(address, TEST_PORT));
    EXPECT_FALSE(second.IsOpen());
}

TEST(TcpSocketTest, ConnectionEndsInAResetUnlessConfirmedComplete)
{
    const std::uint32_t address = LoopbackAddress(20, 1, 9);
    CLoopbackListener listener(address, TEST_PORT);
    ASSERT_EQ(listener.Error(), "");
    const std::string bytes = Pattern(CONNECTION_END_BYTES);
    for (const ConnectionEndCase& entry : CONNECTION_ENDS)
    {
        // Stays -1 when no child is forked, so the waitpid below is skipped.
        pid_t child = -1;
        if (entry.dieInstead)
        {
            child = ::fork();
            ASSERT_GE(child, 0);
            // The child connects, sends and is killed by SIGKILL, so no destructor or
            // ConfirmComplete runs. _exit runs only if raise returns.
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
        // The client has already finished, so its connection is waiting in the listen queue and is
        // accepted here.
        CPeerConnection peer(listener.Accept(PEER_DEADLINE));
        ASSERT_TRUE(peer.Valid()) << entry.name;
        const std::string received = peer.ReadToEnd();
        if (child > 0)
            ::waitpid(child, nullptr, 0);
        EXPECT_TRUE(peer.Ended()) << entry.name;
        EXPECT_EQ(peer.End() == CPeerConnection::EEnd::RESET, entry.expectReset) << entry.name;
        // Bytes are compared only on a normal close, since after a reset the peer may not have
        // received all of them.
        if (!entry.expectReset)
        {
            EXPECT_EQ(received, bytes) << entry.name;
        }
    }
}

TEST(TcpSocketTest, UnreadBytesAreSeenWithoutBeingTaken)
{
    const std::uint32_t address = LoopbackAddress(20, 1, 10);
    CLoopbackListener listener(address, TEST_PORT);
    ASSERT_EQ(listener.Error(), "");
    CTcpSocket socket;
    ASSERT_TRUE(socket.Connect(address, TEST_PORT));
    const CPeerConnection peer(listener.Accept(PEER_DEADLINE));
    // Before the peer sends anything, the socket reports nothing unread.
    EXPECT_FALSE(socket.HasUnreadBytes());
    ASSERT_TRUE(peer.Send(std::string(2, '\0')));
    ExpectUnreadBytesSeen(socket);
}
}
