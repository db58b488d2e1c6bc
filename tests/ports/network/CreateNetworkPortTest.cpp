/*
 * Checks the factory that turns a port type code into a network port: which class it builds, the
 * address and open code that port keeps, and which SNMP status object each kind asks for. The
 * CASES table drives the first two tests. Kinds that build nothing have a null open code and a
 * null OID. The status tests run a scripted SNMP agent on a loopback address and skip when it
 * cannot start. The last test sets LC_ALL only around the query and restores it before it decides
 * whether to skip.
 */
#include "ports/CreateNetworkPort.h"

#include "engine/PortType.h"
#include "platform/AnsiCodePage.h"
#include "ports/LprNetworkPort.h"
#include "ports/MegaNetworkPort.h"
#include "ports/OpenCodeTable.h"
#include "tests/platform/net/LoopbackAddress.h"
#include "tests/platform/net/ScriptedSnmpAgent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace
{
enum class Kind
{
    NONE,
    LPR,
    RAW_TCP,
};

struct Case
{
    int type;
    Kind kind;
    const char* openCode;
    const char* statusOid;
};

// Both LPR codes share one class and differ only in their open code. Every other code, the
// negative one included, must yield no port at all.
const Case CASES[] = {
    {PORT_TYPE_ETHERNET1, Kind::LPR, COpenCodeTable::Get(COpenCodeTable::CODE_A), ".1.3.6.1.4.1.47781.2.2.2.1.24.1"},
    {PORT_TYPE_ETHERNET2, Kind::LPR, COpenCodeTable::Get(COpenCodeTable::CODE_B), ".1.3.6.1.4.1.47781.2.2.2.1.24.1"},
    {PORT_TYPE_ETHERNET3, Kind::RAW_TCP, nullptr, ".1.3.6.1.4.1.47782.3.2.1.1"},
    {0x14, Kind::NONE, nullptr, nullptr},
    {PORT_TYPE_USB, Kind::NONE, nullptr, nullptr},
    {0x22, Kind::NONE, nullptr, nullptr},
    {PORT_TYPE_NONE, Kind::NONE, nullptr, nullptr},
    {-1, Kind::NONE, nullptr, nullptr},
};

TEST(CreateNetworkPortTest, TypeCodeChoosesThePortKind)
{
    // The bytes are copied into the address in memory order, so the later memcmp checks that the
    // port keeps them in that order and does not swap them.
    const std::uint8_t bytes[4] = {192, 168, 1, 20};
    std::uint32_t address = 0;
    std::memcpy(&address, bytes, sizeof address);

    for (const Case& entry : CASES)
    {
        const std::unique_ptr<CPort> port = CreateNetworkPort(entry.type, address);
        switch (entry.kind)
        {
        case Kind::NONE:
            EXPECT_EQ(port, nullptr) << entry.type;
            continue;
        case Kind::LPR:
            EXPECT_NE(dynamic_cast<CLprNetworkPort*>(port.get()), nullptr) << entry.type;
            break;
        case Kind::RAW_TCP:
            EXPECT_NE(dynamic_cast<CMegaNetworkPort*>(port.get()), nullptr) << entry.type;
            break;
        }
        // Both port classes must also be network ports, or the address cannot be read; ASSERT ends
        // the whole test at the first failure.
        const auto* network = dynamic_cast<CNetworkPort*>(port.get());
        ASSERT_NE(network, nullptr) << entry.type;
        const std::uint32_t stored = network->GetAddress();
        EXPECT_EQ(std::memcmp(&stored, bytes, sizeof bytes), 0) << entry.type;
        EXPECT_EQ(port->GetOpenCode(), entry.openCode) << entry.type;
    }
}

TEST(CreateNetworkPortTest, EachKindAsksForItsOwnStatusObject)
{
    const std::uint32_t address = LoopbackAddress(20, 5, 1);
    const std::string text = "MDL:SK-1600;VER:2.10;STATUS:01088000000A;";
    for (const Case& entry : CASES)
    {
        if (entry.kind == Kind::NONE)
            continue;
        // A fresh agent is built for each case at the same address, so its recording holds only
        // this case's request.
        CScriptedSnmpAgent agent(address, CScriptedSnmpAgent::Answer(CSnmpMessage::TYPE_OCTET_STRING, text));
        if (!agent.Error().empty())
            GTEST_SKIP() << agent.Error();
        std::wstring status;
        EXPECT_NE(CreateNetworkPort(entry.type, address)->QueryStatus(status), 0) << entry.type;
        EXPECT_EQ(status, std::wstring(text.begin(), text.end())) << entry.type;

        const std::vector<std::string> datagrams = agent.Stop();
        // There must be exactly one request, with one binding named after the status OID in CASES.
        ASSERT_EQ(datagrams.size(), 1u) << entry.type;
        const std::optional<CSnmpMessage> request = CSnmpMessage::Decode(datagrams[0]);
        ASSERT_TRUE(request && request->bindings.size() == 1) << entry.type;
        EXPECT_EQ(request->bindings[0].name, entry.statusOid) << entry.type;
    }
}

TEST(CreateNetworkPortTest, SilentPrinterLeavesTheStatusTextEmpty)
{
    const std::uint32_t address = LoopbackAddress(20, 5, 2);
    // Built without an answer, the agent stays silent. The query must fail, leave the text empty
    // and send its request only once.
    CScriptedSnmpAgent agent(address);
    if (!agent.Error().empty())
        GTEST_SKIP() << agent.Error();
    std::wstring status;
    EXPECT_EQ(CreateNetworkPort(PORT_TYPE_ETHERNET2, address)->QueryStatus(status), 0);
    EXPECT_EQ(status, L"");
    EXPECT_EQ(agent.Stop().size(), 1u);
}
}

namespace
{
// Conversion keeps exactly the characters the bytes stand for, in the ANSI
// code page of the user's locale (1252 for C.UTF-8), not its character set.
TEST(CreateNetworkPortTest, StatusTextIsConvertedFromTheUsersCodePage)
{
    const std::uint32_t address = LoopbackAddress(20, 5, 3);
    CScriptedSnmpAgent agent(address,
                             CScriptedSnmpAgent::Answer(CSnmpMessage::TYPE_OCTET_STRING, "MDL:SK-1600 \xC3\xA9;"));
    if (!agent.Error().empty())
        GTEST_SKIP() << agent.Error();
    // LC_ALL is saved here and restored right after the query, before any skip, so later tests see
    // the environment unchanged.
    const char* const saved = std::getenv("LC_ALL");
    const std::string previous = saved != nullptr ? saved : "";
    setenv("LC_ALL", "C.UTF-8", 1);
    // It is read after LC_ALL is set. CP1252 shows that the C.UTF-8 locale took effect; otherwise
    // the test skips further down.
    const bool ansi = CAnsiCodePage::CharacterSet() == "CP1252";

    std::wstring status;
    const int result = CreateNetworkPort(PORT_TYPE_ETHERNET2, address)->QueryStatus(status);
    if (saved != nullptr)
        setenv("LC_ALL", previous.c_str(), 1);
    else
        unsetenv("LC_ALL");
    if (!ansi)
        GTEST_SKIP() << "no C.UTF-8 locale here";
    EXPECT_NE(result, 0);
    // Each of the two high bytes comes back as a character of its own, not as one character
    // decoded from the pair.
    EXPECT_EQ(status, L"MDL:SK-1600 \u00C3\u00A9;");
}
}
