// The impaired link between plain loopback peers on 127.72.x.y: bytes in
// order, normal ends and resets carried as the ends made them, delay,
// throttle and outages acting, seeded loss repeating, forged status replies.
#include "tests/support/ImpairedLink.h"
#include "tests/platform/net/LoopbackAddress.h"
#include "tests/platform/net/LoopbackListener.h"
#include "tests/platform/net/SnmpMessage.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/PeerSocket.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

// One wait for every peer operation in these tests, taken from the peer socket's own limit.
constexpr seconds PEER_WAIT = CPeerSocket::WAIT;
constexpr std::uint16_t LPD_PORT = 515;
constexpr std::uint16_t RAW_PORT = 9100;
constexpr std::uint16_t BOOT_PORT = 9101;
constexpr std::uint16_t SNMP_PORT = 161;

// Each test uses its own third octet, so tests never share addresses: host 1 is the link's front
// and host 2 the printer behind it.
std::string Address(std::uint8_t third, std::uint8_t fourth)
{
    return AddressText(LoopbackAddress(72, third, fourth));
}

// Byte i is (7i + i/251 + seed) mod 256. Example: i 300, seed 515 gives 2100 + 1 + 515 = 2616,
// which is 56. The i/251 term makes bytes 256 apart differ by 1 or 2, so a lost or repeated run of
// 256 bytes fails the comparison.
std::string Pattern(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251 + seed) & 0xFF);
    return bytes;
}

// The link under test with a printer's listening sockets behind it.
class ImpairedLinkTest : public ::testing::Test
{
protected:
    // False, with m_skip set, when this machine cannot bind the printer ports.
    bool Open(std::uint8_t block)
    {
        // Both addresses must accept privileged ports before the link is built; otherwise m_skip
        // holds the reason the test is skipped.
        if (!CLoopbackPorts::CanBindPrivileged(Address(block, 1), m_skip) ||
            !CLoopbackPorts::CanBindPrivileged(Address(block, 2), m_skip))
            return false;
        m_skip.clear();
        m_block = block;
        m_front = Address(block, 1);
        m_back = Address(block, 2);
        // Built but not started, so a test can impair or arm an outage before Start.
        m_link = std::make_unique<CImpairedLink>(m_front, m_back);
        return true;
    }

    // Replaces any earlier listener; the printer listens on host 2 of the test's block.
    bool Listen(std::uint16_t port)
    {
        m_listener = std::make_unique<CLoopbackListener>(LoopbackAddress(72, m_block, 2), port);
        return m_listener->Error().empty();
    }

    // The printer's end of the next connection across the link.
    CPeerSocket AcceptAtPrinter() const
    {
        return CPeerSocket(m_listener->Accept(std::chrono::duration_cast<milliseconds>(PEER_WAIT)));
    }

    std::string m_skip;
    std::uint8_t m_block = 0;
    std::string m_front;
    std::string m_back;
    std::unique_ptr<CImpairedLink> m_link;
    std::unique_ptr<CLoopbackListener> m_listener;
};

// A macro, not a helper, because GTEST_SKIP returns from the function it appears in, and that must
// be the test body.
#define OPEN_LINK(...)                                                                                                 \
    if (!Open(__VA_ARGS__))                                                                                            \
        GTEST_SKIP() << m_skip;

