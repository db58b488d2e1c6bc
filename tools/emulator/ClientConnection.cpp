/*
 * Serves one accepted TCP connection of the simulated printer. Its owner polls with PollEvents and
 * Deadline, then calls OnReadable, OnWritable or OnDeadline. Reads are capped by an allowance, and
 * the bytes go either straight to a printer stream or through an LPD receiver whose replies are
 * queued and sent by Flush. The transport faults act along this path: mute, close, reset and stall
 * at byte counts, and a read rate that pauses reading until m_resumeAt. Once reset or stall has
 * acted, the shared flag keeps either from acting again on any connection that shares it.
 */
#include "tools/emulator/ClientConnection.h"
#include "tools/emulator/TranscriptEvents.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace
{
// A throttled connection reads this much of a second's worth at once.
constexpr std::uint64_t THROTTLE_SLICES_PER_SECOND = 20;
} // namespace

CClientConnection::CClientConnection(int fd, std::uint16_t port, EPrinterChannel channel, int number, int lpdJob,
                                     CSimulatedPrinter& printer, const CEmulatorOptions& options, bool& onceFaultSpent)
    : m_fd(fd), m_port(port), m_channel(channel), m_number(number), m_printer(printer), m_options(options),
      m_deadline(Clock::now() + options.m_idleTimeout), m_onceFaultSpent(onceFaultSpent)
{
    const CPrinterFaults& faults = options.m_settings.m_faults;
    m_printer.Note(TranscriptEvent::CONNECTION_ACCEPTED, {{"connection", m_number}, {"port", m_port}});
    // A mute connection opens neither a stream nor a receiver, so PollEvents asks for nothing and
    // Close has no stream to end.
    if (faults.m_muteAfterAccept)
    {
        m_printer.Note(TranscriptEvent::CONNECTION_MUTED, {{"connection", m_number}});
        return;
    }
    if (m_channel == EPrinterChannel::LPD)
    {
        // A nack job of 0 applies the nack step to every LPD connection. Otherwise only the
        // connection numbered lpdJob gets it, and the others pass step 0.
        const bool nackThisJob = faults.m_lpdNackJob == 0 || faults.m_lpdNackJob == lpdJob;
        CLpdReceiver::CListener& listener = *this;
        m_lpd = std::make_unique<CLpdReceiver>(listener, nackThisJob ? faults.m_lpdNackStep : 0, faults.m_lpdNackByte);
    }
    else
    {
        // Raw channels open their stream at once. An LPD connection opens one only when a
        // receive-job command arrives, in OnReceiveJob.
        m_stream = m_printer.OpenStream(m_channel);
    }
}

CClientConnection::~CClientConnection()
{
    // A connection destroyed while open still reports its close and ends its stream as incomplete.
    if (!Closed())
        Close("emulator stopping", false);
}

CClientConnection::Clock::time_point CClientConnection::Deadline() const
{
    // The poll wakes at whichever comes first: the throttle's resume time or the idle time-out.
    return m_resumeAt ? std::min(*m_resumeAt, m_deadline) : m_deadline;
}

short CClientConnection::PollEvents() const
{
    if (Closed() || m_options.m_settings.m_faults.m_muteAfterAccept)
        return 0;
    // A stalled or throttled connection still hears of its peer's reset or hang-up (POLLERR, POLLHUP).
    short events = (m_closeWhenFlushed || m_stalled || m_resumeAt) ? 0 : POLLIN;
    // Queued replies are still written while reading is held back.
    if (!m_pendingOutput.empty())
        events |= POLLOUT;
    return events;
}

