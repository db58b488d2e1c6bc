#include "platform/SingleInstanceLock.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

bool TakeSingleInstanceLock(std::string_view name)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A leading zero byte puts the name in the abstract namespace.
    if (name.size() + 1 > sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path + 1, name.data(), name.size());

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0)
    {
        ::close(fd);
        return false;
    }
    // Held, never closed: the lock lives as long as the process.
    return true;
}
