#pragma once

#include "tests/platform/net/LoopbackListener.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A raw-TCP printer port that records what each connection carried, or one
// that accepts connections and never reads from them, or one that hangs up
// once it has read so many bytes of a connection.
class CRawTcpPeer
{
public:
    static constexpr std::size_t NEVER = static_cast<std::size_t>(-1);

    CRawTcpPeer(std::uint32_t address, std::uint16_t port, bool reads = true, std::size_t closeAfterBytes = NEVER);
    ~CRawTcpPeer();
    CRawTcpPeer(const CRawTcpPeer&) = delete;
    CRawTcpPeer& operator=(const CRawTcpPeer&) = delete;

    const std::string& Error() const { return m_listener.Error(); }

    // Stops once the current connection has drained; the bytes of each
    // connection, in order.
    std::vector<std::string> Stop();

private:
    void Run();

    CLoopbackListener m_listener;
    bool m_reads;
    std::size_t m_closeAfterBytes;
    std::atomic<bool> m_stopping{false};
    std::mutex m_lock;
    std::vector<std::string> m_connections;
    std::thread m_thread;
};
