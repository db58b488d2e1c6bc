#pragma once

#include <mutex>

// The SNMP library as this program uses it: set up once to read no files,
// write none and log nothing. The distribution builds it without locks of
// its own, and even encoding and decoding touch its counters and error
// state, so every call into it holds the lock Enter returns. Nothing waits
// while holding it.
class CSnmpLibrary
{
public:
    // Sets the library up on first use, then takes the lock.
    [[nodiscard]] static std::unique_lock<std::mutex> Enter();
};
