/*
 * Runs a derived peer's Serve on one background thread, for each accepted connection in turn.
 */
#include "tests/platform/net/LoopbackTcpPeer.h"

CLoopbackTcpPeer::CLoopbackTcpPeer(std::uint32_t address, std::uint16_t port) : m_listener(address, port)
{
}

CLoopbackTcpPeer::~CLoopbackTcpPeer()
{
    StopServing();
}

void CLoopbackTcpPeer::StartServing()
{
    // No thread starts when the listener failed, and a second call does nothing while one exists.
    if (m_listener.Error().empty() && !m_thread.joinable())
        m_thread = std::thread([this] { Run(); });
}

void CLoopbackTcpPeer::StopServing()
{
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
}

void CLoopbackTcpPeer::Run()
{
    for (;;)
    {
        // The flag is read before Accept, so one more Accept runs after a stop: a queued
        // connection is still served, and the loop ends only when none is waiting.
        const bool stopping = m_stopping;
        const int accepted = m_listener.Accept(CPeerConnection::POLL_INTERVAL);
        if (accepted < 0 && stopping)
            break;
        if (accepted < 0)
            continue;
        CPeerConnection connection(accepted, &m_stopping);
        Serve(connection);
    }
}
