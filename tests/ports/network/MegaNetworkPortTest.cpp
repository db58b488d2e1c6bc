/*
 * Tests CMegaNetworkPort against loopback peers: the exact bytes of its boot packet, update-mode
 * entry sending only that packet on the command port, image data as one unframed stream on the
 * data port, and failure when a port refuses, stops reading or hangs up part way. Each test takes
 * its own loopback address, so one test's peers never receive another's connections. CRawTcpPeer
 * records what each connection carried, and its Stop() returns that record. A test skips rather
 * than fails when its peer cannot listen.
 */
#include "ports/MegaNetworkPort.h"
#include "tests/platform/net/LoopbackAddress.h"
#include "tests/platform/net/PeerConnection.h"
#include "tests/platform/net/ShortDeadlines.h"
#include "tests/ports/network/RawTcpPeer.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

namespace
{
// The command-port and data-port peers listen on these; the tests pass only if they match the
// ports CMegaNetworkPort connects to.
constexpr std::uint16_t COMMAND_PORT = 9101;
constexpr std::uint16_t DATA_PORT = 9100;

// Deterministic bytes whose value is i % 253, so they cycle through 0 to 252 and byte 253 is 0
// again; size 0 gives an empty string. Comparing a peer's received bytes with this shows whether
// the stream arrived whole and in order.
std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i % 253);
    return bytes;
}

