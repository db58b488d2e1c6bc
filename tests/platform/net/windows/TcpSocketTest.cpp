// The Winsock TCP socket against peers on 127.76.1.0/24, under Wine: Wine's
// sockets are the host's, so a reset or a close is what a printer would see.
#include "platform/net/TcpSocket.h"
#include "tests/platform/net/ShortDeadlines.h"
#include "tests/platform/net/TcpSocketCases.h"
#include "tests/platform/net/windows/WinsockListener.h"
#include "tests/platform/net/windows/WinsockLoopback.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace TcpSocketCases;

constexpr std::chrono::seconds PEER_WAIT{10};
constexpr std::chrono::milliseconds LATE_START{150};
// The variable that makes this program the child that dies mid-transfer, and the address it connects to.
constexpr const wchar_t* CHILD_VARIABLE = L"CORVANE_TCP_CHILD_ADDRESS";
constexpr const char* CHILD_TEST = "TcpSocketChild.DISABLED_ConnectSendAndDie";

std::uint32_t Address(std::uint8_t fourth)
{
    return CWinsockLoopback::Address(76, 1, fourth);
}

// Takes one connection and keeps all it carries, starting to read only after startAfter.
std::thread ReadEverything(const CWinsockListener& listener, CWinsockConnection::End& end,
                           std::chrono::milliseconds startAfter)
{
    return std::thread(
        [&listener, &end, startAfter]
        {
            CWinsockConnection peer = listener.Accept(PEER_WAIT);
            std::this_thread::sleep_for(startAfter);
            end = peer.ReadUntilEnd(PEER_WAIT);
        });
}

// Runs this program again as the child that connects, sends and is killed; true when it ran.
bool RunDyingChild(std::uint32_t address)
{
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    const std::wstring value = std::to_wstring(address);
    SetEnvironmentVariableW(CHILD_VARIABLE, value.c_str());
    std::wstring command = L"\"" + std::wstring(program) + L"\" --gtest_also_run_disabled_tests --gtest_filter=" +
                           std::wstring(CHILD_TEST, CHILD_TEST + std::char_traits<char>::length(CHILD_TEST));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const bool started =
        CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
    SetEnvironmentVariableW(CHILD_VARIABLE, nullptr);
    if (!started)
        return false;
    const bool ended = WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return ended;
}
} // namespace

// Not a test of its own: the body of the child that RunDyingChild starts.
TEST(TcpSocketChild, DISABLED_ConnectSendAndDie)
{
    wchar_t value[32] = {};
    if (GetEnvironmentVariableW(CHILD_VARIABLE, value, 32) == 0)
        GTEST_SKIP() << "runs only as the child of ConnectionEndsInAResetUnlessConfirmedComplete";
    CTcpSocket socket;
    const std::string bytes = Pattern(CONNECTION_END_BYTES);
    if (socket.Connect(static_cast<std::uint32_t>(std::wcstoul(value, nullptr, 10)), TEST_PORT))
        socket.Send(bytes.data(), bytes.size());
    TerminateProcess(GetCurrentProcess(), 9);
}

TEST(TcpSocketTest, ServicePortComesFromTheDatabaseOrTheFallback)
{
    for (const ServicePortCase& c : SERVICE_PORTS)
        EXPECT_EQ(CTcpSocket::ServicePort(c.service, c.protocol, c.fallback), c.expected)
            << c.service << "/" << c.protocol;
}

TEST(TcpSocketTest, RefusedConnectionFails)
{
    CTcpSocket socket;
    EXPECT_FALSE(socket.Connect(Address(1), TEST_PORT));
    EXPECT_FALSE(socket.IsOpen());
    EXPECT_FALSE(socket.Send("x", 1));
}

// More than the socket buffers hold, in pieces that arrive in order however
// the sends split them, to a reader that starts late: the sender has to wait
// and carry on after partial sends.
TEST(TcpSocketTest, PiecesArriveWholeAndInOrderThroughPartialSends)
{
    const std::uint32_t address = Address(2);
    CWinsockListener listener(address, TEST_PORT);
    ASSERT_EQ(listener.Error(), "");
    const std::string large = Pattern(8 * 1024 * 1024 + 17);
    const std::string small(1, '\0');
    CWinsockConnection::End end;
    std::thread reader = ReadEverything(listener, end, LATE_START);
    {
        CTcpSocket socket;
        ASSERT_TRUE(socket.Connect(address, TEST_PORT));
        const auto bytes = [](const std::string& text)
        { return CTcpSocket::Bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()); };
        EXPECT_TRUE(socket.Send({bytes(small), CTcpSocket::Bytes(), bytes(large), bytes(small)}));
        socket.ConfirmComplete();
    }
    reader.join();
    EXPECT_TRUE(end.ended);
    EXPECT_FALSE(end.reset);
    EXPECT_EQ(end.bytes.size(), large.size() + 2);
    EXPECT_TRUE(end.bytes == small + large + small);
}

/*
 * Windows cannot see acknowledgements: only the printer's close after our
 * end of stream says it has everything. A reset, a printer that keeps the
 * connection open, and one that closes before reading everything all fail.
 */
