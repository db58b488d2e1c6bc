// A network port queries with the settings it carries: the window's single
// 200 ms datagram unless its owner sets others. Agents on 127.52.6.0/24.
#include "engine/PortType.h"
#include "ports/CreateNetworkPort.h"
#include "ports/NetworkPort.h"
#include "tests/platform/net/LoopbackAddress.h"
#include "tests/platform/net/ScriptedSnmpAgent.h"

#include <gtest/gtest.h>

namespace
{
using namespace std::chrono_literals;

// One configuration and how many datagrams a silent agent must receive under it.
struct Case
{
    const char* name;
    std::optional<CSnmpQuerySettings> settings; // empty: as made
    std::size_t datagrams;
};

TEST(NetworkPortQuerySettingsTest, SilentPrinterGetsOneDatagramPerAttempt)
{
    // Defaults send one datagram. {100ms, 2} sends 3: the first attempt plus two retries.
    const Case cases[] = {
        {"as made", std::nullopt, 1},
        {"two retries", CSnmpQuerySettings{100ms, 2}, 3},
    };
    const std::uint32_t address = LoopbackAddress(52, 6, 1);
    for (const Case& entry : cases)
    {
        for (const int type : {PORT_TYPE_ETHERNET2, PORT_TYPE_ETHERNET3})
        {
            // A new agent for each port type, so Stop() counts only that port's datagrams.
            CScriptedSnmpAgent agent(address);
            if (!agent.Error().empty())
                GTEST_SKIP() << agent.Error();
            const std::unique_ptr<CPort> port = CreateNetworkPort(type, address);
            auto& network = dynamic_cast<CNetworkPort&>(*port);
            // Every new port starts with default settings, whatever an earlier iteration set.
            EXPECT_EQ(network.GetQuerySettings(), CSnmpQuerySettings{}) << entry.name;
            if (entry.settings)
                network.SetQuerySettings(*entry.settings);

            std::wstring status;
            // The agent never answers, so the query fails.
            EXPECT_EQ(port->QueryStatus(status), 0) << entry.name << ", type " << type;
            EXPECT_EQ(agent.Stop().size(), entry.datagrams) << entry.name << ", type " << type;
        }
    }
}
} // namespace
