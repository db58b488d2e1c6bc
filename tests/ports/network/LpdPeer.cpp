/*
 * Plays a line printer daemon on a loopback address. Answer handles each accepted connection as
 * the Script directs, and the result is stored as one Job. Answer keeps unparsed bytes in pending,
 * while ReadMore also copies them into the job's stream, so the stream keeps every byte after
 * files are cut out of pending. Stop ends serving and returns the jobs, which m_lock guards.
 */
#include "tests/ports/network/LpdPeer.h"

#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>

namespace
{
// Reads what has arrived into pending and the job's stream; false once reading is over.
bool ReadMore(CPeerConnection& connection, std::string& pending, CLpdPeer::Job& job)
{
    const std::size_t before = pending.size();
    if (!connection.ReadMore(pending))
    {
        // Tests use this to tell an abandoned job from a complete one.
        job.endedWithReset = connection.End() == CPeerConnection::EEnd::RESET;
        return false;
    }
    // Only the bytes this read appended go into the stream.
    job.stream.append(pending, before);
    return true;
}

void Acknowledge(const CPeerConnection& connection, char reply)
{
    connection.Send(std::string_view(&reply, 1));
}
} // namespace

CLpdPeer::CLpdPeer(std::uint32_t address) : CLpdPeer(address, Script{})
{
}

CLpdPeer::CLpdPeer(std::uint32_t address, Script script) : CLoopbackTcpPeer(address, LPD_PORT), m_script(script)
{
    StartServing();
}

CLpdPeer::~CLpdPeer()
{
    StopServing();
}

void CLpdPeer::Serve(CPeerConnection& connection)
{
    Job job;
    Answer(connection, job);
    tcp_info info{};
    socklen_t length = sizeof info;
    // It is queried after the exchange ends, so the count covers every segment the client sent. If
    // the query fails, the count stays 0.
    if (::getsockopt(connection.Fd(), IPPROTO_TCP, TCP_INFO, &info, &length) == 0)
        job.dataSegments = static_cast<int>(info.tcpi_data_segs_in);
    const std::lock_guard<std::mutex> hold(m_lock);
    m_jobs.push_back(job);
}

void CLpdPeer::Answer(CPeerConnection& connection, Job& job) const
{
    std::string pending;
    const auto readLine = [&](std::string& line) {
        while (pending.find('\n') == std::string::npos)
            if (!ReadMore(connection, pending, job))
                return false;
        const std::size_t end = pending.find('\n');
        line = pending.substr(0, end + 1);
        pending.erase(0, end + 1);
        return true;
    };
    const auto readToEnd = [&] {
        while (ReadMore(connection, pending, job))
        {
        }
    };

    std::string line;
    if (!readLine(line))
        return;
    if (m_script.jobReply == CLOSE)
        return;
    if (m_script.jobReply == SILENT)
        return readToEnd();
    // Sends 1 + unaskedZeros bytes, all equal to the reply. With the default reply 0, the extra
    // bytes are zeros the client never asked for.
    connection.Send(std::string(1 + m_script.unaskedZeros, static_cast<char>(m_script.jobReply)));

    /*
     * Each data file: its subcommand line, acknowledged; its bytes and the
     * terminating zero byte, acknowledged again.
     */
    while (readLine(line))
    {
        // The size follows the one-byte subcommand, and strtoul stops at the space. A line
        // carrying "510 x" gives 510, so 511 bytes, the data plus its zero byte, are awaited.
        const std::size_t count = std::strtoul(line.c_str() + 1, nullptr, 10);
        Acknowledge(connection, 0);
        while (pending.size() < count + 1)
            if (!ReadMore(connection, pending, job))
                return;
        job.files.push_back(pending.substr(0, count));
        pending.erase(0, count + 1);
        // The file is stored before these checks, so a file that is closed on or refused still
        // counts in files.
        if (static_cast<int>(job.files.size()) - 1 == m_script.closeAfterFile)
            return;
        if (static_cast<int>(job.files.size()) - 1 == m_script.refuseFile)
        {
            Acknowledge(connection, 1);
            return readToEnd();
        }
        Acknowledge(connection, 0);
    }
}

std::vector<CLpdPeer::Job> CLpdPeer::Stop()
{
    StopServing();
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_jobs;
}
