#pragma once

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

    ECommand m_command = ECommand::STATUS;
    std::vector<std::string> m_printers;
    bool m_usb = false;
    bool m_deviceList = false;
    bool m_json = false;
    bool m_dryRun = false;
    unsigned m_jobs = 1;
    unsigned m_waitReadySeconds = 0;

    // Empty when the program should end at once with exitCode: after --help
    // (0, the help in output) or a usage error (2, the error and a usage line
    // in output).
    static std::optional<CCliOptions> Parse(int argc, const char* const* argv, int& exitCode, std::string& output);

    const char* CommandName() const { return m_command == ECommand::INSTALL ? "install" : "status"; }
};