void CClientConnection::OnReadable()
{
    // A mute printer reads nothing; it only notices the peer going away.
    if (m_options.m_settings.m_faults.m_muteAfterAccept)
    {
        Close("peer gone", false);
        return;
    }
    const Clock::time_point now = Clock::now();
    // Zero means the throttle is ahead of its rate. ReadAllowance has already set m_resumeAt, so
    // reading waits for OnDeadline.
    const std::size_t allowance = ReadAllowance(now);
    if (allowance == 0)
        return;
    std::vector<std::uint8_t>& buffer = m_readBuffer;
    buffer.resize(allowance);
    const ssize_t count = recv(m_fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (count < 0)
    {
        if (errno == ECONNRESET)
            Close("peer reset", false);
        else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            Close("read error", false);
        return;
    }
    if (count == 0)
    {
        // A job ends properly only between its commands.
        Close("peer closed", !m_lpd || m_lpd->AtBoundary());
        return;
    }
    // Only bytes that actually arrive push the idle time-out back.
    m_deadline = Clock::now() + m_options.m_idleTimeout;

    // The throttle measures elapsed time from the first byte read, not from accept.
    if (!m_firstRead)
        m_firstRead = now;

    const CPrinterFaults& faults = m_options.m_settings.m_faults;
    // ReadAllowance capped this read at the fault's byte, so the count can reach it exactly. With
    // reset at 1000 and 900 received, the allowance is 100 and a full read of 100 fires the fault.
    if (OnceFaultReached(faults.m_resetAfterBytes, m_received + std::uint64_t(count)))
    {
        // The allowance stopped the read at the fault's byte: what came is taken, its answer never sent.
        m_onceFaultSpent = true;
        Receive(buffer.data(), static_cast<std::size_t>(count));
        m_pendingOutput.clear();
        // Linger on with a zero timeout makes close send a reset instead of an orderly shutdown.
        const linger reset{1, 0};
        setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        Close("reset-after-bytes fault", false);
        return;
    }

    std::size_t size = static_cast<std::size_t>(count);
    const std::int64_t limit = m_options.m_settings.m_faults.m_closeAfterBytes;
    // With a limit of 1000 and 900 already received, a 300-byte read is cut to 100. The other 200
    // bytes are never handed on.
    const bool cutHere = limit >= 0 && m_received + size >= static_cast<std::uint64_t>(limit);
    if (cutHere)
        size = static_cast<std::size_t>(static_cast<std::uint64_t>(limit) - m_received);
    Receive(buffer.data(), size);
    if (!cutHere)
    {
        // This check runs after Receive, so m_received already includes this read, which
        // ReadAllowance stopped at the stall's byte.
        if (!m_stalled && OnceFaultReached(faults.m_stallAfterBytes, m_received))
        {
            m_onceFaultSpent = true;
            m_stalled = true;
            m_printer.Note(TranscriptEvent::CONNECTION_STALLED, {{"connection", m_number}, {"bytes", m_received}});
        }
        // Replies produced by this read go out at once. Whatever the socket will not take yet
        // waits for OnWritable.
        Flush();
        return;
    }
    /*
     * Hang up without answering what the last bytes asked for. The printer
     * itself ends the job here: between commands it holds the job whole.
     */
    m_pendingOutput.clear();
    Close("close-after-bytes fault", m_lpd && m_lpd->AtBoundary());
}

void CClientConnection::Receive(const std::uint8_t* data, std::size_t size)
{
    // m_received counts every byte handed on, LPD framing included, and it is the count the byte
    // faults compare against.
    m_received += size;
    if (size == 0)
        return;
    if (!m_lpd)
    {
        m_printer.ReceiveUnit(*m_stream, data, size);
        return;
    }
    m_lpd->Feed(data, size);
    m_pendingOutput += m_lpd->TakeOutput();
    // A finished receiver means the job was refused. Flush closes the connection once the last
    // reply has gone out.
    if (m_lpd->Finished())
        m_closeWhenFlushed = true;
}

void CClientConnection::OnWritable()
{
    Flush();
}

void CClientConnection::Flush()
{
    while (!m_pendingOutput.empty())
    {
        // MSG_NOSIGNAL makes a send to a vanished peer fail with an error instead of raising
        // SIGPIPE.
        const ssize_t sent = send(m_fd, m_pendingOutput.data(), m_pendingOutput.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent < 0)
        {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                return;
            Close("write error", false);
            return;
        }
        // A partial send removes only what went out, and the loop retries the rest until the
        // socket would block.
        m_pendingOutput.erase(0, static_cast<std::size_t>(sent));
    }
    if (m_closeWhenFlushed)
        Close("job refused", false);
}

void CClientConnection::OnDeadline()
{
    // If a throttle wait ends before the idle time-out, clearing m_resumeAt is enough, because
    // PollEvents then asks for POLLIN again. Otherwise the idle time has run out.
    if (m_resumeAt && Clock::now() < m_deadline)
    {
        m_resumeAt.reset();
        return;
    }
    Close("idle timeout", false);
}

bool CClientConnection::OnceFaultReached(std::int64_t at, std::uint64_t bytes) const
{
    // A negative at turns the fault off. An at of 0 is due on the first read, since any byte count
    // reaches it.
    return !m_onceFaultSpent && at >= 0 && bytes >= std::uint64_t(at);
}

std::size_t CClientConnection::ReadAllowance(Clock::time_point now)
{
    const CPrinterFaults& faults = m_options.m_settings.m_faults;
    std::uint64_t allowance = READ_SIZE;

    // A fault due at a byte count reads exactly up to it.
    for (const std::int64_t at : {faults.m_resetAfterBytes, faults.m_stallAfterBytes})
        if (!m_onceFaultSpent && at >= 0 && std::uint64_t(at) > m_received)
            allowance = std::min<std::uint64_t>(allowance, std::uint64_t(at) - m_received);

    const std::uint64_t rate = faults.m_readBytesPerSecond;
    // Unthrottled and stalled connections take the full allowance.
    if (rate == 0 || m_stalled)
        return static_cast<std::size_t>(allowance);
    // A slice is a twentieth of the rate and at least one byte, so 4000 bytes a second gives
    // 200-byte slices.
    const std::uint64_t slice = std::max<std::uint64_t>(1, rate / THROTTLE_SLICES_PER_SECOND);
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - m_firstRead.value_or(now));
    // earned is what the rate allows by now plus one slice of head start. At 4000 bytes a second,
    // 0.5 s after the first read, that is 2000 + 200 = 2200 bytes.
    const std::uint64_t earned = rate * std::uint64_t(elapsed.count()) / 1000000 + slice;
    if (earned <= m_received)
    {
        // Ahead of the rate: wait until one more slice is earned.
        const auto due = std::chrono::microseconds((m_received + 1 - slice) * 1000000 / rate);
        // m_firstRead is set by now: this branch needs m_received ≥ 1, and bytes are received only
        // after the first read records its time.
        m_resumeAt = *m_firstRead + std::chrono::duration_cast<Clock::duration>(due);
        return 0;
    }
    m_resumeAt.reset();
    return static_cast<std::size_t>(std::min(allowance, earned - m_received));
}

