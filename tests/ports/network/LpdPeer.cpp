#include "tests/ports/network/LpdPeer.h"

#include <linux/tcp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace
{
constexpr std::chrono::milliseconds POLL_INTERVAL{20};

// Reads what has arrived; false once the client closed or the peer is stopping and nothing is left.
bool ReadMore(int connection, std::string& pending, CLpdPeer::Job& job, const std::atomic<bool>& stopping)
{
    std::string& stream = job.stream;
    for (;;)
    {
        pollfd entry{connection, POLLIN, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(POLL_INTERVAL.count()));
        if (ready == 0 && stopping)
            return false;
        if (ready <= 0)
            continue;
        char bytes[65536];
        const ssize_t count = ::recv(connection, bytes, sizeof bytes, 0);
        if (count <= 0)
        {
            job.endedWithReset = count < 0 && errno == ECONNRESET;
            return false;
        }
        pending.append(bytes, static_cast<std::size_t>(count));
        stream.append(bytes, static_cast<std::size_t>(count));
        return true;
    }
}

void Acknowledge(int connection, char reply)
{
    ::send(connection, &reply, 1, MSG_NOSIGNAL);
}
}

CLpdPeer::CLpdPeer(std::uint32_t address) : CLpdPeer(address, Script{}) {}

CLpdPeer::CLpdPeer(std::uint32_t address, Script script) : m_listener(address, LPD_PORT), m_script(script)
{
    if (m_listener.Error().empty())
        m_thread = std::thread([this] { Run(); });
}

CLpdPeer::~CLpdPeer()
{
    Stop();
}

void CLpdPeer::Run()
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
        Job job;
        Serve(connection, job);
        tcp_info info{};
        socklen_t length = sizeof info;
        if (::getsockopt(connection, IPPROTO_TCP, TCP_INFO, &info, &length) == 0)
            job.dataSegments = static_cast<int>(info.tcpi_data_segs_in);
        ::close(connection);
        const std::lock_guard<std::mutex> hold(m_lock);
        m_jobs.push_back(job);
    }
}

void CLpdPeer::Serve(int connection, Job& job)
{
    std::string pending;
    const auto readLine = [&](std::string& line) {
        while (pending.find('\n') == std::string::npos)
            if (!ReadMore(connection, pending, job, m_stopping))
                return false;
        const std::size_t end = pending.find('\n');
        line = pending.substr(0, end + 1);
        pending.erase(0, end + 1);
        return true;
    };

    std::string line;
    if (!readLine(line))
        return;
    if (m_script.jobReply == CLOSE)
        return;
    if (m_script.jobReply == SILENT)
    {
        while (ReadMore(connection, pending, job, m_stopping))
        {
        }
        return;
    }
    if (m_script.unaskedZeros > 0)
    {
        const std::string reply(1 + m_script.unaskedZeros, static_cast<char>(m_script.jobReply));
        ::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
    }
    else
        Acknowledge(connection, static_cast<char>(m_script.jobReply));

    /*
     * Each data file: its subcommand line, acknowledged; its bytes and the
     * terminating zero byte, acknowledged again.
     */
    while (readLine(line))
    {
        const std::size_t count = std::strtoul(line.c_str() + 1, nullptr, 10);
        Acknowledge(connection, 0);
        while (pending.size() < count + 1)
            if (!ReadMore(connection, pending, job, m_stopping))
                return;
        job.files.push_back(pending.substr(0, count));
        pending.erase(0, count + 1);
        if (static_cast<int>(job.files.size()) - 1 == m_script.closeAfterFile)
            return;
        if (static_cast<int>(job.files.size()) - 1 == m_script.refuseFile)
        {
            Acknowledge(connection, 1);
            while (ReadMore(connection, pending, job, m_stopping))
            {
            }
            return;
        }
        Acknowledge(connection, 0);
    }
}

std::vector<CLpdPeer::Job> CLpdPeer::Stop()
{
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_jobs;
}
