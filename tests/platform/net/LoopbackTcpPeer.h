#pragma once

#include "tests/platform/net/LoopbackListener.h"
#include "tests/platform/net/PeerConnection.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

// What every TCP peer a test plays on a loopback address shares: it listens
// on address:port and serves one connection at a time on a thread of its
// own until it is stopped. Once stopping, connections already queued are
// still served, and every wait on a connection is cut short.
//
// A protocol peer derives from it, answers each connection in Serve(), calls
// StartServing() at the end of its constructor and StopServing() first in
// its destructor, so that Serve() never runs on a half-made or half-gone peer.
class CLoopbackTcpPeer
{
public:
    CLoopbackTcpPeer(std::uint32_t address, std::uint16_t port);
    virtual ~CLoopbackTcpPeer();
    CLoopbackTcpPeer(const CLoopbackTcpPeer&) = delete;
    CLoopbackTcpPeer& operator=(const CLoopbackTcpPeer&) = delete;

    // Empty when listening; otherwise why not (ports below 1024 need root).
    const std::string& Error() const { return m_listener.Error(); }

protected:
    void StartServing();
    // Returns once the connection being served and those queued are done.
    void StopServing();
    bool Stopping() const { return m_stopping; }
    const std::atomic<bool>& StopFlag() const { return m_stopping; }

    // Answers one connection; the connection closes when this returns.
    virtual void Serve(CPeerConnection& connection) = 0;

private:
    void Run();

    CLoopbackListener m_listener;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};
