/*
 * Tests CSnmpManager's static helpers and its GetString query, first against a scripted agent and
 * then against a real snmpd. The parsing and address tests need no network. Each query test starts
 * a CScriptedSnmpAgent on its own loopback address and calls GetString. It then calls Stop to get
 * the datagrams the agent received, and CSnmpMessage::Decode turns them back into fields to check.
 * A test skips rather than fails when its agent or snmpd reports an error.
 */
#include "platform/net/SnmpManager.h"
#include "tests/platform/net/LoopbackAddress.h"
#include "tests/platform/net/ScriptedSnmpAgent.h"
#include "tests/platform/net/SnmpdProcess.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr const char* STATUS_OID = ".1.3.6.1.4.1.47781.2.2.2.1.24.1";
constexpr const char* STATUS_TEXT = "MDL:SK-1600;VER:2.10;STATUS:01088000000A;";

// Expands to an unbraced if followed by GTEST_SKIP, so it must stand as a statement of its own.
// GTEST_SKIP returns from the test body, so the rest of the test runs only when Error() is empty.
#define SKIP_UNLESS_LISTENING(agent)                                                                               \
    if (!(agent).Error().empty())                                                                                  \
    GTEST_SKIP() << (agent).Error()

TEST(SnmpManagerTest, ParsesOnlyNumericIdentifiersFromTheRoot)
{
    struct Case
    {
        const char* text;
        bool valid;
        std::vector<std::uint32_t> ids;
    };
    // The table fixes the accepted form: a leading period, at least two arcs, no empty arc, no
    // sign, letter or name, and each arc within 32 bits. So 4294967295 passes while 4294967296
    // fails.
    const Case cases[] = {
        {".1.3.6.1.4.1.47781.2.2.2.1.24.1", true, {1, 3, 6, 1, 4, 1, 47781, 2, 2, 2, 1, 24, 1}},
        {".1.3.6.1.4.1.47782.3.2.1.1", true, {1, 3, 6, 1, 4, 1, 47782, 3, 2, 1, 1}},
        {".1.3.4294967295", true, {1, 3, 4294967295u}},
        {".1.3.4294967296", false, {}},
        {"1.3.6.1", false, {}}, // relative to some prefix: never guessed
        {".1", false, {}},
        {"", false, {}},
        {".", false, {}},
        {".1.3.", false, {}},
        {".1..3", false, {}},
        {".1.3.6.x", false, {}},
        {".1.3.-6", false, {}},
        {"iso.3.6.1", false, {}},
    };
    for (const Case& entry : cases)
    {
        std::vector<std::uint32_t> ids;
        EXPECT_EQ(CSnmpManager::ParseObjectId(entry.text, ids), entry.valid) << entry.text;
        // The ids vector is compared only when parsing succeeds; the test makes no claim about
        // what a failed parse leaves in it.
        if (entry.valid)
        {
            EXPECT_EQ(ids, entry.ids) << entry.text;
        }
    }
}

TEST(SnmpManagerTest, AgentTextTakesTheFirstOctetFromTheLowestByte)
{
    // memcpy lays the bytes out in memory order, the order s_addr holds them, so 10 sits in the
    // first byte in memory on any host and AgentText must print it first.
    const std::uint8_t bytes[4] = {10, 0, 0, 5};
    std::uint32_t address = 0;
    std::memcpy(&address, bytes, sizeof address);
    EXPECT_EQ(CSnmpManager::AgentText(address), "10.0.0.5");
}

TEST(SnmpManagerTest, SendsOneVersionOneGetRequestWithANullValue)
{
    const std::uint32_t address = LoopbackAddress(20, 2, 1);
    CScriptedSnmpAgent agent(address, CScriptedSnmpAgent::Answer(CSnmpMessage::TYPE_OCTET_STRING, STATUS_TEXT));
    SKIP_UNLESS_LISTENING(agent);

    std::string value;
    ASSERT_TRUE(CSnmpManager::GetString(address, STATUS_OID, value));
    EXPECT_EQ(value, STATUS_TEXT);

    // Stop ends the agent and hands back the datagrams it received; exactly one proves GetString
    // neither resent nor sent a second request.
    const std::vector<std::string> datagrams = agent.Stop();
    ASSERT_EQ(datagrams.size(), 1u);
    const std::optional<CSnmpMessage> request = CSnmpMessage::Decode(datagrams[0]);
    ASSERT_TRUE(request.has_value());
    // Version 0 on the wire is SNMPv1; a request carries error status and index 0 and a NULL value
    // with empty content.
    EXPECT_EQ(request->version, 0);
    EXPECT_EQ(request->community, "public");
    EXPECT_EQ(request->pduType, CSnmpMessage::GET_REQUEST);
    EXPECT_EQ(request->errorStatus, 0);
    EXPECT_EQ(request->errorIndex, 0);
    ASSERT_EQ(request->bindings.size(), 1u);
    EXPECT_EQ(request->bindings[0].name, STATUS_OID);
    EXPECT_EQ(request->bindings[0].valueType, CSnmpMessage::TYPE_NULL);
    EXPECT_EQ(request->bindings[0].value, "");
}

