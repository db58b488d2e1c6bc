#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

// Receivers on one loopback address that throw away what they get, as fast
// as the socket delivers it: a plain byte sink, or one that also speaks the
// LPD acknowledgements. Each reports how many bytes every connection carried.
class CLoopbackSink
{
public:
    CLoopbackSink(std::uint32_t address, std::uint16_t port, bool speaksLpd);
    ~CLoopbackSink();
    CLoopbackSink(const CLoopbackSink&) = delete;
    CLoopbackSink& operator=(const CLoopbackSink&) = delete;

    const std::string& Error() const { return m_error; }

    // Bytes carried by the next connection to end; -1 when none ends in time.
    long long WaitForConnection();

private:
    void Run();
    long long Serve(int connection) const;

    int m_listener = -1;
    bool m_speaksLpd;
    std::string m_error;
    std::atomic<bool> m_stopping{false};
    std::mutex m_lock;
    std::condition_variable m_ended;
    std::deque<long long> m_counts;
    std::thread m_thread;
};
