#pragma once

#include "tests/platform/net/ChildProcess.h"

#include <cstdint>
#include <string>
#include <vector>

// Debian's snmpd in the foreground on UDP 161 of one loopback address, with
// a private configuration and state directory, answering community "public".
class CSnmpdProcess
{
public:
    static constexpr const char* PROGRAM = "/usr/sbin/snmpd";

    CSnmpdProcess(std::uint32_t address, std::vector<std::string> configLines);

    // Starts snmpd and waits until it answers. Empty when ready, else why not.
    std::string Start();

    // What snmpd wrote to its standard error.
    std::string Log() const { return m_directory.Read("snmpd.log"); }

private:
    std::uint32_t m_address;
    std::vector<std::string> m_configLines;
    CTemporaryDirectory m_directory;
    CChildProcess m_process;
};
