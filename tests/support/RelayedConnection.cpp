/*
 * Relays one TCP connection between an accepted installer socket and a non-blocking connection the
 * relay opens to the printer, holding bytes in one CHeldStream per direction. The caller polls:
 * AddPollDescriptors appends the installer's entry and then the printer's, Process reads what
 * those two entries report into the streams with a due time from the conditions, and Pump writes
 * due bytes to the opposite socket. A reset seen in Process only sets m_resetSeen, and Pump turns
 * it, or a failed write, into Abort, which resets both sockets and drops held data. When both ends
 * have been delivered, CloseBoth closes normally.
 */
#include "tests/support/RelayedConnection.h"

#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace
{
// The way a reset is sent: linger with no time, then close.
void CloseWithReset(int fd)
{
    // Skips slots already at -1, so Abort can run over both slots even when the printer socket was
    // never made.
    if (fd < 0)
        return;
    // Linger on with a zero timeout makes close discard unsent data and send RST instead of FIN.
    const linger abortive{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    close(fd);
}

// Bytes read on the installer side (0) travel toward the printer, and bytes read on the printer
// side travel toward the installer, so the read side picks that direction's impairment.
const CLinkImpairment& ReadingFrom(std::size_t side, const CRelayedConnection::CConditions& conditions)
{
    return side == 0 ? conditions.toPrinter : conditions.toInstaller;
}
} // namespace

CRelayedConnection::CRelayedConnection(int installerFd, std::uint16_t port) : m_port(port)
{
    // Only the installer's socket exists yet; the printer slot stays -1 until ConnectPrinter.
    m_fd[INSTALLER] = installerFd;
}

CRelayedConnection::~CRelayedConnection()
{
    // A relay dropped before finishing resets both ends and discards whatever is still held.
    if (!m_finished)
        Abort();
}

bool CRelayedConnection::ConnectPrinter(const sockaddr_in& printer, const sockaddr_in& local, int bufferSize)
{
    // Non-blocking, so connect returns at once with EINPROGRESS and its completion shows later as
    // POLLOUT in Process.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        Abort();
        return false;
    }
    const int on = 1;
    // Failures of these options are ignored and the socket is used anyway.
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof bufferSize);
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &bufferSize, sizeof bufferSize);
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // Stored before bind so that the Abort below also closes this socket.
    m_fd[PRINTER] = fd;
    // The printer sees the connection come from the installer's side of the link.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
    {
        Abort();
        return false;
    }
    // Any error other than EINPROGRESS counts as a refusal; the call still returns true because a
    // socket exists, and the next Pump with the link up aborts both ends.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&printer), sizeof printer) != 0 && errno != EINPROGRESS)
    {
        // Refused at once: to the installer that is a reset.
        m_resetSeen = true;
        return true;
    }
    // Until Process sees the connect finish, the printer is polled for POLLOUT only and Pump holds
    // everything.
    m_connecting = true;
    return true;
}

void CRelayedConnection::AddPollDescriptors(std::vector<pollfd>& descriptors) const
{
    // Pushes one entry per side in INSTALLER, PRINTER order even when idle (fd -1), so Process can
    // index entries[0] and entries[1].
    for (std::size_t side : {INSTALLER, PRINTER})
    {
        pollfd entry{-1, 0, 0};
        const CHeldStream& incoming = m_streams[side];
        const CHeldStream& outgoing = m_streams[1 - side];
        // A side is done when its own end is queued and the stream written to it has delivered its
        // end; a done side, a finished relay or a pending reset gets fd -1, which poll ignores.
        const bool done = incoming.EndQueued() && outgoing.EndDelivered();
        if (!m_finished && !m_resetSeen && !done)
        {
            entry.fd = m_fd[side];
            // While connecting, only writability matters, because it marks the end of the
            // handshake, whether it succeeded or failed.
            if (side == PRINTER && m_connecting)
                entry.events = POLLOUT;
            else
            {
                // Without POLLIN, unread data stays in the kernel until the incoming stream wants
                // input again.
                if (incoming.WantsInput())
                    entry.events |= POLLIN;
                // The outgoing stream writes to this socket, so POLLOUT is asked only while its
                // last write was blocked.
                if (outgoing.Blocked())
                    entry.events |= POLLOUT;
            }
            // Closed our way and full the other: a hang-up would wake us for nothing until we read again.
            if (entry.events == 0 && outgoing.EndDelivered())
                entry.fd = -1;
        }
        descriptors.push_back(entry);
    }
}

