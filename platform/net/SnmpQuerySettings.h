#pragma once

#include <chrono>

// How one status query waits: each datagram is given timeout for its answer,
// and when none comes the same request goes out again, up to retries times.
// The defaults are the installer window's: one datagram, 200 ms.
struct CSnmpQuerySettings
{
    static constexpr std::chrono::milliseconds DEFAULT_TIMEOUT{200};
    static constexpr unsigned DEFAULT_RETRIES = 0;

    std::chrono::milliseconds timeout = DEFAULT_TIMEOUT;
    unsigned retries = DEFAULT_RETRIES;

    bool operator==(const CSnmpQuerySettings&) const = default;
};