void CClientConnection::Close(std::string_view reason, bool complete)
{
    // A second call does nothing, so the fault paths, Flush and the destructor may each call
    // Close.
    if (Closed())
        return;
    close(m_fd);
    m_fd = -1;
    m_printer.Note(TranscriptEvent::CONNECTION_CLOSED,
                   {{"connection", m_number}, {"port", m_port}, {"reason", reason}, {"bytes", m_received}});
    // complete tells the printer whether the stream arrived whole.
    if (m_stream)
        m_printer.CloseStream(*m_stream, complete);
    m_stream.reset();
}

void CClientConnection::OnReceiveJob(std::string_view queue)
{
    m_stream = m_printer.OpenStream(EPrinterChannel::LPD);
    m_printer.Note(TranscriptEvent::LPD_RECEIVE_JOB,
                   {{"connection", m_number}, {"stream", *m_stream}, {"queue", queue}});
}

void CClientConnection::OnSubcommand(std::uint8_t code, std::uint64_t count, std::string_view name)
{
    m_printer.Note(TranscriptEvent::LPD_SUBCOMMAND,
                   {{"connection", m_number}, {"code", code}, {"count", count}, {"name", name}});
}

void CClientConnection::OnDataFile(const std::vector<std::uint8_t>& data)
{
    // A data file that comes before any receive-job command has no stream and is dropped.
    if (m_stream)
        m_printer.ReceiveUnit(*m_stream, data.data(), data.size());
}

void CClientConnection::OnAbortJob()
{
    m_printer.Note(TranscriptEvent::LPD_ABORT_JOB, {{"connection", m_number}, {"stream", *m_stream}});
    m_printer.CloseStream(*m_stream, false);
    // After an abort, a fresh stream is opened, so later data files on this connection land in the
    // new stream.
    m_stream = m_printer.OpenStream(EPrinterChannel::LPD);
}

void CClientConnection::OnControlFile(const std::vector<std::uint8_t>& data)
{
    m_printer.Note(TranscriptEvent::LPD_CONTROL_FILE, {{"connection", m_number}, {"length", data.size()}});
}

void CClientConnection::OnAcknowledge(int step, std::uint8_t reply)
{
    m_printer.Note(TranscriptEvent::LPD_ACK, {{"connection", m_number}, {"step", step}, {"reply", reply}});
}

void CClientConnection::OnProtocolError(std::string_view reason)
{
    m_printer.Note(TranscriptEvent::LPD_ERROR, {{"connection", m_number}, {"reason", reason}});
}
