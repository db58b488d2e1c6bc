#pragma once

#include <string>

// Whether a test may bind the printer's fixed ports (161, 515, ...), which
// are below 1024 and so need root or CAP_NET_BIND_SERVICE.
class CLoopbackPorts
{
public:
    static constexpr int PROBE_PORT = 161;

    // Tries to bind UDP PROBE_PORT on address (a 127.x.y.z text). False, with
    // why filled in for a GTEST_SKIP message, when that is not permitted.
    static bool CanBindPrivileged(const std::string& address, std::string& why);
};