void CRelayedConnection::Process(const pollfd* entries, Clock::time_point now, const CConditions& conditions)
{
    for (std::size_t side : {INSTALLER, PRINTER})
    {
        const short events = entries[side].revents;
        // Skips sides that were not polled or reported nothing, and both sides once a reset is
        // pending or the relay has finished.
        if (entries[side].fd < 0 || events == 0 || m_resetSeen || m_finished)
            continue;
        // SO_ERROR tells whether the non-blocking connect succeeded; nothing is read on that pass.
        if (side == PRINTER && m_connecting)
        {
            int error = 0;
            socklen_t length = sizeof error;
            getsockopt(m_fd[PRINTER], SOL_SOCKET, SO_ERROR, &error, &length);
            if (error != 0)
                m_resetSeen = true;
            m_connecting = false;
            continue;
        }
        // POLLERR alone is not a reset: only a nonzero SO_ERROR is, and with zero the event falls
        // through to an ordinary read.
        if (events & POLLERR)
        {
            int error = 0;
            socklen_t length = sizeof error;
            getsockopt(m_fd[side], SOL_SOCKET, SO_ERROR, &error, &length);
            if (error != 0)
            {
                m_resetSeen = true;
                continue;
            }
        }
        // POLLHUP also triggers a read, so a recv returning 0 records the end in the stream.
        if ((events & (POLLIN | POLLHUP)) && m_streams[side].WantsInput())
            Read(side, now, conditions);
    }
}

void CRelayedConnection::Read(std::size_t side, Clock::time_point now, const CConditions& conditions)
{
    // One recv per call of at most 16384 bytes, further capped by the stream's room.
    char buffer[16384];
    const std::size_t room = std::min(sizeof buffer, m_streams[side].Room());
    const ssize_t count = recv(m_fd[side], buffer, room, MSG_DONTWAIT);
    // Bytes and the end alike become due after the read direction's delay, counted from the poll
    // time passed in.
    const Clock::time_point due = now + ReadingFrom(side, conditions).delay;
    if (count > 0)
        m_streams[side].Add(buffer, static_cast<std::size_t>(count), due);
    else if (count == 0)
        m_streams[side].AddEnd(due);
    else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        m_resetSeen = true;
}

CRelayedConnection::CProgress CRelayedConnection::Pump(Clock::time_point now, const CConditions& conditions)
{
    CProgress progress;
    // A down link returns an empty progress with nextDue at its maximum, holding bytes and resets
    // alike.
    if (m_finished || !conditions.up)
        return progress;
    // A reset goes ahead of held bytes: they are dropped and both sockets are reset before any
    // write.
    if (m_resetSeen)
    {
        Abort();
        progress.resetCarried = true;
        return progress;
    }
    if (m_connecting)
        return progress;

    for (std::size_t side : {INSTALLER, PRINTER})
    {
        const bool toPrinter = side == INSTALLER;
        const CLinkImpairment& impairment = toPrinter ? conditions.toPrinter : conditions.toInstaller;
        // Only the direction toward the printer has a per-connection budget; the direction toward
        // the installer is unlimited.
        const std::size_t budget = toPrinter ? conditions.toPrinterBudget : std::numeric_limits<std::size_t>::max();
        // m_streams[side] holds what was read from side, so it is written to the opposite socket.
        const CHeldStream::CFlush flush = m_streams[side].Flush(m_fd[1 - side], now, impairment.bytesPerSecond, budget);
        (toPrinter ? progress.toPrinter : progress.toInstaller) += flush.written;
        (toPrinter ? progress.endToPrinter : progress.endToInstaller) = flush.endDelivered;
        // The earliest due time of either stream, for the caller's poll timeout.
        progress.nextDue = std::min(progress.nextDue, flush.nextDue);
        // A failed write resets both ends; the first direction's counts stay in the returned
        // progress.
        if (flush.state == CHeldStream::EState::FAILED)
        {
            Abort();
            progress.resetCarried = true;
            return progress;
        }
    }
    // Both ends delivered means both half-closes have passed, so the sockets close with FIN, not
    // reset.
    if (m_streams[INSTALLER].EndDelivered() && m_streams[PRINTER].EndDelivered())
        CloseBoth();
    return progress;
}

void CRelayedConnection::Abort()
{
    // By reference, so each slot becomes -1 and a later Abort or CloseBoth leaves it alone.
    for (int& fd : m_fd)
    {
        CloseWithReset(fd);
        fd = -1;
    }
    for (CHeldStream& stream : m_streams)
        stream.Drop();
    m_finished = true;
}

void CRelayedConnection::CloseBoth()
{
    for (int& fd : m_fd)
    {
        // Plain close sends FIN; the streams are left as they are.
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
    m_finished = true;
}