// Both ways at once on every port, in pieces larger than any buffer on the way.
TEST_F(ImpairedLinkTest, BytesCrossInOrderBothWays)
{
    OPEN_LINK(1);
    ASSERT_TRUE(m_link->Start()) << m_link->Error();
    for (const std::uint16_t port : {LPD_PORT, RAW_PORT, BOOT_PORT})
    {
        SCOPED_TRACE(port);
        // Each port gets a fresh listener, and each connection's statistics are counted under its
        // own port.
        ASSERT_TRUE(Listen(port)) << m_listener->Error();
        const CPeerSocket installer = CPeerSocket::Connect(m_front, port);
        ASSERT_TRUE(installer.Valid()) << std::strerror(errno);
        const CPeerSocket printer = AcceptAtPrinter();
        ASSERT_TRUE(printer.Valid());

        const std::string up = Pattern(600 * 1024, port);
        const std::string down = Pattern(300 * 1024, port + 1u);
        // Both directions send from threads while the main thread receives. Otherwise each sender
        // could block on full buffers that no one is draining.
        std::thread toPrinter([&] { installer.SendAll(up); });
        std::thread toInstaller([&] { printer.SendAll(down); });
        int error = 0;
        const std::string atPrinter = printer.Receive(up.size(), error);
        const std::string atInstaller = installer.Receive(down.size(), error);
        toPrinter.join();
        toInstaller.join();
        EXPECT_TRUE(atPrinter == up) << atPrinter.size() << " of " << up.size() << " bytes, or not in order";
        EXPECT_TRUE(atInstaller == down) << atInstaller.size() << " of " << down.size() << " bytes, or not in order";
        const CLinkStatistics statistics = m_link->Statistics();
        // Counts are per port and there is one connection per port, so each count must equal
        // exactly what was sent.
        EXPECT_EQ(statistics.toPrinter.bytes.at(port), up.size()) << statistics.Text();
        EXPECT_EQ(statistics.toInstaller.bytes.at(port), down.size()) << statistics.Text();
    }
}

/*
 * A normal end waits behind the bytes it follows, even on a slow link, and
 * ends only its own direction: the other end may still answer and then end.
 */
TEST_F(ImpairedLinkTest, ANormalEndFollowsTheBytesAndLeavesTheOtherWayOpen)
{
    struct Case
    {
        const char* name;
        bool installerEndsFirst;
    };
    const Case cases[] = {{"the installer ends first", true}, {"the printer ends first", false}};
    OPEN_LINK(2);
    // At 200000 bytes per second the 40000 bytes take about 0.2 s, plus the 50 ms delay, so the
    // end really has to wait behind them.
    m_link->Impair({.delay = milliseconds(50), .bytesPerSecond = 200000});
    ASSERT_TRUE(m_link->Start()) << m_link->Error();
    ASSERT_TRUE(Listen(RAW_PORT)) << m_listener->Error();

    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        const CPeerSocket installer = CPeerSocket::Connect(m_front, RAW_PORT);
        ASSERT_TRUE(installer.Valid()) << std::strerror(errno);
        const CPeerSocket printer = AcceptAtPrinter();
        ASSERT_TRUE(printer.Valid());
        const CPeerSocket& first = test.installerEndsFirst ? installer : printer;
        const CPeerSocket& second = test.installerEndsFirst ? printer : installer;

        const std::string bytes = Pattern(40000, 3);
        ASSERT_TRUE(first.SendAll(bytes));
        // Half-closes the first end's sending side, which puts the end on the wire after the
        // bytes.
        shutdown(first.Fd(), SHUT_WR);
        std::string received;
        // ReceiveEnd reads until the end arrives; 0 means an orderly end, not a reset.
        const int error = second.ReceiveEnd(received);
        EXPECT_EQ(error, 0) << std::strerror(error);
        EXPECT_TRUE(received == bytes) << received.size() << " of " << bytes.size() << " bytes before the end";

        // The second end still sends after it has received the end, which shows that only one
        // direction was closed.
        ASSERT_TRUE(second.SendAll("answer after the end"));
        shutdown(second.Fd(), SHUT_WR);
        EXPECT_EQ(first.ReceiveEnd(received), 0);
        EXPECT_EQ(received, "answer after the end");
    }
    // Each of the two cases carries one end each way, giving two per direction. The wait covers
    // the relay thread counting after delivery.
    EXPECT_TRUE(
        m_link->WaitUntil([](const CLinkStatistics& statistics)
                          { return statistics.toPrinter.endsCarried == 2 && statistics.toInstaller.endsCarried == 2; },
                          PEER_WAIT))
        << m_link->Statistics().Text();
    EXPECT_EQ(m_link->Statistics().resetsCarried, 0u);
}

