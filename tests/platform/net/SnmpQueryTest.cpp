// What a status query takes for an answer, how it waits and resends, and
// that queries on several threads wait side by side. Agents listen on
// 127.52.0.0/16.
#include "platform/net/SnmpManager.h"
#include "tests/platform/net/LoopbackAddress.h"
#include "tests/platform/net/ScriptedSnmpAgent.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace
{
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Reply = CScriptedSnmpAgent::Reply;

constexpr const char* STATUS_OID = ".1.3.6.1.4.1.47781.2.2.2.1.24.1";
constexpr const char* STATUS_TEXT = "MDL:SK-1600;VER:2.10;STATUS:01088000000A;";
// Differs from STATUS_TEXT, so a forged answer taken by mistake shows in the value read.
constexpr const char* FORGED_TEXT = "MDL:SK-1600;VER:3.00;STATUS:010880000000;";
// Long enough for a loopback answer on a busy machine; the answer ends the wait anyway.
constexpr CSnmpQuerySettings PATIENT{1000ms, 0};

#define SKIP_UNLESS_LISTENING(agent)                                                                                   \
    if (!(agent).Error().empty())                                                                                      \
    GTEST_SKIP() << (agent).Error()

// Responder that answers every request with the given text as an octet string.
CScriptedSnmpAgent::Responder Answer(const char* text)
{
    return CScriptedSnmpAgent::Answer(CSnmpMessage::TYPE_OCTET_STRING, text);
}

// The answer a forger would send, changed as given.
CScriptedSnmpAgent::Responder Forged(std::function<void(CSnmpMessage&)> change)
{
    // Starts from the answer Answer builds for this very request, carrying FORGED_TEXT, and alters
    // only what change touches.
    return [change](const CSnmpMessage& request)
    {
        std::optional<CSnmpMessage> forged =
            CScriptedSnmpAgent::Answer(CSnmpMessage::TYPE_OCTET_STRING, FORGED_TEXT)(request);
        change(*forged);
        return forged;
    };
}

std::chrono::milliseconds Since(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

struct ForgeryCase
{
    const char* name;
    std::uint32_t source; // 0: the agent's own address
    std::uint16_t port;   // 0: any free port
    std::function<void(CSnmpMessage&)> change;
};

// Each forgery reaches the client just before the agent's answer; only the answer may count.
TEST(SnmpQueryTest, TakesOnlyTheAgentsAnswerToThisRequest)
{
    const auto unchanged = [](CSnmpMessage&) {};
    // Each case differs from a valid answer in one respect: source address, source port,
    // community, object, request ID, PDU type, version or binding count. Port 161 is the standard
    // SNMP agent port the real answer comes from.
    const ForgeryCase cases[] = {
        {"from another address", LoopbackAddress(52, 1, 200), 161, unchanged},
        {"from another port", 0, 0, unchanged},
        {"another community", 0, 161, [](CSnmpMessage& m) { m.community = "private"; }},
        {"another object", 0, 161, [](CSnmpMessage& m) { m.bindings[0].name = ".1.3.6.1.4.1.47782.3.2.1.1"; }},
        {"another request ID", 0, 161, [](CSnmpMessage& m) { m.requestId += 1; }},
        {"a GetRequest", 0, 161, [](CSnmpMessage& m) { m.pduType = CSnmpMessage::GET_REQUEST; }},
        {"SNMPv2c", 0, 161, [](CSnmpMessage& m) { m.version = 1; }},
        {"no binding", 0, 161, [](CSnmpMessage& m) { m.bindings.clear(); }},
    };
    const std::uint32_t address = LoopbackAddress(52, 1, 1);
    for (const ForgeryCase& entry : cases)
    {
        // Two replies per request: the forgery first, then the real answer.
        CScriptedSnmpAgent agent(address,
                                 {Reply{Forged(entry.change), entry.source, entry.port}, Reply{Answer(STATUS_TEXT)}});
        SKIP_UNLESS_LISTENING(agent);
        std::string value;
        // PATIENT allows no retry, so the one datagram checked below shows the forgery neither
        // ended the wait nor caused a resend.
        EXPECT_TRUE(CSnmpManager::GetString(address, STATUS_OID, value, PATIENT)) << entry.name;
        EXPECT_EQ(value, STATUS_TEXT) << entry.name;
        EXPECT_EQ(agent.Stop().size(), 1u) << entry.name;
    }
}

// A forger that keeps sending must not keep the query waiting.
TEST(SnmpQueryTest, DatagramsThatAreNotTheAnswerDoNotLengthenTheWait)
{
    const std::uint32_t address = LoopbackAddress(52, 2, 1);
    // 200 copies 20 ms apart keep arriving for about 4 s, each with a request ID one off from the
    // query's.
    Reply stream{Forged([](CSnmpMessage& m) { m.requestId += 1; })};
    stream.copies = 200;
    stream.spacing = 20ms;
    CScriptedSnmpAgent agent(address, {stream});
    SKIP_UNLESS_LISTENING(agent);

    std::string value = "untouched";
    const Clock::time_point start = Clock::now();
    // With a 300 ms time-out and no retry, finishing well under 2 s shows the unmatched datagrams
    // do not restart the wait.
    EXPECT_FALSE(CSnmpManager::GetString(address, STATUS_OID, value, {300ms, 0}));
    EXPECT_LT(Since(start), 2s) << "the stream lasts 4 s";
    EXPECT_EQ(value, "untouched");
}

struct SilenceCase
{
    const char* name;
    CSnmpQuerySettings settings;
};

TEST(SnmpQueryTest, SilentAgentCostsOneTimeOutAndOneDatagramPerAttempt)
{
    const SilenceCase cases[] = {
        {"the window's settings", {}},
        {"no retry", {100ms, 0}},
        {"one retry", {100ms, 1}},
        {"three retries", {100ms, 3}},
    };
    // The first case relies on these defaults of 200 ms and no retry.
    ASSERT_EQ(CSnmpQuerySettings{}.timeout, 200ms);
    ASSERT_EQ(CSnmpQuerySettings{}.retries, 0u);
    const std::uint32_t address = LoopbackAddress(52, 3, 1);
    for (const SilenceCase& entry : cases)
    {
        CScriptedSnmpAgent agent(address);
        SKIP_UNLESS_LISTENING(agent);
        // For example, three retries at 100 ms gives 4 datagrams and at least 400 ms.
        const unsigned attempts = entry.settings.retries + 1;

        std::string value = "untouched";
        const Clock::time_point start = Clock::now();
        EXPECT_FALSE(CSnmpManager::GetString(address, STATUS_OID, value, entry.settings)) << entry.name;
        EXPECT_GE(Since(start), attempts * entry.settings.timeout) << entry.name;
        EXPECT_EQ(value, "untouched") << entry.name;

        // The same request each time: one request ID for every copy.
        const std::vector<std::string> datagrams = agent.Stop();
        ASSERT_EQ(datagrams.size(), attempts) << entry.name;
        // Identical bytes show every copy reuses one request ID.
        for (const std::string& datagram : datagrams)
            EXPECT_EQ(datagram, datagrams[0]) << entry.name;
    }
}

struct DropCase
{
    unsigned dropped;
    unsigned retries;
    bool answered;
};

TEST(SnmpQueryTest, AgentThatDropsRequestsIsAnsweredOnRetry)
{
    // With 2 dropped and 1 retry, both attempts go unanswered, so the query fails.
    const DropCase cases[] = {
        {1, 1, true},
        {2, 4, true},
        {2, 1, false},
    };
    const std::uint32_t address = LoopbackAddress(52, 4, 1);
    for (const DropCase& entry : cases)
    {
        const std::string name =
            std::to_string(entry.dropped) + " dropped, " + std::to_string(entry.retries) + " retries";
        CScriptedSnmpAgent agent(address, CScriptedSnmpAgent::AfterFirst(entry.dropped, Answer(STATUS_TEXT)));
        SKIP_UNLESS_LISTENING(agent);
        std::string value;
        EXPECT_EQ(CSnmpManager::GetString(address, STATUS_OID, value, {100ms, entry.retries}), entry.answered) << name;
        // An answered query stops at the first answered copy. For example, 2 dropped with 4
        // retries sends 3 datagrams, not 5; an unanswered one sends retries+1.
        const std::size_t sent = entry.answered ? entry.dropped + 1 : entry.retries + 1;
        EXPECT_EQ(agent.Stop().size(), sent) << name;
        if (entry.answered)
        {
            EXPECT_EQ(value, STATUS_TEXT) << name;
        }
    }
}

// The agent answers only the first copy, after that copy's time-out has passed.
TEST(SnmpQueryTest, LateAnswerToAnEarlierCopyCounts)
{
    const std::uint32_t address = LoopbackAddress(52, 5, 1);
    Reply late{CScriptedSnmpAgent::First(1, Answer(STATUS_TEXT))};
    // 300 ms falls inside the second attempt's wait (200 to 400 ms), so the answer to the first
    // copy arrives while the second copy is pending.
    late.delay = 300ms;
    CScriptedSnmpAgent agent(address, {late});
    SKIP_UNLESS_LISTENING(agent);

    std::string value;
    EXPECT_TRUE(CSnmpManager::GetString(address, STATUS_OID, value, {200ms, 3}));
    EXPECT_EQ(value, STATUS_TEXT);
    // At least the second copy was sent before the answer; later copies may follow with timing.
    EXPECT_GE(agent.Stop().size(), 2u);
}

// Nothing listens on these addresses: every query waits out its time-out.
TEST(SnmpQueryTest, QueriesOnSeveralThreadsWaitSideBySide)
{
    constexpr unsigned THREADS = 24;
    const CSnmpQuerySettings settings;
    std::vector<std::thread> threads;
    // Uses char rather than bool so each thread writes its own element; vector<bool> packs bits
    // that threads would share.
    std::vector<char> answered(THREADS, 0);
    const Clock::time_point start = Clock::now();
    for (unsigned i = 0; i < THREADS; ++i)
        threads.emplace_back(
            [&answered, &settings, i]
            {
                std::string value;
                // Fourth octets 1 to 24 give each thread a distinct address with no agent.
                const auto fourth = static_cast<std::uint8_t>(i + 1);
                answered[i] = CSnmpManager::GetString(LoopbackAddress(52, 9, fourth), STATUS_OID, value, settings);
            });
    for (std::thread& thread : threads)
        thread.join();

    // Run one after another, 24 queries at 200 ms would take 4800 ms; the bound is half of that.
    EXPECT_LT(Since(start), THREADS * settings.timeout / 2)
        << "one after another they take " << THREADS << " times " << settings.timeout.count() << " ms";
    for (unsigned i = 0; i < THREADS; ++i)
        EXPECT_FALSE(answered[i]) << i;
}
} // namespace
