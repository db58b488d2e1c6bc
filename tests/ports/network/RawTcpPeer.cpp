/*
 * Implements CRawTcpPeer. Serving starts in the constructor. For each connection, Serve either
 * holds it unread until stopping, or reads up to m_closeAfterBytes and stops early at end of
 * stream. It then appends what it read to m_connections under m_lock, and Stop returns that list.
 */
#include "tests/ports/network/RawTcpPeer.h"

#include <algorithm>

CRawTcpPeer::CRawTcpPeer(std::uint32_t address, std::uint16_t port, bool reads, std::size_t closeAfterBytes)
    : CLoopbackTcpPeer(address, port), m_reads(reads), m_closeAfterBytes(closeAfterBytes)
{
    StartServing();
}

CRawTcpPeer::~CRawTcpPeer()
{
    // Stops serving even when the test never called Stop.
    StopServing();
}

void CRawTcpPeer::Serve(CPeerConnection& connection)
{
    std::string bytes;
    // A peer that never reads holds the connection until it is stopped.
    while (!m_reads && !Stopping())
        std::this_thread::sleep_for(CPeerConnection::POLL_INTERVAL);
    char piece[65536];
    // With NEVER the loop runs until Receive returns 0 at end of stream. With a limit of 0 it
    // reads nothing, and the connection is recorded as empty.
    while (m_reads && bytes.size() < m_closeAfterBytes)
    {
        // Asks for no more than the remaining count, so reading never passes the close point. With
        // a limit of 1000, exactly 1000 bytes are read.
        const std::size_t count = connection.Receive(piece, std::min(sizeof piece, m_closeAfterBytes - bytes.size()));
        if (count == 0)
            break;
        bytes.append(piece, count);
    }
    const std::lock_guard<std::mutex> hold(m_lock);
    m_connections.push_back(bytes);
}

std::vector<std::string> CRawTcpPeer::Stop()
{
    // Serving stops before the copy is taken, so the connection in progress is already recorded.
    StopServing();
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_connections;
}