// Views the string as the uint8_t buffer SendData takes; the pointer is valid only while text
// lives and is unchanged.
const std::uint8_t* Bytes(const std::string& text)
{
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

// Skips when the peer could not listen, i.e. its Error() is non-empty. There are no braces, so it
// must be used as a plain statement with no else after it.
#define SKIP_UNLESS_LISTENING(peer)                                                                                \
    if (!(peer).Error().empty())                                                                                   \
    GTEST_SKIP() << (peer).Error()

TEST(MegaNetworkPortTest, BootPacketIsTheFramedUpdateCommand)
{
    const std::uint8_t expected[25] = {0x80, 0x00, 0x15, 0x00, 0x06, 0x42, 0x4F, 0x4F, 0x54, 0x5F, 0x55, 0x70, 0x64,
                                       0x61, 0x74, 0x65, 0x4D, 0x61, 0x69, 0x6E, 0x20, 0x30, 0x0A, 0xD6, 0xB9};
    // The size is asserted first so the byte loop never indexes past the end of BOOT_PACKET.
    ASSERT_EQ(CMegaNetworkPort::BOOT_PACKET.size(), sizeof expected);
    for (std::size_t i = 0; i < sizeof expected; ++i)
        EXPECT_EQ(CMegaNetworkPort::BOOT_PACKET[i], expected[i]) << "byte " << i;
    EXPECT_EQ(CMegaNetworkPort(0).GetOpenCode(), nullptr);
}

TEST(MegaNetworkPortTest, UpdateModeEntryIsThePacketAloneOnTheCommandPort)
{
    const std::uint32_t address = LoopbackAddress(20, 4, 1);
    CRawTcpPeer command(address, COMMAND_PORT);
    CRawTcpPeer data(address, DATA_PORT);
    SKIP_UNLESS_LISTENING(command);
    SKIP_UNLESS_LISTENING(data);

    CMegaNetworkPort port(address);
    // Non-zero means success.
    EXPECT_NE(port.EnterUpdateMode(), 0);
    const std::string packet(CMegaNetworkPort::BOOT_PACKET.begin(), CMegaNetworkPort::BOOT_PACKET.end());
    // Exactly one command connection, carrying the packet and nothing else.
    EXPECT_EQ(command.Stop(), std::vector<std::string>{packet});
    // The entry must open no connection to the data port.
    EXPECT_TRUE(data.Stop().empty());
}

TEST(MegaNetworkPortTest, RefusedCommandPortFailsWithoutTouchingTheDataPort)
{
    const std::uint32_t address = LoopbackAddress(20, 4, 2);
    CRawTcpPeer data(address, DATA_PORT);
    SKIP_UNLESS_LISTENING(data);
    CMegaNetworkPort port(address);
    // Nothing listens on the command port at this address, so the connection is refused and the
    // entry fails before any data connection.
    EXPECT_EQ(port.EnterUpdateMode(), 0);
    EXPECT_TRUE(data.Stop().empty());
}

TEST(MegaNetworkPortTest, DataIsOneUnframedStreamOnTheDataPort)
{
    struct Case
    {
        std::uint32_t size;
        std::uint32_t chunk;
    };
    // Covers exactly two 102400-byte pieces, a size that is not a multiple of that, an empty image
    // that must still open one connection carrying nothing, and a non-zero chunk argument on a
    // 5-byte image.
    const Case cases[] = {{2 * 102400, 0}, {250000, 0}, {0, 0}, {5, 2}};
    const std::uint32_t address = LoopbackAddress(20, 4, 3);
    for (const Case& entry : cases)
    {
        CRawTcpPeer command(address, COMMAND_PORT);
        CRawTcpPeer data(address, DATA_PORT);
        SKIP_UNLESS_LISTENING(data);
        const std::string bytes = Pattern(entry.size);
        CMegaNetworkPort port(address);
        std::uint32_t lastProgress = 0;
        port.SetProgressObserver([&](std::uint32_t sent, std::uint32_t size) {
            EXPECT_EQ(size, entry.size);
            EXPECT_GT(sent, lastProgress);
            lastProgress = sent;
        });
        EXPECT_NE(port.SendData(Bytes(bytes), entry.size, entry.chunk), 0) << entry.size << "/" << entry.chunk;
        EXPECT_EQ(lastProgress, entry.size);
        const std::vector<std::string> connections = data.Stop();
        ASSERT_EQ(connections.size(), 1u) << entry.size << "/" << entry.chunk;
        EXPECT_TRUE(connections[0] == bytes) << entry.size << "/" << entry.chunk;
        EXPECT_TRUE(command.Stop().empty());
    }
}

TEST(MegaNetworkPortTest, RefusedDataPortFailsTheSend)
{
    // Nothing listens here. Both a one-byte send and an empty send must fail, so an empty image is
    // not counted as sent when no connection exists.
    CMegaNetworkPort port(LoopbackAddress(20, 4, 4));
    const std::uint8_t byte = 0;
    EXPECT_EQ(port.SendData(&byte, 1, 0), 0);
    EXPECT_EQ(port.SendData(&byte, 0, 0), 0);
}

TEST(MegaNetworkPortTest, PrinterThatStopsReadingFailsTheSend)
{
    const std::uint32_t address = LoopbackAddress(20, 4, 5);
    // reads = false: the peer accepts the connection but never reads, so the socket buffers fill
    // and the sender blocks.
    CRawTcpPeer data(address, DATA_PORT, false);
    SKIP_UNLESS_LISTENING(data);
    // 64 MiB is far beyond what the socket buffers can hold. ShortDeadlines bounds how long
    // SendData waits before it returns 0.
    const std::string bytes(64 * 1024 * 1024, 'Z');
    CMegaNetworkPort port(address);
    port.SetTcpDeadlines(ShortDeadlines());
    EXPECT_EQ(port.SendData(Bytes(bytes), static_cast<std::uint32_t>(bytes.size()), 0), 0);
}

/*
 * Both pieces fit in the socket buffers, so every send succeeds; only the
 * printer's acknowledgement can tell that it never took the rest.
 */
TEST(MegaNetworkPortTest, PrinterThatHangsUpMidImageFailsTheSend)
{
    struct Case
    {
        const char* name;
        std::size_t closeAfterBytes;
    };
    // Hang-up points over the 209800-byte image: at once, inside the first 102400 bytes, inside
    // the last piece, and at byte 209799.
    const Case cases[] = {
        {"before anything", 0},
        {"within the first piece", 1000},
        {"within the last piece", 2 * 102400 + 1000},
        {"one byte short", 2 * 102400 + 4999},
    };
    const std::uint32_t address = LoopbackAddress(20, 4, 6);
    const std::string bytes = Pattern(2 * 102400 + 5000);
    for (const Case& entry : cases)
    {
        CRawTcpPeer data(address, DATA_PORT, true, entry.closeAfterBytes);
        SKIP_UNLESS_LISTENING(data);
        CMegaNetworkPort port(address);
        EXPECT_EQ(port.SendData(Bytes(bytes), static_cast<std::uint32_t>(bytes.size()), 0), 0) << entry.name;
        const std::vector<std::string> connections = data.Stop();
        ASSERT_EQ(connections.size(), 1u) << entry.name;
        // The peer read exactly closeAfterBytes before closing, confirming where the hang-up
        // happened.
        EXPECT_EQ(connections[0].size(), entry.closeAfterBytes) << entry.name;
    }
}

TEST(MegaNetworkPortTest, CommandPortThatHangsUpUnreadFailsTheEntry)
{
    const std::uint32_t address = LoopbackAddress(20, 4, 7);
    // A reading peer with a limit of 0 reads nothing and closes, so the boot packet goes unread.
    CRawTcpPeer command(address, COMMAND_PORT, true, 0);
    SKIP_UNLESS_LISTENING(command);
    CMegaNetworkPort port(address);
    EXPECT_EQ(port.EnterUpdateMode(), 0);
}

/*
 * A stream that carries no length: only a reset tells the printer that the
 * image it got was cut. The printer here reads only once the send gave up,
 * so everything it then finds must end in a reset, never a normal close.
 */
TEST(MegaNetworkPortTest, SendThatGivesUpResetsTheConnection)
{
    const std::uint32_t address = LoopbackAddress(20, 4, 8);
    // A bare listener instead of CRawTcpPeer, so that the thread decides when reading starts.
    CLoopbackListener listener(address, DATA_PORT);
    SKIP_UNLESS_LISTENING(listener);
    // Atomic because the printer thread polls it while the main thread sets it. reset is read only
    // after join(), which orders the two threads' accesses.
    std::atomic<bool> gaveUp{false};
    bool reset = false;
    std::thread printer([&] {
        CPeerConnection connection(listener.Accept(std::chrono::seconds(5)));
        while (!gaveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        connection.ReadToEnd();
        reset = connection.End() == CPeerConnection::EEnd::RESET;
    });
    const std::string bytes(64 * 1024 * 1024, 'Z');
    CMegaNetworkPort port(address);
    port.SetTcpDeadlines(ShortDeadlines());
    EXPECT_EQ(port.SendData(Bytes(bytes), static_cast<std::uint32_t>(bytes.size()), 0), 0);
    // Set only after SendData has returned, so the printer starts reading only once the port has
    // given up.
    gaveUp = true;
    printer.join();
    EXPECT_TRUE(reset);
}
}