TEST(TcpSocketTest, FinishSendingCountsOnlyThePeersCloseAfterEverything)
{
    // Long enough for a loaded machine to read and close, short for the peer that never closes.
    CTcpDeadlines deadlines;
    deadlines.send = std::chrono::seconds(2);

    enum class EPeer
    {
        CLOSES_AFTER_READING,
        TALKS_THEN_CLOSES,
        RESETS,
        STAYS_OPEN,
        CLOSES_UNREAD,
    };
    struct Case
    {
        const char* name;
        EPeer peer;
        bool finished;
    };
    const Case cases[] = {
        {"closes after reading", EPeer::CLOSES_AFTER_READING, true},
        {"says something, then closes", EPeer::TALKS_THEN_CLOSES, true},
        {"resets after reading", EPeer::RESETS, false},
        {"reads but never closes", EPeer::STAYS_OPEN, false},
        {"closes with bytes unread", EPeer::CLOSES_UNREAD, false},
    };
    const std::uint32_t address = Address(3);
    CWinsockListener listener(address, TEST_PORT);
    ASSERT_EQ(listener.Error(), "");
    const std::string bytes = Pattern(256 * 1024);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::promise<void> clientDone;
        std::thread peer(
            [&]
            {
                CWinsockConnection connection = listener.Accept(PEER_WAIT);
                if (c.peer == EPeer::CLOSES_UNREAD)
                {
                    connection.Read(1024, PEER_WAIT);
                    connection.Close();
                    return;
                }
                if (c.peer == EPeer::TALKS_THEN_CLOSES)
                    connection.Send("ready\n");
                const CWinsockConnection::End end = connection.ReadUntilEnd(PEER_WAIT);
                EXPECT_TRUE(end.ended);
                EXPECT_EQ(end.bytes.size(), bytes.size());
                if (c.peer == EPeer::RESETS)
                    connection.Reset();
                else if (c.peer == EPeer::STAYS_OPEN)
                    clientDone.get_future().wait_for(PEER_WAIT);
            });
        CTcpSocket socket(deadlines);
        const bool connected = socket.Connect(address, TEST_PORT);
        EXPECT_TRUE(connected);
        const bool sent = connected && socket.Send(bytes.data(), bytes.size());
        EXPECT_EQ(sent && socket.FinishSending(), c.finished);
        clientDone.set_value();
        socket.Close();
        peer.join();
    }
}

TEST(TcpSocketTest, ConnectionEndsInAResetUnlessConfirmedComplete)
{
    const std::uint32_t address = Address(4);
    CWinsockListener listener(address, TEST_PORT);
    ASSERT_EQ(listener.Error(), "");
    const std::string bytes = Pattern(CONNECTION_END_BYTES);
    for (const ConnectionEndCase& c : CONNECTION_ENDS)
    {
        SCOPED_TRACE(c.name);
        if (c.dieInstead)
            ASSERT_TRUE(RunDyingChild(address));
        else
        {
            CTcpSocket socket;
            ASSERT_TRUE(socket.Connect(address, TEST_PORT));
            ASSERT_TRUE(socket.Send(bytes.data(), bytes.size()));
            if (c.confirm)
                socket.ConfirmComplete();
        }
        CWinsockConnection peer = listener.Accept(PEER_WAIT);
        ASSERT_TRUE(peer.IsOpen());
        const CWinsockConnection::End end = peer.ReadUntilEnd(PEER_WAIT);
        EXPECT_TRUE(end.ended);
        EXPECT_EQ(end.reset, c.expectReset);
        if (!c.expectReset)
        {
            EXPECT_EQ(end.bytes, bytes);
        }
    }
}

TEST(TcpSocketTest, ReceiveOfAClosedConnectionLeavesTheBuffer)
{
    const std::uint32_t address = Address(5);
    CWinsockListener listener(address, TEST_PORT);
    ASSERT_EQ(listener.Error(), "");
    CTcpSocket socket;
    ASSERT_TRUE(socket.Connect(address, TEST_PORT));
    {
        CWinsockConnection peer = listener.Accept(PEER_WAIT);
        ASSERT_TRUE(peer.Send(BYTES_BEFORE_CLOSE));
    }
    ExpectBytesThenEnd(socket);
}

TEST(TcpSocketTest, UnreadBytesAreSeenWithoutBeingTaken)
{
    const std::uint32_t address = Address(6);
    CWinsockListener listener(address, TEST_PORT);
    ASSERT_EQ(listener.Error(), "");
    CTcpSocket socket;
    ASSERT_TRUE(socket.Connect(address, TEST_PORT));
    CWinsockConnection peer = listener.Accept(PEER_WAIT);
    EXPECT_FALSE(socket.HasUnreadBytes());
    ASSERT_TRUE(peer.Send(std::string(2, '\0')));
    ExpectUnreadBytesSeen(socket);
}

TEST(TcpSocketTest, MutePeerFailsTheReceive)
{
    const std::uint32_t address = Address(7);
    CWinsockListener listener(address, TEST_PORT);
    ASSERT_EQ(listener.Error(), "");
    CTcpSocket socket(ShortDeadlines());
    ASSERT_TRUE(socket.Connect(address, TEST_PORT));
    CWinsockConnection peer = listener.Accept(PEER_WAIT);
    std::uint8_t buffer[64] = {0x02};
    EXPECT_EQ(socket.Receive(buffer, sizeof buffer), -1);
    EXPECT_EQ(buffer[0], 0x02);
}

TEST(TcpSocketTest, PeerThatNeverReadsFailsTheSend)
{
    const std::uint32_t address = Address(8);
    CWinsockListener listener(address, TEST_PORT);
    ASSERT_EQ(listener.Error(), "");
    CTcpSocket socket(ShortDeadlines());
    ASSERT_TRUE(socket.Connect(address, TEST_PORT));
    CWinsockConnection peer = listener.Accept(PEER_WAIT);
    // More than the two socket buffers on loopback can ever hold.
    const std::string bytes(64 * 1024 * 1024, 'Z');
    EXPECT_FALSE(socket.Send(bytes.data(), bytes.size()));
}
