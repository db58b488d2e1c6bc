#pragma once

#include "tests/support/Throttle.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <string>

// One direction of a relayed TCP connection: what one end sent that the
// other has not been given yet, each piece with the moment the link lets it
// go. A normal end (FIN) queues behind the bytes.
class CHeldStream
{
public:
    using Clock = std::chrono::steady_clock;

    // Room for a delayed stream to keep moving, little enough that a stalled
    // or throttled link soon stalls the sender too.
    static constexpr std::size_t MAX_HELD = 64 * 1024;

    enum class EState
    {
        // Nothing due: all handed on, or waiting for its moment or the throttle.
        WAITING,
        // The far end's buffer is full: wait until it can take more.
        BLOCKED,
        // The far end refused the bytes: it was reset or has gone.
        FAILED,
    };

    struct CFlush
    {
        EState state = EState::WAITING;
        std::size_t written = 0;
        bool endDelivered = false;
        // When something is due next, if anything is held.
        Clock::time_point nextDue = Clock::time_point::max();
    };

    bool WantsInput() const { return !m_endQueued && m_heldBytes < MAX_HELD; }
    std::size_t Room() const { return MAX_HELD - std::min(m_heldBytes, MAX_HELD); }
    bool Blocked() const { return m_blocked; }
    bool EndQueued() const { return m_endQueued; }
    bool EndDelivered() const { return m_endDelivered; }

    void Add(const char* data, std::size_t size, Clock::time_point due);
    void AddEnd(Clock::time_point due);

    // Writes to fd what is due by now, as far as the throttle (bytes per
    // second, 0 for none) and budget allow; the end, once reached, shuts
    // fd's writing side.
    CFlush Flush(int fd, Clock::time_point now, std::uint64_t bytesPerSecond,
                 std::size_t budget = std::numeric_limits<std::size_t>::max());
    void Drop();

private:
    struct Piece
    {
        std::string bytes;
        std::size_t offset = 0;
        bool end = false;
        Clock::time_point due;
    };

    std::deque<Piece> m_pieces;
    std::size_t m_heldBytes = 0;
    bool m_endQueued = false;
    bool m_endDelivered = false;
    bool m_blocked = false;
    CThrottle m_throttle;
};
