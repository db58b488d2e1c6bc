#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

// One connection a test's loopback peer accepted, closed with it. Every read
// waits at most QUIET_LIMIT for bytes, less once the peer is told to stop,
// and tells a normal end of stream from a reset.
class CPeerConnection
{
public:
    static constexpr std::chrono::milliseconds POLL_INTERVAL{20};
    static constexpr std::chrono::seconds QUIET_LIMIT{10};

    enum class EEnd
    {
        OPEN,
        CLOSED,  // the client ended the stream normally
        RESET,   // the client reset the connection
        QUIET,   // nothing came within QUIET_LIMIT
        STOPPED, // the peer was told to stop and nothing more came
    };

    // stopping, when given, cuts every wait short once it is set.
    explicit CPeerConnection(int fd, const std::atomic<bool>* stopping = nullptr);
    ~CPeerConnection();
    CPeerConnection(const CPeerConnection&) = delete;
    CPeerConnection& operator=(const CPeerConnection&) = delete;

    int Fd() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    EEnd End() const { return m_end; }
    bool Ended() const { return m_end == EEnd::CLOSED || m_end == EEnd::RESET; }

    // Up to size bytes of what arrived; 0 once reading is over (End() says why).
    std::size_t Receive(char* buffer, std::size_t size);
    // Appends what arrived; false once reading is over.
    bool ReadMore(std::string& into);
    // Everything until reading is over.
    std::string ReadToEnd();

    bool Send(std::string_view bytes) const;
    // Ends the connection with a reset instead of a normal close.
    void CloseWithReset();

private:
    int m_fd;
    const std::atomic<bool>* m_stopping;
    EEnd m_end = EEnd::OPEN;
};
