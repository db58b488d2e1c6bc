/*
 * Performs one LPD job per Send over a connection of its own. It sends the receive-job command and
 * waits for a zero byte. It then cuts the data into pieces of at most chunk bytes and sends each
 * piece as a subcommand line followed by the bytes and an END_OF_FILE byte, with every step
 * waiting for a zero byte. SendAll repeats writev until each buffer has gone out, and Acknowledged
 * reads exactly one reply byte. The first failure stops the exchange, and the socket is closed
 * either way.
 */
#include "bench/ports/MinimalLpdClient.h"

#include "ports/LprNetworkPort.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace
{
bool SendAll(int fd, iovec* pieces, int count)
{
    while (count > 0)
    {
        ssize_t sent = ::writev(fd, pieces, count);
        if (sent <= 0)
            return false;
        // Drops the buffers writev finished and moves the first unfinished one forward. Example:
        // lengths 10 and 1 with 10 sent leaves only the 1-byte buffer, offset by 0. The caller's
        // iovecs are changed in place.
        for (; count > 0 && static_cast<std::size_t>(sent) >= pieces->iov_len; ++pieces, --count)
            sent -= static_cast<ssize_t>(pieces->iov_len);
        if (count > 0)
        {
            pieces->iov_base = static_cast<char*>(pieces->iov_base) + sent;
            pieces->iov_len -= static_cast<std::size_t>(sent);
        }
    }
    return true;
}

bool Acknowledged(int fd)
{
    char reply = 1;
    // Fails on end of stream, an error, or any reply byte other than zero.
    return ::recv(fd, &reply, 1, 0) == 1 && reply == 0;
}
} // namespace

bool CMinimalLpdClient::Send(const std::uint8_t* data, std::uint32_t size, std::uint32_t chunk) const
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // As the port does: a command waits for its answer, so no segment is held back.
    const int noDelay = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(m_port);
    peer.sin_addr.s_addr = m_address;

    auto job = CLprNetworkPort::RECEIVE_JOB_COMMAND;
    iovec command{job.data(), job.size()};
    bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0 && SendAll(fd, &command, 1) &&
              Acknowledged(fd);
    // With size 0, only the job command is sent. Size 100 with chunk 64 sends pieces of 64 and
    // then 36.
    for (std::uint32_t sent = 0; ok && sent < size;)
    {
        const std::uint32_t piece = std::min(size - sent, chunk);
        std::string subcommand = char(CLprNetworkPort::DATA_FILE_CODE) + std::to_string(piece) + ' ' +
                                 std::string(CLprNetworkPort::DATA_FILE_NAME) + '\n';
        iovec header{subcommand.data(), subcommand.size()};
        char end = char(CLprNetworkPort::END_OF_FILE);
        // The const_cast is needed only because iovec takes a non-const pointer; writev only reads
        // the data.
        iovec file[] = {{const_cast<std::uint8_t*>(data + sent), piece}, {&end, 1}};
        // Every piece waits for two acknowledgements: one for its subcommand line and one for its
        // data.
        ok = SendAll(fd, &header, 1) && Acknowledged(fd) && SendAll(fd, file, 2) && Acknowledged(fd);
        sent += piece;
    }
    ::close(fd);
    return ok;
}
