/*
 * Runs a private snmpd on one loopback address for tests, and reports why whenever it is not
 * usable. Start first checks for root, the program and a temporary directory. It then writes a
 * configuration from the address, community "public" and the caller's lines, launches snmpd with
 * its state and configuration search path inside that directory, and polls it with SNMP GETs. It
 * returns once snmpd answers, or with the log once snmpd exits or the attempts run out.
 */
#include "tests/platform/net/SnmpdProcess.h"

#include "platform/net/SnmpManager.h"
#include "tests/platform/net/LoopbackAddress.h"

#include <unistd.h>

namespace
{
// sysUpTime.0: answered by every snmpd as soon as it serves requests.
constexpr const char* READINESS_OID = ".1.3.6.1.2.1.1.3.0";
// At most 40 GETs are sent before Start gives up.
constexpr int READINESS_ATTEMPTS = 40;
// Each query's own wait paces the attempts.
constexpr CSnmpQuerySettings READINESS_QUERY{std::chrono::milliseconds{100}, 0};
}

CSnmpdProcess::CSnmpdProcess(std::uint32_t address, std::vector<std::string> configLines)
    : m_address(address), m_configLines(std::move(configLines))
{
}

std::string CSnmpdProcess::Start()
{
    if (geteuid() != 0)
        return "snmpd needs root to listen on UDP 161";
    if (access(PROGRAM, X_OK) != 0)
        return std::string(PROGRAM) + " is not installed";
    if (m_directory.Path().empty())
        return "no temporary directory";

    std::string config = "agentAddress udp:" + AddressText(m_address) + ":161\n";
    config += "rocommunity public 127.0.0.0/8\n";
    for (const std::string& line : m_configLines)
        config += line + "\n";
    m_directory.Write("snmpd.conf", config);

    const std::string path = m_directory.Path();
    // -f keeps snmpd in the foreground so m_process tracks it, -C skips the default configuration
    // files, and -Le sends the log to standard error, which is captured in snmpd.log.
    const bool started = m_process.Start(
        {PROGRAM, "-f", "-C", "-c", path + "/snmpd.conf", "-Le", "-I", "-smux"},
        {"SNMP_PERSISTENT_DIR=" + path + "/state", "SNMPCONFPATH=" + path, "MIBS=", "MIBDIRS=" + path},
        path + "/snmpd.log");
    if (!started)
        return "cannot start snmpd";

    std::string ignored;
    for (int attempt = 0; attempt < READINESS_ATTEMPTS; ++attempt)
    {
        // A crashed snmpd ends the wait at once with its log, instead of spending the remaining
        // attempts.
        if (!m_process.IsRunning())
            return "snmpd ended early:\n" + Log();
        if (CSnmpManager::GetString(m_address, READINESS_OID, ignored, READINESS_QUERY))
            return {};
    }
    return "snmpd did not answer:\n" + Log();
}