/*
 * A reset reaches the other end at once: not behind the bytes still held
 * for it, which a throttle keeps for half a minute here, and without them.
 */
TEST_F(ImpairedLinkTest, AResetCrossesAtOnceAndDropsWhatIsHeld)
{
    struct Case
    {
        const char* name;
        bool installerResets;
    };
    const Case cases[] = {{"the installer resets", true}, {"the printer resets", false}};
    constexpr std::size_t HELD = 60000;
    // At 2000 bytes per second the 60000 bytes would take 30 s to drain, so a reset queued behind
    // them would arrive far too late.
    constexpr std::uint64_t SLOW = 2000;
    OPEN_LINK(3);
    m_link->Impair({.bytesPerSecond = SLOW});
    ASSERT_TRUE(m_link->Start()) << m_link->Error();
    ASSERT_TRUE(Listen(LPD_PORT)) << m_listener->Error();

    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        CPeerSocket installer = CPeerSocket::Connect(m_front, LPD_PORT);
        ASSERT_TRUE(installer.Valid()) << std::strerror(errno);
        CPeerSocket printer = AcceptAtPrinter();
        ASSERT_TRUE(printer.Valid());
        CPeerSocket& resetting = test.installerResets ? installer : printer;
        const CPeerSocket& other = test.installerResets ? printer : installer;

        ASSERT_TRUE(resetting.SendAll(Pattern(HELD, 5)));
        const Clock::time_point start = Clock::now();
        resetting.Reset();
        std::string received;
        EXPECT_EQ(other.ReceiveEnd(received), ECONNRESET);
        // Less than half the held bytes may reach the other end before the reset.
        EXPECT_LT(received.size(), HELD / 2);
        // Well under the time the held bytes would take at the throttle's rate.
        EXPECT_LT(Clock::now() - start, seconds(HELD / SLOW / 3));
    }
    // One reset per case, one from each side.
    EXPECT_EQ(m_link->Statistics().resetsCarried, 2u) << m_link->Statistics().Text();
}

TEST_F(ImpairedLinkTest, APrinterRefusingTheConnectionResetsTheInstaller)
{
    // No listener is opened in block 4, so the relay accepts the installer but cannot reach the
    // printer port behind it.
    OPEN_LINK(4);
    ASSERT_TRUE(m_link->Start()) << m_link->Error();
    const CPeerSocket installer = CPeerSocket::Connect(m_front, BOOT_PORT);
    ASSERT_TRUE(installer.Valid()) << std::strerror(errno);
    std::string received;
    // The failed printer connect reaches the installer as a reset rather than an orderly end.
    EXPECT_EQ(installer.ReceiveEnd(received), ECONNRESET);
    EXPECT_EQ(m_link->Statistics().resetsCarried, 1u) << m_link->Statistics().Text();
}

