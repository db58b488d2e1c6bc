#include "bench/ports/LoopbackSink.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr std::chrono::seconds CONNECTION_DEADLINE{20};
}

CLoopbackSink::CLoopbackSink(std::uint32_t address, std::uint16_t port, bool speaksLpd)
    : CLoopbackTcpPeer(address, port), m_speaksLpd(speaksLpd)
{
    StartServing();
}

CLoopbackSink::~CLoopbackSink()
{
    StopServing();
}

void CLoopbackSink::Serve(CPeerConnection& connection)
{
    const long long count = Count(connection);
    /*
     * An LPD client closes only after its last acknowledgement; answering
     * its close with a reset spares it the TIME_WAIT, which over thousands
     * of iterations would slow every later connect to this address. A
     * plain client may still be waiting for its data to be acknowledged.
     */
    if (m_speaksLpd)
        connection.CloseWithReset();
    const std::lock_guard<std::mutex> hold(m_lock);
    m_counts.push_back(count);
    m_ended.notify_one();
}

/*
 * Count the bytes until the client closes. Speaking LPD, acknowledge the
 * job command, each subcommand line and each data file's terminating zero.
 */
long long CLoopbackSink::Count(CPeerConnection& connection) const
{
    std::vector<char> buffer(1 << 20);
    long long total = 0;
    long long dataLeft = -1; // -1: reading a command line
    std::string line;
    const std::string_view zero("\0", 1);
    for (std::size_t count; (count = connection.Receive(buffer.data(), buffer.size())) > 0;)
    {
        total += static_cast<long long>(count);
        for (std::size_t pos = 0; m_speaksLpd && pos < count;)
        {
            if (dataLeft >= 0)
            {
                const long long take = std::min<long long>(dataLeft + 1, static_cast<long long>(count - pos));
                pos += static_cast<std::size_t>(take);
                dataLeft -= take;
                if (dataLeft < 0)
                    connection.Send(zero);
                continue;
            }
            const char byte = buffer[pos++];
            line += byte;
            if (byte != '\n')
                continue;
            if (line[0] == 0x03)
                dataLeft = std::strtoll(line.c_str() + 1, nullptr, 10);
            line.clear();
            connection.Send(zero);
        }
    }
    return total;
}

long long CLoopbackSink::WaitForConnection()
{
    std::unique_lock<std::mutex> hold(m_lock);
    if (!m_ended.wait_for(hold, CONNECTION_DEADLINE, [this] { return !m_counts.empty(); }))
        return -1;
    const long long count = m_counts.front();
    m_counts.pop_front();
    return count;
}
