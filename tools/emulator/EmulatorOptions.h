#pragma once

#include "tools/emulator/PrinterSettings.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// The emulator's command line.
class CEmulatorOptions
{
public:
    static constexpr std::chrono::milliseconds DEFAULT_IDLE_TIMEOUT{10000};

    std::string m_address;
    CPrinterSettings m_settings;
    std::string m_transcriptPath;
    // A client connection that stays quiet this long is closed.
    std::chrono::milliseconds m_idleTimeout = DEFAULT_IDLE_TIMEOUT;
    bool m_help = false;
    // Print the transcript's event names, one a line, for scripts that read it.
    bool m_listEvents = false;

    // Empty, with error set, when the arguments are not usable.
    static std::optional<CEmulatorOptions> Parse(const std::vector<std::string>& arguments, std::string& error);
    static std::string UsageText();
};
