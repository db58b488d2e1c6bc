/*
 * Queues bytes and an end-of-stream mark, each with a due time, and writes them to a socket in
 * order once due, within a throttle's rate and a per-call byte budget. Add and AddEnd append
 * pieces, Flush sends them, and Drop discards what is left. m_heldBytes counts bytes not yet sent.
 */
#include "tests/support/HeldStream.h"

#include <sys/socket.h>

#include <cerrno>

void CHeldStream::Add(const char* data, std::size_t size, Clock::time_point due)
{
    m_pieces.push_back({std::string(data, size), 0, false, due});
    m_heldBytes += size;
}

void CHeldStream::AddEnd(Clock::time_point due)
{
    m_pieces.push_back({{}, 0, true, due});
    m_endQueued = true;
}

CHeldStream::CFlush CHeldStream::Flush(int fd, Clock::time_point now, std::uint64_t bytesPerSecond, std::size_t budget)
{
    CFlush result;
    m_blocked = false;
    while (!m_pieces.empty())
    {
        Piece& head = m_pieces.front();
        // A piece not yet due holds back every later piece, even ones already due.
        if (head.due > now)
        {
            result.nextDue = head.due;
            return result;
        }
        if (head.end)
        {
            // Half-closes the socket, so the peer reads end of stream while replies can still come
            // back. Pieces queued after the mark stay queued.
            shutdown(fd, SHUT_WR);
            m_pieces.pop_front();
            m_endDelivered = true;
            result.endDelivered = true;
            return result;
        }
        const std::size_t remaining = head.bytes.size() - head.offset;
        // written never exceeds budget, because no send asks for more than allowed.
        const std::size_t allowed = std::min(m_throttle.Allowance(now, bytesPerSecond), budget - result.written);
        if (allowed == 0)
        {
            // A spent budget is the caller's to lift; it asks again at once.
            result.nextDue = result.written == budget ? now : m_throttle.WhenAllowed(remaining);
            return result;
        }
        // With a budget of 4096 and 1000 bytes left in the head piece, at most 1000 bytes are
        // asked for.
        const std::size_t asked = std::min(remaining, allowed);
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of SIGPIPE.
        const ssize_t sent = send(fd, head.bytes.data() + head.offset, asked, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0)
        {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
            {
                m_blocked = true;
                result.state = EState::BLOCKED;
                return result;
            }
            result.state = EState::FAILED;
            return result;
        }
        const auto count = static_cast<std::size_t>(sent);
        m_throttle.Spend(count);
        result.written += count;
        head.offset += count;
        m_heldBytes -= count;
        if (head.offset == head.bytes.size())
            m_pieces.pop_front();
        else if (count < asked)
        {
            // A partial send means the socket buffer is full: asked 1000, sent 600 moves the
            // offset by 600 and stops until the socket is writable again.
            m_blocked = true;
            result.state = EState::BLOCKED;
            return result;
        }
    }
    return result;
}

// Clears only the queue, the byte count and the blocked flag; m_endQueued, m_endDelivered and the
// throttle keep their state.
void CHeldStream::Drop()
{
    m_pieces.clear();
    m_heldBytes = 0;
    m_blocked = false;
}
