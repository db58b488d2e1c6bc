#pragma once

#include "tests/platform/net/LoopbackTcpPeer.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

// A receiver on one loopback address that throws away what it gets, as fast
// as the socket delivers it: a plain byte sink, or one that also speaks the
// LPD acknowledgements. It reports how many bytes every connection carried.
class CLoopbackSink : public CLoopbackTcpPeer
{
public:
    CLoopbackSink(std::uint32_t address, std::uint16_t port, bool speaksLpd);
    ~CLoopbackSink() override;

    // Bytes carried by the next connection to end; -1 when none ends in time.
    long long WaitForConnection();

private:
    void Serve(CPeerConnection& connection) override;
    long long Count(CPeerConnection& connection) const;

    bool m_speaksLpd;
    std::mutex m_lock;
    std::condition_variable m_ended;
    std::deque<long long> m_counts;
};
