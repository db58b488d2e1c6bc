/*
 * Owns one accepted socket and reads it in short polls that also watch a shared stop flag and a
 * quiet limit, recording in m_end why reading ended. Once m_end leaves OPEN, every later Receive
 * returns 0 at once, and so does each ReadMore or ReadToEnd built on it. Send writes until all
 * bytes are out or the socket fails, and CloseWithReset ends the connection abruptly while keeping
 * the object usable.
 */
#include "tests/platform/net/PeerConnection.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

CPeerConnection::CPeerConnection(int fd, const std::atomic<bool>* stopping) : m_fd(fd), m_stopping(stopping)
{
}

CPeerConnection::~CPeerConnection()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::size_t CPeerConnection::Receive(char* buffer, std::size_t size)
{
    if (m_fd < 0 || m_end != EEnd::OPEN)
        return 0;
    /*
     * Short polls, so that a stop request is seen soon; the quiet limit
     * bounds a client that neither sends nor ends.
     */
    const auto giveUp = std::chrono::steady_clock::now() + QUIET_LIMIT;
    // The quiet limit restarts with each call, so a client that sends a byte every few seconds is
    // never cut off.
    for (;;)
    {
        pollfd entry{m_fd, POLLIN, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(POLL_INTERVAL.count()));
        // Stop and quiet are checked only after a poll timed out, so bytes that keep arriving are
        // still read after the stop flag is set.
        if (ready == 0 && m_stopping && *m_stopping)
        {
            m_end = EEnd::STOPPED;
            return 0;
        }
        if (ready == 0 && std::chrono::steady_clock::now() >= giveUp)
        {
            m_end = EEnd::QUIET;
            return 0;
        }
        // A failed poll, such as one a signal interrupted, polls again.
        if (ready <= 0)
            continue;
        const ssize_t count = ::recv(m_fd, buffer, size, 0);
        if (count > 0)
            return static_cast<std::size_t>(count);
        // recv returning 0 is an orderly close; any error other than ECONNRESET also counts as
        // CLOSED.
        m_end = count < 0 && errno == ECONNRESET ? EEnd::RESET : EEnd::CLOSED;
        return 0;
    }
}

bool CPeerConnection::ReadMore(std::string& into)
{
    // 64 KiB on the stack per call; a count of 0 appends nothing.
    char piece[65536];
    const std::size_t count = Receive(piece, sizeof piece);
    into.append(piece, count);
    return count > 0;
}

std::string CPeerConnection::ReadToEnd()
{
    std::string bytes;
    while (ReadMore(bytes))
    {
    }
    return bytes;
}

bool CPeerConnection::Send(std::string_view bytes) const
{
    for (std::size_t done = 0; done < bytes.size();)
    {
        // MSG_NOSIGNAL makes a send on a closed connection fail with an error instead of raising
        // SIGPIPE; a partial send resumes from done.
        const ssize_t sent = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        done += static_cast<std::size_t>(sent);
    }
    return true;
}

void CPeerConnection::CloseWithReset()
{
    if (m_fd < 0)
        return;
    // Lingering with a zero timeout makes close drop unsent data and send a reset. m_fd becomes
    // -1, so the destructor closes nothing and Receive returns 0.
    const linger abortive{1, 0};
    ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    ::close(std::exchange(m_fd, -1));
}
