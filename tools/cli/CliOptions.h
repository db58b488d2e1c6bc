#pragma once

#include "platform/net/SnmpQuerySettings.h"

#include <optional>
#include <string>
#include <vector>

// corvane-cli's command line.
class CCliOptions
{
public:
    enum class ECommand
    {
        STATUS,
        INSTALL,
    };

    static constexpr unsigned MAX_JOBS = 64;

    /*
     * Status queries for printers across sites: an answer within a second
     * and four more tries outlast a 300 ms round trip with a tenth of the
     * datagrams lost each way. The window keeps its own settings.
     */
    static constexpr CSnmpQuerySettings DEFAULT_QUERY{std::chrono::milliseconds{1000}, 4};
    static constexpr unsigned MAX_QUERY_TIMEOUT_MS = 60000;
    static constexpr unsigned MAX_QUERY_RETRIES = 10;

    ECommand m_command = ECommand::STATUS;
    std::vector<std::string> m_printers;
    bool m_usb = false;
    bool m_deviceList = false;
    bool m_json = false;
    bool m_dryRun = false;
    unsigned m_jobs = 1;
    unsigned m_waitReadySeconds = 0;
    // For every status query: detection, readiness and the polls.
    CSnmpQuerySettings m_query = DEFAULT_QUERY;

    // Empty when the program should end at once with exitCode: after --help
    // (0, the help in output) or a usage error (2, the error and a usage line
    // in output).
    static std::optional<CCliOptions> Parse(int argc, const char* const* argv, int& exitCode, std::string& output);

    const char* CommandName() const { return m_command == ECommand::INSTALL ? "install" : "status"; }
};
