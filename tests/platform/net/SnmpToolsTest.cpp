// Our SNMP client beside the real tools: the request it sends matches
// snmpget's, snmpget accepts the stand-in agent's answers, and a query read
// under strace touches no MIB, no configuration file and writes nothing.
#include "platform/net/SnmpManager.h"
#include "tests/platform/net/ChildProcess.h"
#include "tests/platform/net/LoopbackAddress.h"
#include "tests/platform/net/ScriptedSnmpAgent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace
{
constexpr const char* STATUS_OID = ".1.3.6.1.4.1.47782.3.2.1.1";
constexpr const char* STATUS_TEXT = "MDL:SK-980;VER:2.10;STATUS:01088000000A;";
constexpr const char* SNMPGET = "/usr/bin/snmpget";
constexpr const char* STRACE = "/usr/bin/strace";
// Upper limit on how long a started tool may run before Wait gives up.
constexpr std::chrono::seconds TOOL_DEADLINE{10};

// Must match the marker the probe looks up just before its query.
constexpr const char* QUERY_MARKER = "/corvane-query-starts-here";
// The directory the SNMP layer points the library at; it can never exist.
constexpr const char* PRIVATE_DIRECTORY = "/dev/null/corvane-snmp";

// Points net-snmp's configuration, MIB and persistent paths at the empty temporary directory, and
// an empty MIBS loads no MIB modules, so snmpget's output depends only on the agent.
std::vector<std::string> ToolEnvironment(const CTemporaryDirectory& directory)
{
    return {"SNMP_PERSISTENT_DIR=" + directory.Path(), "SNMPCONFPATH=" + directory.Path(), "MIBS=",
            "MIBDIRS=" + directory.Path()};
}

TEST(SnmpToolsTest, RequestMatchesSnmpgetAndSnmpgetAcceptsTheStandInAgent)
{
    if (access(SNMPGET, X_OK) != 0)
        GTEST_SKIP() << SNMPGET << " is not installed";
    const std::uint32_t address = LoopbackAddress(20, 2, 5);
    CScriptedSnmpAgent agent(address, CScriptedSnmpAgent::Answer(CSnmpMessage::TYPE_OCTET_STRING, STATUS_TEXT));
    if (!agent.Error().empty())
        GTEST_SKIP() << agent.Error();

    std::string value;
    ASSERT_TRUE(CSnmpManager::GetString(address, STATUS_OID, value));

    CTemporaryDirectory directory;
    CChildProcess snmpget;
    // SNMPv1, community public, no retry, a one-second time-out and -Oqv to print only the value;
    // the output goes to a file in the directory.
    ASSERT_TRUE(snmpget.Start({SNMPGET, "-v1", "-c", "public", "-r0", "-t1", "-Oqv", AddressText(address), STATUS_OID},
                              ToolEnvironment(directory), directory.Path() + "/output"));
    EXPECT_EQ(snmpget.Wait(TOOL_DEADLINE), 0);
    EXPECT_NE(directory.Read("output").find(STATUS_TEXT), std::string::npos) << directory.Read("output");

    const std::vector<std::string> datagrams = agent.Stop();
    // The first datagram is our query and the second is snmpget's, since the query ran first.
    ASSERT_EQ(datagrams.size(), 2u);
    std::optional<CSnmpMessage> ours = CSnmpMessage::Decode(datagrams[0]);
    std::optional<CSnmpMessage> theirs = CSnmpMessage::Decode(datagrams[1]);
    ASSERT_TRUE(ours && theirs);
    // Request IDs differ between clients, so ours is given snmpget's before both are re-encoded
    // and compared byte for byte.
    ours->requestId = theirs->requestId;
    EXPECT_EQ(ours->Encode(), theirs->Encode());
}

bool Contains(const std::string& line, const std::string& part)
{
    return line.find(part) != std::string::npos;
}

// The library and those it links load with the first query: reading them is no configuration.
bool LooksForSharedLibrary(const std::string& line)
{
    // Matches a quoted path whose last part starts with lib and ends in .so plus optional numeric
    // suffixes, such as "/usr/lib/libc.so.6"; opening one for writing still counts against the
    // query.
    static const std::regex library("\"[^\"]*/lib[^/\"]*[.]so([.][0-9]+)*\"");
    return std::regex_search(line, library) && !Contains(line, "O_WRONLY") && !Contains(line, "O_RDWR");
}

std::string Lowered(std::string text)
{
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

TEST(SnmpToolsTest, QueryReadsNoMibOrConfigurationAndWritesNothing)
{
    if (access(STRACE, X_OK) != 0)
        GTEST_SKIP() << STRACE << " is not installed";
    const std::uint32_t address = LoopbackAddress(20, 2, 6);
    CScriptedSnmpAgent agent(address, CScriptedSnmpAgent::Answer(CSnmpMessage::TYPE_OCTET_STRING, STATUS_TEXT));
    if (!agent.Error().empty())
        GTEST_SKIP() << agent.Error();

    CTemporaryDirectory directory;
    CChildProcess strace;
    // A user's own settings for the tools must not lead the query to files either.
    const std::vector<std::string> userSettings = {
        "SNMPCONFPATH=/etc/snmp:/usr/share/snmp", "MIBS=ALL", "MIBDIRS=/usr/share/snmp/mibs",
        "MIBFILES=/usr/share/snmp/mibs/UCD-SNMP-MIB.txt", "SNMP_PERSISTENT_DIR=/var/lib/snmp"};
    // strace -f follows child processes and trace=file logs every system call taking a file name;
    // userSettings point the tools at real configuration and MIB locations to show the query
    // ignores them.
    ASSERT_TRUE(strace.Start({STRACE, "-f", "-e", "trace=file", "-o", directory.Path() + "/trace", SNMP_QUERY_PROBE,
                              AddressText(address), STATUS_OID},
                             userSettings, directory.Path() + "/output"));
    ASSERT_EQ(strace.Wait(TOOL_DEADLINE), 0) << directory.Read("output");
    EXPECT_EQ(directory.Read("output"), std::string("answered ") + STATUS_TEXT + "\n");

    const std::string trace = directory.Read("trace");
    // Only lines from the marker on are checked, so the probe's own start-up is excluded.
    const std::size_t start = trace.find(QUERY_MARKER);
    ASSERT_NE(start, std::string::npos) << trace;
    std::istringstream lines(trace.substr(start));
    // Flags and system calls that create, remove or change files.
    const char* const changes[] = {"O_WRONLY", "O_RDWR", "O_CREAT", "mkdir", "unlink", "rename", "creat(",
                                   "link(",    "chmod",  "chown",   "truncate", "utime"};
    for (std::string line; std::getline(lines, line);)
    {
        if (LooksForSharedLibrary(line))
            continue;
        const std::string lowered = Lowered(line);
        EXPECT_FALSE(Contains(lowered, "mib")) << line;
        EXPECT_FALSE(Contains(lowered, ".conf") || Contains(lowered, ".cnf")) << line;
        // A path mentioning snmp is allowed only under the private directory, which can never
        // exist.
        EXPECT_FALSE(Contains(lowered, "snmp") && !Contains(line, PRIVATE_DIRECTORY)) << line;
        for (const char* change : changes)
            EXPECT_FALSE(Contains(line, change)) << line;
    }
}
}