// Only that the delay acts: a round trip takes at least both one-way delays.
TEST_F(ImpairedLinkTest, ARoundTripTakesBothDelays)
{
    constexpr milliseconds ONE_WAY{150};
    OPEN_LINK(5);
    m_link->Impair({.delay = ONE_WAY});
    ASSERT_TRUE(m_link->Start()) << m_link->Error();
    ASSERT_TRUE(Listen(RAW_PORT)) << m_listener->Error();

    {
        SCOPED_TRACE("a stream");
        const CPeerSocket installer = CPeerSocket::Connect(m_front, RAW_PORT);
        ASSERT_TRUE(installer.Valid()) << std::strerror(errno);
        const CPeerSocket printer = AcceptAtPrinter();
        ASSERT_TRUE(printer.Valid());
        const Clock::time_point start = Clock::now();
        ASSERT_TRUE(installer.SendAll("ping"));
        int error = 0;
        ASSERT_EQ(printer.Receive(4, error), "ping");
        ASSERT_TRUE(printer.SendAll("pong"));
        EXPECT_EQ(installer.Receive(4, error), "pong");
        // Each of the two crossings waits at least ONE_WAY, so a round trip takes at least 300 ms.
        EXPECT_GE(Clock::now() - start, 2 * ONE_WAY);
    }
    {
        SCOPED_TRACE("datagrams");
        const CPeerSocket agent = CPeerSocket::Datagram(m_back, SNMP_PORT);
        // Port 0 gives the installer's datagram socket an ephemeral port, and the reply comes back
        // to it.
        const CPeerSocket installer = CPeerSocket::Datagram(m_front, 0);
        ASSERT_TRUE(agent.Valid() && installer.Valid());
        const Clock::time_point start = Clock::now();
        ASSERT_TRUE(installer.SendTo("query", m_front, SNMP_PORT));
        sockaddr_in source{};
        ASSERT_EQ(agent.ReceiveFrom(source), "query");
        ASSERT_TRUE(agent.SendTo("reply", source));
        EXPECT_EQ(installer.ReceiveFrom(source), "reply");
        // The reply appears to come from the front address's status port, not the agent's address.
        EXPECT_EQ(source.sin_port, htons(SNMP_PORT));
        EXPECT_GE(Clock::now() - start, 2 * ONE_WAY);
    }
}

// Only that the throttle acts, each way: the bytes cannot arrive faster than its rate.
TEST_F(ImpairedLinkTest, TheThrottleHoldsTheRateEachWay)
{
    constexpr std::uint64_t RATE = 16000;
    constexpr std::size_t SIZE = 64000;
    OPEN_LINK(6);
    ASSERT_TRUE(m_link->Start()) << m_link->Error();
    ASSERT_TRUE(Listen(LPD_PORT)) << m_listener->Error();

    for (const ELinkDirection direction : {ELinkDirection::TO_PRINTER, ELinkDirection::TO_INSTALLER})
    {
        const bool toPrinter = direction == ELinkDirection::TO_PRINTER;
        SCOPED_TRACE(toPrinter ? "to the printer" : "to the installer");
        // Clears both directions first, so the throttle from the previous round does not linger on
        // the other way.
        m_link->Impair({});
        m_link->Impair(direction, {.bytesPerSecond = RATE});
        const CPeerSocket installer = CPeerSocket::Connect(m_front, LPD_PORT);
        ASSERT_TRUE(installer.Valid()) << std::strerror(errno);
        const CPeerSocket printer = AcceptAtPrinter();
        ASSERT_TRUE(printer.Valid());
        const CPeerSocket& sender = toPrinter ? installer : printer;
        const CPeerSocket& receiver = toPrinter ? printer : installer;

        const std::string bytes = Pattern(SIZE, 9);
        const Clock::time_point start = Clock::now();
        std::thread sending([&] { sender.SendAll(bytes); });
        int error = 0;
        const std::string received = receiver.Receive(SIZE, error);
        const auto elapsed = Clock::now() - start;
        sending.join();
        EXPECT_TRUE(received == bytes) << received.size() << " of " << SIZE << " bytes";
        // Four seconds at the rate; a burst's worth less at most.
        EXPECT_GE(elapsed, milliseconds(3500));
        // A generous upper bound that only catches a stalled relay.
        EXPECT_LT(elapsed, seconds(40));
    }
}

/*
 * An outage armed on a byte count starts on that very byte: nothing more
 * crosses while it lasts, the stream then goes on intact, and a datagram
 * that meets the outage is lost.
 */
