/*
 * Turns a failed bind or listen into one line of text with the system's error message and, for
 * three common errors, a hint on what to do. ProbeUdp() tries a UDP bind and releases it at once,
 * reporting through the same wording.
 */
#include "tools/emulator/ListenError.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string CListenError::Describe(std::string_view address, std::uint16_t port, std::string_view protocol, int error)
{
    std::string text = "cannot listen on " + std::string(address) + ":" + std::to_string(port) + " (" +
                       std::string(protocol) + "): " + std::strerror(error);
    // The privileged-port hint is given only for EACCES below 1024; other errno values get the
    // bare system message.
    if (error == EACCES && port < FIRST_UNPRIVILEGED_PORT)
        text += "; ports below 1024 need root or CAP_NET_BIND_SERVICE";
    else if (error == EADDRINUSE)
        text += "; another emulator or service holds that port on this address, so pick another 127.x.y.z";
    else if (error == EADDRNOTAVAIL)
        text += "; this address is not on any interface";
    return text;
}

std::string CListenError::ProbeUdp(const std::string& address, std::uint16_t port)
{
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &socketAddress.sin_addr) != 1)
        return Describe(address, port, "udp", EINVAL);
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Describe(address, port, "udp", errno);
    const int result = bind(fd, reinterpret_cast<const sockaddr*>(&socketAddress), sizeof socketAddress);
    // errno is saved before close(), which could overwrite it.
    const int error = errno;
    close(fd);
    // An empty string means the bind worked; the port is free again once this returns.
    return result == 0 ? std::string() : Describe(address, port, "udp", error);
}
