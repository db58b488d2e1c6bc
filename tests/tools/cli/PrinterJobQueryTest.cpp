// One printer's job in this process, its status queries answered by a
// scripted agent on 127.53.1.0/24: the job's query settings reach every
// query, and a readiness check without a usable answer says that nothing
// was sent.
#include "engine/PortType.h"
#include "identity/ProgramModule.h"
#include "identity/ResourceIds.h"
#include "platform/ResourceModule.h"
#include "tests/platform/net/LoopbackAddress.h"
#include "tests/platform/net/ScriptedSnmpAgent.h"
#include "tools/cli/InstallerTexts.h"
#include "tools/cli/NoProgress.h"
#include "tools/cli/PrinterJob.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

namespace
{
using namespace std::chrono_literals;

// A supported model below the target version, SUB power off.
constexpr const char* NEEDS_UPDATE = "MDL:SK-1600;VER:2.10;STATUS:010880000000;";
// The same answer with no STATUS field.
constexpr const char* WITHOUT_STATUS = "MDL:SK-1600;VER:2.10;";

// Wraps the text as an SNMP octet string.
CScriptedSnmpAgent::Responder Answer(const char* text)
{
    return CScriptedSnmpAgent::Answer(CSnmpMessage::TYPE_OCTET_STRING, text);
}

class PrinterJobQueries : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        CResourceModule::SetCurrent(&InstallerModule(UiLanguage::English));
        unsigned messageId = 0;
        ASSERT_TRUE(s_identity.Load(messageId)) << messageId;
    }

    // The address is passed through ntohl before it reaches the target, the same conversion the
    // install test applies to inet_pton's result.
    static CPrinterResult Run(std::uint32_t address, const CJobSettings& settings)
    {
        CNoProgress progress;
        CPrinterJob job(s_identity, CPrinterTarget::Network(PORT_TYPE_ETHERNET2, ntohl(address)), 0, settings,
                        progress);
        return job.Run();
    }

    static CInstallerIdentity s_identity;
};

CInstallerIdentity PrinterJobQueries::s_identity;

// An empty afterDetection leaves every query after detection unanswered.
struct ReadinessCase
{
    const char* name;
    // Replies to every query after the first, when it is set.
    CScriptedSnmpAgent::Responder afterDetection;
    bool dryRun;
    const char* says;
    // The number of datagrams the agent is expected to receive.
    std::size_t datagrams;
};

// Detection is answered; what follows is the readiness check, tried twice.
TEST_F(PrinterJobQueries, ReadinessWithoutAUsableAnswerSaysNothingWasSent)
{
    // With one retry, readiness is asked twice: no answer gives 1 + 2 = 3 datagrams, while a reply
    // without a status word is answered on the first readiness try, giving 1 + 1 = 2.
    const ReadinessCase cases[] = {
        {"no answer, dry run", {}, true, "did not answer the readiness query; nothing was sent", 3},
        {"no answer", {}, false, "did not answer the readiness query; nothing was sent", 3},
        {"no status word", Answer(WITHOUT_STATUS), true, "no readable status; nothing was sent", 2},
    };
    const std::uint32_t address = LoopbackAddress(53, 1, 1);
    for (const ReadinessCase& entry : cases)
    {
        // The first datagram, the detection query, always gets NEEDS_UPDATE.
        std::vector<CScriptedSnmpAgent::Reply> replies = {{CScriptedSnmpAgent::First(1, Answer(NEEDS_UPDATE))}};
        if (entry.afterDetection)
            replies.push_back({CScriptedSnmpAgent::AfterFirst(1, entry.afterDetection)});
        // Each case gets a new agent on the same address; Stop below releases it before the next
        // case binds.
        CScriptedSnmpAgent agent(address, replies);
        // A skip here also drops every case still to come.
        if (!agent.Error().empty())
            GTEST_SKIP() << agent.Error();
        CJobSettings settings;
        settings.m_install = true;
        settings.m_dryRun = entry.dryRun;
        // A 100 ms timeout and one retry per query.
        settings.m_query = {100ms, 1};

        const CPrinterResult result = Run(address, settings);
        EXPECT_EQ(result.m_outcome, EOutcome::SEND_FAILED) << entry.name;
        EXPECT_EQ(result.m_messageId, IDS_SEND_FAILED) << entry.name;
        // m_wizardMessage is the installer's text for the ID, while m_message carries the specific
        // reason.
        EXPECT_EQ(result.m_wizardMessage, CInstallerTexts::Message(IDS_SEND_FAILED)) << entry.name;
        EXPECT_NE(result.m_message.find(entry.says), std::string::npos) << entry.name << ": " << result.m_message;
        // Nothing is sent, dry run or not.
        EXPECT_EQ(result.m_bytesSent, 0u) << entry.name;
        EXPECT_EQ(agent.Stop().size(), entry.datagrams) << entry.name;
    }
}

// The command line's settings, not the window's single datagram: four more tries.
TEST_F(PrinterJobQueries, SilentPrinterIsAskedFiveTimesByDefault)
{
    const std::uint32_t address = LoopbackAddress(53, 1, 2);
    CScriptedSnmpAgent agent(address);
    if (!agent.Error().empty())
        GTEST_SKIP() << agent.Error();

    // Default settings, as the command line uses them.
    const CPrinterResult result = Run(address, CJobSettings{});
    EXPECT_EQ(result.m_outcome, EOutcome::NO_ANSWER);
    // For no_answer the plain message and the wizard's message are the same text.
    EXPECT_EQ(result.m_message, result.m_wizardMessage);
    // Five tries took 5000 ms or more in all.
    EXPECT_GE(result.m_elapsedMs, 5000);
    // One datagram and four retries.
    EXPECT_EQ(agent.Stop().size(), 5u);
}
} // namespace