TEST_F(ImpairedLinkTest, AnArmedOutageStopsTheStreamOnItsByteAndLosesDatagrams)
{
    // 100 KiB is 102400 bytes, a third of the 300 KiB sent, so the outage begins mid-stream.
    constexpr std::size_t BEFORE = 100 * 1024;
    constexpr milliseconds LENGTH{3000};
    OPEN_LINK(7);
    // Armed before Start so it counts from the connection's very first byte.
    m_link->ArmOutage(RAW_PORT, BEFORE, LENGTH);
    ASSERT_TRUE(m_link->Start()) << m_link->Error();
    ASSERT_TRUE(Listen(RAW_PORT)) << m_listener->Error();
    const CPeerSocket agent = CPeerSocket::Datagram(m_back, SNMP_PORT);
    const CPeerSocket asker = CPeerSocket::Datagram(m_front, 0);
    ASSERT_TRUE(agent.Valid() && asker.Valid());

    const CPeerSocket installer = CPeerSocket::Connect(m_front, RAW_PORT);
    ASSERT_TRUE(installer.Valid()) << std::strerror(errno);
    const CPeerSocket printer = AcceptAtPrinter();
    ASSERT_TRUE(printer.Valid());
    const std::string bytes = Pattern(300 * 1024, 11);
    const Clock::time_point start = Clock::now();
    std::thread sending([&] { installer.SendAll(bytes); });

    ASSERT_TRUE(
        m_link->WaitUntil([](const CLinkStatistics& statistics) { return statistics.outagesBegun == 1; }, PEER_WAIT))
        << m_link->Statistics().Text();
    // Exactly BEFORE because the armed budget lets no byte past the mark before the outage starts.
    EXPECT_EQ(m_link->Statistics().toPrinter.bytes.at(RAW_PORT), BEFORE) << m_link->Statistics().Text();
    // Sent while the outage lasts, so this datagram must be counted lost rather than relayed.
    ASSERT_TRUE(asker.SendTo("lost", m_front, SNMP_PORT));
    EXPECT_TRUE(m_link->WaitUntil(
        [](const CLinkStatistics& statistics) { return statistics.toPrinter.datagramsLostInOutage == 1; }, PEER_WAIT))
        << m_link->Statistics().Text();

    int error = 0;
    const std::string received = printer.Receive(bytes.size(), error);
    sending.join();
    EXPECT_TRUE(received == bytes) << received.size() << " of " << bytes.size() << " bytes, or not in order";
    // The whole stream cannot finish sooner than the outage lasts.
    EXPECT_GE(Clock::now() - start, LENGTH);
    EXPECT_EQ(m_link->Statistics().outagesBegun, 1u);
    // The only datagram sent toward the printer met the outage, so none was relayed.
    EXPECT_EQ(m_link->Statistics().toPrinter.datagramsRelayed, 0u) << m_link->Statistics().Text();
}

/*
 * Loss and reordering come from the seed: the same seed loses the same
 * datagrams of the same sequence, another seed others. Each way, the other
 * way clean.
 */
class SeededDatagrams : public ImpairedLinkTest
{
protected:
    // With 10% loss, about 180 of 200 datagrams should arrive.
    static constexpr std::uint32_t COUNT = 200;

    struct Run
    {
        std::vector<std::uint32_t> arrived;
        CLinkStatistics statistics;
    };

