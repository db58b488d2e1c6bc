#pragma once

#include "tests/platform/net/LoopbackTcpPeer.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// A raw-TCP printer port that records what each connection carried, or one
// that accepts connections and never reads from them, or one that hangs up
// once it has read so many bytes of a connection.
class CRawTcpPeer : public CLoopbackTcpPeer
{
public:
    static constexpr std::size_t NEVER = static_cast<std::size_t>(-1);

    CRawTcpPeer(std::uint32_t address, std::uint16_t port, bool reads = true, std::size_t closeAfterBytes = NEVER);
    ~CRawTcpPeer() override;

    // Stops once the current connection has drained; the bytes of each
    // connection, in order.
    std::vector<std::string> Stop();

private:
    void Serve(CPeerConnection& connection) override;

    bool m_reads;
    std::size_t m_closeAfterBytes;
    std::mutex m_lock;
    std::vector<std::string> m_connections;
};
