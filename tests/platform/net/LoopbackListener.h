#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// A listening TCP socket on one loopback address, for peers that tests run
// in place of a printer. Accepted connections belong to the caller.
class CLoopbackListener
{
public:
    CLoopbackListener(std::uint32_t address, std::uint16_t port, int backlog = 8);
    ~CLoopbackListener();
    CLoopbackListener(const CLoopbackListener&) = delete;
    CLoopbackListener& operator=(const CLoopbackListener&) = delete;

    // Empty when listening; otherwise why not (ports below 1024 need root).
    const std::string& Error() const { return m_error; }

    // A connected descriptor, or -1 when none arrives within deadline.
    int Accept(std::chrono::milliseconds deadline) const;

private:
    int m_descriptor = -1;
    std::string m_error;
};