    // Sends COUNT numbered datagrams across a fresh link; the agent echoes them.
    Run Cross(std::uint64_t seed, ELinkDirection direction)
    {
        Run run;
        // Each run builds its own link on the fixture's addresses; the fixture's m_link is never
        // started here, so the ports are free.
        CImpairedLink link(m_front, m_back, seed);
        link.Impair(direction, {.lossProbability = 0.1, .reorderProbability = 0.1});
        const CPeerSocket agent = CPeerSocket::Datagram(m_back, SNMP_PORT);
        const CPeerSocket installer = CPeerSocket::Datagram(m_front, 0);
        if (!link.Start() || !agent.Valid() || !installer.Valid())
        {
            ADD_FAILURE() << "cannot set up: " << link.Error() << std::strerror(errno);
            return run;
        }
        // The datagrams are read at the end of the impaired direction.
        const CPeerSocket& receiver = direction == ELinkDirection::TO_PRINTER ? agent : installer;
        for (std::uint32_t number = 0; number < COUNT; ++number)
            installer.SendTo(std::to_string(number), m_front, SNMP_PORT);

        // Every query the agent gets is echoed; the receiver counts what arrives.
        std::uint64_t expected = COUNT;
        // Toward the installer, the queries cross the clean way, so the agent gets all 200 and
        // echoes each one back across the lossy way.
        if (direction == ELinkDirection::TO_INSTALLER)
            for (std::uint32_t i = 0; i < COUNT; ++i)
            {
                sockaddr_in source{};
                const std::optional<std::string> query = agent.ReceiveFrom(source);
                if (!query)
                    break;
                agent.SendTo(*query, source);
            }
        const ELinkDirection lossy = direction;
        // Done once every datagram on the lossy way has been either relayed or lost.
        EXPECT_TRUE(
            link.WaitUntil([&](const CLinkStatistics& statistics)
                           { return statistics[lossy].datagramsRelayed + statistics[lossy].datagramsLost == expected; },
                           PEER_WAIT))
            << link.Statistics().Text();
        run.statistics = link.Statistics();
        // Reads only as many as the link relayed, so no read waits for a lost datagram.
        for (std::uint64_t i = 0; i < run.statistics[lossy].datagramsRelayed; ++i)
        {
            sockaddr_in source{};
            const std::optional<std::string> datagram = receiver.ReceiveFrom(source);
            if (!datagram)
                break;
            // Each datagram's text is its sequence number.
            run.arrived.push_back(static_cast<std::uint32_t>(std::stoul(*datagram)));
        }
        return run;
    }
};

TEST_F(SeededDatagrams, LossRepeatsForASeedEachWay)
{
    OPEN_LINK(8);
    for (const ELinkDirection direction : {ELinkDirection::TO_PRINTER, ELinkDirection::TO_INSTALLER})
    {
        SCOPED_TRACE(direction == ELinkDirection::TO_PRINTER ? "to the printer" : "to the installer");
        const Run first = Cross(7, direction);
        const Run again = Cross(7, direction);
        const Run other = Cross(8, direction);

        // Sorted copies compare which datagrams arrived while ignoring the order they arrived in.
        const auto sorted = [](std::vector<std::uint32_t> numbers)
        {
            std::ranges::sort(numbers);
            return numbers;
        };
        // Everything the link relayed was received, so losses come only from the link.
        EXPECT_EQ(first.arrived.size(), first.statistics[direction].datagramsRelayed);
        EXPECT_EQ(sorted(first.arrived), sorted(again.arrived));
        EXPECT_NE(sorted(first.arrived), sorted(other.arrived));
        // About one in ten lost, and some overtaken on the way.
        EXPECT_GT(first.arrived.size(), COUNT * 7 / 10);
        EXPECT_LT(first.arrived.size(), COUNT);
        // An unsorted arrival order shows that some datagrams overtook others.
        EXPECT_FALSE(std::ranges::is_sorted(first.arrived));
        EXPECT_GT(first.statistics[direction].datagramsReordered, 0u);
    }
}

/*
 * A forged reply answers the installer's query, request ID and object, with
 * the test's text, from where the test says, while the query still goes on
 * to the printer.
 */
