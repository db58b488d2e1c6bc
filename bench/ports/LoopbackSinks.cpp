/*
 * Accepts TCP connections on one address and port and counts the bytes each one carries. A
 * background thread accepts and serves the connections one after another; when speaksLpd is set it
 * answers the LPD acknowledgements as they arrive. Each finished connection's byte count is queued
 * under m_lock, and WaitForConnection removes the counts in the order the connections ended. The
 * accept loop and Serve both wake every POLL_INTERVAL_MS to check m_stopping, so the destructor's
 * join returns quickly even while a connection is open. When setup fails, m_error holds the reason
 * and no thread is started.
 */
#include "bench/ports/LoopbackSinks.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace
{
constexpr int POLL_INTERVAL_MS = 20;
constexpr std::chrono::seconds CONNECTION_DEADLINE{20};
}

CLoopbackSink::CLoopbackSink(std::uint32_t address, std::uint16_t port, bool speaksLpd) : m_speaksLpd(speaksLpd)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int reuse = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        ::listen(m_listener, 8) != 0)
    {
        m_error = "cannot listen on TCP " + std::to_string(port) + ": " + std::strerror(errno);
        return;
    }
    // The thread is started last, once m_listener is ready. It captures this, which is why copying
    // is deleted.
    m_thread = std::thread([this] { Run(); });
}

CLoopbackSink::~CLoopbackSink()
{
    // Must be set before join; otherwise Run never leaves its loop.
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

void CLoopbackSink::Run()
{
    while (!m_stopping)
    {
        pollfd entry{m_listener, POLLIN, 0};
        // The timeout returns control to the loop so m_stopping is checked every 20 ms; accept4 is
        // called only when a connection is waiting.
        if (::poll(&entry, 1, POLL_INTERVAL_MS) <= 0)
            continue;
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        // Connections are served one at a time, and later ones wait in the listen backlog of 8.
        const long long count = Serve(connection);
        /*
         * An LPD client closes only after its last acknowledgement; answering
         * its close with a reset spares it the TIME_WAIT, which over thousands
         * of iterations would slow every later connect to this address. A
         * plain client may still be waiting for its data to be acknowledged.
         */
        if (m_speaksLpd)
        {
            // A linger time of zero makes close send a reset in place of the normal FIN exchange.
            const linger reset{1, 0};
            ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        }
        ::close(connection);
        // The lock covers only the queue and the notification, never the serving.
        const std::lock_guard<std::mutex> hold(m_lock);
        m_counts.push_back(count);
        m_ended.notify_one();
    }
}

/*
 * Count the bytes until the client closes. Speaking LPD, acknowledge the
 * job command, each subcommand line and each data file's terminating zero.
 */
long long CLoopbackSink::Serve(int connection) const
{
    std::vector<char> buffer(1 << 20);
    long long total = 0;
    long long dataLeft = -1; // -1: reading a command line
    std::string line;
    const char zero = 0;
    for (;;)
    {
        pollfd entry{connection, POLLIN, 0};
        const int ready = ::poll(&entry, 1, POLL_INTERVAL_MS);
        // An idle connection keeps waiting unless the sink is stopping; a poll error, or being
        // idle while stopping, ends the count with what has arrived.
        if (ready == 0 && !m_stopping)
            continue;
        if (ready <= 0)
            return total;
        const ssize_t count = ::recv(connection, buffer.data(), buffer.size(), 0);
        // recv returns 0 when the client has closed its side.
        if (count <= 0)
            return total;
        total += count;
        // While dataLeft is -1, bytes build up a command line, and each complete line is
        // acknowledged with one zero byte. A line starting with 0x03 sets dataLeft to its decimal
        // count, and then that many data bytes plus the terminator are skipped, possibly across
        // several recv calls. Example: "\x03" "5 ..." gives dataLeft 5; the next 6 bytes are
        // skipped, dataLeft reaches -1, and one zero is sent.
        for (ssize_t pos = 0; m_speaksLpd && pos < count;)
        {
            if (dataLeft >= 0)
            {
                const long long take = std::min<long long>(dataLeft + 1, count - pos);
                pos += take;
                dataLeft -= take;
                if (dataLeft < 0)
                    ::send(connection, &zero, 1, MSG_NOSIGNAL);
                continue;
            }
            const char byte = buffer[static_cast<std::size_t>(pos++)];
            line += byte;
            if (byte != '\n')
                continue;
            if (line[0] == 0x03)
                dataLeft = std::strtoll(line.c_str() + 1, nullptr, 10);
            line.clear();
            ::send(connection, &zero, 1, MSG_NOSIGNAL);
        }
    }
}

long long CLoopbackSink::WaitForConnection()
{
    std::unique_lock<std::mutex> hold(m_lock);
    // The predicate returns at once when a count is already queued, and it ignores spurious
    // wakeups.
    if (!m_ended.wait_for(hold, CONNECTION_DEADLINE, [this] { return !m_counts.empty(); }))
        return -1;
    const long long count = m_counts.front();
    m_counts.pop_front();
    return count;
}
