/*
 * Probes whether the process may bind a privileged UDP port on a loopback address, returning false
 * with a readable reason when it may not.
 */
#include "tests/support/LoopbackPorts.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool CLoopbackPorts::CanBindPrivileged(const std::string& address, std::string& why)
{
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(PROBE_PORT);
    // inet_pton returns 0 for malformed text, so e.g. "127.20.0" fails here before any socket is
    // made.
    if (inet_pton(AF_INET, address.c_str(), &socketAddress.sin_addr) != 1)
    {
        why = "not an IPv4 address: " + address;
        return false;
    }
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        why = std::string("cannot create a UDP socket: ") + std::strerror(errno);
        return false;
    }
    const int result = bind(fd, reinterpret_cast<const sockaddr*>(&socketAddress), sizeof socketAddress);
    // errno is saved before close, which could overwrite it; the socket is closed at once so the
    // port stays free for the emulator.
    const int error = errno;
    close(fd);
    // Taken by someone else still proves the permission; the test will say more.
    if (result == 0 || error == EADDRINUSE)
        return true;
    why = "cannot bind " + address + ":" + std::to_string(PROBE_PORT) + " (" + std::strerror(error) +
          "): the printer emulator needs root or CAP_NET_BIND_SERVICE for its fixed ports";
    return false;
}