TEST_F(ImpairedLinkTest, ForgedStatusRepliesAnswerTheQueryFromElsewhere)
{
    struct Case
    {
        const char* name;
        std::uint8_t sourceHost;
        std::uint16_t sourcePort;
        bool everyQuery;
    };
    // Host 1 is the front address itself, so the second case differs from the real sender only in
    // its port.
    const Case cases[] = {
        {"every query, from another address", 3, SNMP_PORT, true},
        {"every query, from another port", 1, 1161, true},
        {"once, from another address", 4, SNMP_PORT, false},
    };
    // Opaque text; the test checks only that it comes back unchanged as the reply's value.
    constexpr const char* TEXT = "MDL:SK-1600;VER:3.00;STATUS:01088000000A;";
    OPEN_LINK(9);
    ASSERT_TRUE(m_link->Start()) << m_link->Error();
    const CPeerSocket agent = CPeerSocket::Datagram(m_back, SNMP_PORT);
    ASSERT_TRUE(agent.Valid());

    // Incremented for each case, so every reply must carry its own query's request ID.
    long requestId = 4711;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        const CForgedStatusReply forged{Address(9, test.sourceHost), test.sourcePort, TEXT};
        // In the once case forging is turned off, and the reply comes only from the injection
        // below.
        m_link->ForgeStatusReplies(test.everyQuery ? std::optional(forged) : std::nullopt);
        const CPeerSocket installer = CPeerSocket::Datagram(m_front, 0);
        ASSERT_TRUE(installer.Valid());

        CSnmpMessage query;
        query.community = "public";
        query.requestId = ++requestId;
        // A single binding with a NULL value, the shape of a GET request.
        query.bindings.push_back({".1.3.6.1.4.1.47781.2.2.2.1.24.1", CSnmpMessage::TYPE_NULL, {}});
        const std::uint64_t queriesBefore = m_link->Statistics().statusQueries;
        ASSERT_TRUE(installer.SendTo(query.Encode(), m_front, SNMP_PORT));
        sockaddr_in source{};
        const std::optional<std::string> relayed = agent.ReceiveFrom(source);
        ASSERT_TRUE(relayed);
        // The query still reaches the agent byte for byte. The agent never answers, so any reply
        // the installer gets is forged.
        EXPECT_EQ(*relayed, query.Encode());
        if (!test.everyQuery)
        {
            // Injection needs a query already seen, so the test waits for the count to rise first.
            ASSERT_TRUE(m_link->WaitUntil([&](const CLinkStatistics& statistics)
                                          { return statistics.statusQueries > queriesBefore; },
                                          PEER_WAIT));
            std::string error;
            ASSERT_TRUE(m_link->InjectStatusReply(forged, error)) << error;
        }

        const std::optional<std::string> reply = installer.ReceiveFrom(source);
        ASSERT_TRUE(reply) << m_link->Statistics().Text();
        // The reply's source is the forged address and port, not the front address the query was
        // sent to.
        EXPECT_EQ(AddressText(source.sin_addr.s_addr), forged.sourceAddress);
        EXPECT_EQ(ntohs(source.sin_port), test.sourcePort);
        const std::optional<CSnmpMessage> answer = CSnmpMessage::Decode(*reply);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->pduType, CSnmpMessage::GET_RESPONSE);
        EXPECT_EQ(answer->requestId, requestId);
        EXPECT_EQ(answer->community, "public");
        ASSERT_EQ(answer->bindings.size(), 1u);
        EXPECT_EQ(answer->bindings[0].name, query.bindings[0].name);
        EXPECT_EQ(answer->bindings[0].valueType, CSnmpMessage::TYPE_OCTET_STRING);
        EXPECT_EQ(answer->bindings[0].value, TEXT);
    }
    // One forged reply per case, counting both forging and injection.
    EXPECT_EQ(m_link->Statistics().forgedReplies, 3u);
}

TEST_F(ImpairedLinkTest, NothingToInjectBeforeAQuery)
{
    OPEN_LINK(10);
    ASSERT_TRUE(m_link->Start()) << m_link->Error();
    std::string error;
    // A fresh link has seen no status query, so there is nothing to answer and the injection fails
    // with an error.
    EXPECT_FALSE(m_link->InjectStatusReply({Address(10, 3), SNMP_PORT, "text"}, error));
    EXPECT_NE(error.find("no status query"), std::string::npos) << error;
}
} // namespace
