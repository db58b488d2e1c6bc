/*
 * Opens a listening TCP socket on one address and port at construction and hands out accepted
 * connections with a bounded wait. A failure is kept as text rather than thrown.
 */
#include "tests/platform/net/LoopbackListener.h"

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

CLoopbackListener::CLoopbackListener(std::uint32_t address, std::uint16_t port, int backlog)
{
    m_descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // SO_REUSEADDR lets a test bind the port again while an earlier connection on it is still in
    // TIME_WAIT.
    const int reuse = 1;
    ::setsockopt(m_descriptor, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = address;
    // A failed bind or listen leaves the descriptor open; the destructor still closes it.
    if (m_descriptor < 0 || ::bind(m_descriptor, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        ::listen(m_descriptor, backlog) != 0)
        m_error = "cannot listen on TCP " + std::to_string(port) + ": " + std::strerror(errno);
}

CLoopbackListener::~CLoopbackListener()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

int CLoopbackListener::Accept(std::chrono::milliseconds deadline) const
{
    pollfd entry{m_descriptor, POLLIN, 0};
    // A recorded error, a timeout and a failed poll all give -1. The accepted socket is
    // close-on-exec too, so spawned children do not inherit it.
    if (!m_error.empty() || ::poll(&entry, 1, static_cast<int>(deadline.count())) <= 0)
        return -1;
    return ::accept4(m_descriptor, nullptr, nullptr, SOCK_CLOEXEC);
}