// Every answer counts, whatever its error status; only an octet string carries text.
TEST(SnmpManagerTest, ReadsTheValueOfAnyAnswer)
{
    struct Case
    {
        const char* name;
        std::uint8_t type;
        std::string content;
        long errorStatus;
        std::string expected;
    };
    const Case cases[] = {
        {"octet string", CSnmpMessage::TYPE_OCTET_STRING, STATUS_TEXT, 0, STATUS_TEXT},
        {"octet string with an error status", CSnmpMessage::TYPE_OCTET_STRING, "MDL:SK-980;", 5, "MDL:SK-980;"},
        {"empty octet string", CSnmpMessage::TYPE_OCTET_STRING, "", 0, ""},
        {"bytes kept as they are", CSnmpMessage::TYPE_OCTET_STRING, std::string("A\0B\xFF", 4), 0,
         std::string("A\0B\xFF", 4)},
        {"null echoed with no-such-name", CSnmpMessage::TYPE_NULL, "", CSnmpMessage::NO_SUCH_NAME, ""},
        {"integer", CSnmpMessage::TYPE_INTEGER, "\x01\x02\x03\x04", 0, ""},
    };
    const std::uint32_t address = LoopbackAddress(20, 2, 2);
    for (const Case& entry : cases)
    {
        // A fresh agent per case on the same address; the previous one is destroyed at the end of
        // the prior iteration.
        CScriptedSnmpAgent agent(address, CScriptedSnmpAgent::Answer(entry.type, entry.content, entry.errorStatus));
        SKIP_UNLESS_LISTENING(agent);
        // Presetting value shows that GetString overwrites it, with an empty string for the NULL
        // and integer answers.
        std::string value = "left from before";
        // True in every case, even with error status 5 or no-such-name: any answer to the request
        // is taken.
        EXPECT_TRUE(CSnmpManager::GetString(address, STATUS_OID, value)) << entry.name;
        EXPECT_EQ(value, entry.expected) << entry.name;
    }
}

TEST(SnmpManagerTest, SilentAgentCostsExactlyOneDatagramAndFails)
{
    const std::uint32_t address = LoopbackAddress(20, 2, 3);
    // An agent built without a responder never answers, so the query waits out its time-out.
    CScriptedSnmpAgent agent(address);
    SKIP_UNLESS_LISTENING(agent);

    std::string value = "untouched";
    // With default settings there is one attempt; on failure value is left as it was.
    EXPECT_FALSE(CSnmpManager::GetString(address, STATUS_OID, value));
    EXPECT_EQ(value, "untouched");
    EXPECT_EQ(agent.Stop().size(), 1u);
}

TEST(SnmpManagerTest, IdentifierThatCannotBeReadSendsNothing)
{
    const std::uint32_t address = LoopbackAddress(20, 2, 4);
    CScriptedSnmpAgent agent(address, CScriptedSnmpAgent::Answer(CSnmpMessage::TYPE_OCTET_STRING, STATUS_TEXT));
    SKIP_UNLESS_LISTENING(agent);

    // Made only of valid arcs, so it is rejected by its length against MAX_OID_TEXT alone.
    const std::string tooLong = ".1.3.6.1.4.1.47781.2.2.2.1.24.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1";
    ASSERT_GT(tooLong.size(), CSnmpManager::MAX_OID_TEXT);
    for (const std::string& identifier : {std::string("1.3.6.1"), std::string("not an identifier"), tooLong})
    {
        std::string value;
        EXPECT_FALSE(CSnmpManager::GetString(address, identifier, value)) << identifier;
    }
    // No datagram reached the agent, so each rejection happens before anything is sent.
    EXPECT_TRUE(agent.Stop().empty());
}

// Setting the library up must leave the program's locale and environment as they were.
TEST(SnmpManagerTest, QueryLeavesTheLocaleAndEnvironmentAlone)
{
    const std::uint32_t address = LoopbackAddress(20, 2, 7);
    CScriptedSnmpAgent agent(address, CScriptedSnmpAgent::Answer(CSnmpMessage::TYPE_OCTET_STRING, STATUS_TEXT));
    SKIP_UNLESS_LISTENING(agent);
    // Known values for LC_CTYPE and MIBDIRS are set before the query and compared after it;
    // unsetenv at the end keeps MIBDIRS from leaking into later tests in this process.
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    setenv("MIBDIRS", "/usr/share/snmp/mibs", 1);

    std::string value;
    EXPECT_TRUE(CSnmpManager::GetString(address, STATUS_OID, value));
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
    EXPECT_STREQ(std::getenv("MIBDIRS"), "/usr/share/snmp/mibs");
    unsetenv("MIBDIRS");
}

TEST(SnmpManagerTest, ReadsAFixedTextFromSnmpd)
{
    const std::uint32_t address = LoopbackAddress(21, 1, 1);
    // The override directive makes snmpd serve the status text as an octet string at STATUS_OID;
    // Start returns an empty string on success and otherwise a reason, used to skip.
    CSnmpdProcess snmpd(address, {std::string("override -rw ") + STATUS_OID + " octet_str \"" + STATUS_TEXT + "\""});
    const std::string why = snmpd.Start();
    if (!why.empty())
        GTEST_SKIP() << why;

    std::string value;
    ASSERT_TRUE(CSnmpManager::GetString(address, STATUS_OID, value)) << snmpd.Log();
    EXPECT_EQ(value, STATUS_TEXT);

    // An object snmpd does not serve is still an answer: no-such-name with a NULL value.
    std::string missing = "left from before";
    // GetString still returns true for this object, and the no-such-name answer's NULL value
    // clears the preset text.
    EXPECT_TRUE(CSnmpManager::GetString(address, ".1.3.6.1.4.1.47782.3.2.1.1", missing));
    EXPECT_EQ(missing, "");
}
}
