#include "tests/ports/network/RawTcpPeer.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace
{
constexpr std::chrono::milliseconds POLL_INTERVAL{20};
}

CRawTcpPeer::CRawTcpPeer(std::uint32_t address, std::uint16_t port, bool reads, std::size_t closeAfterBytes)
    : m_listener(address, port), m_reads(reads), m_closeAfterBytes(closeAfterBytes)
{
    if (m_listener.Error().empty())
        m_thread = std::thread([this] { Run(); });
}

CRawTcpPeer::~CRawTcpPeer()
{
    Stop();
}

void CRawTcpPeer::Run()
{
    // Once stopping, connections already queued are still served.
    for (;;)
    {
        const bool stopping = m_stopping;
        const int connection = m_listener.Accept(POLL_INTERVAL);
        if (connection < 0 && stopping)
            break;
        if (connection < 0)
            continue;
        std::string bytes;
        while (!m_reads && !m_stopping)
            std::this_thread::sleep_for(POLL_INTERVAL);
        while (m_reads && bytes.size() < m_closeAfterBytes)
        {
            pollfd entry{connection, POLLIN, 0};
            const int ready = ::poll(&entry, 1, static_cast<int>(POLL_INTERVAL.count()));
            if (ready == 0 && m_stopping)
                break;
            if (ready <= 0)
                continue;
            char piece[65536];
            const std::size_t wanted = std::min(sizeof piece, m_closeAfterBytes - bytes.size());
            const ssize_t count = ::recv(connection, piece, wanted, 0);
            if (count <= 0)
                break;
            bytes.append(piece, static_cast<std::size_t>(count));
        }
        ::close(connection);
        const std::lock_guard<std::mutex> hold(m_lock);
        m_connections.push_back(bytes);
    }
}

std::vector<std::string> CRawTcpPeer::Stop()
{
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_connections;
}
