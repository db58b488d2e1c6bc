/*
 * Opens a path read-only and keeps the descriptor only if fstat shows a regular file no larger
 * than the limit. ReadAll then fills a buffer of the size seen at open until it is full or the
 * file ends.
 */
#include "platform/wine/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CRegularFile::CRegularFile(const std::filesystem::path& path, std::uintmax_t maximumSize)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0)
        return;
    struct stat status = {};
    // The size is checked on the open descriptor, so the limit applies to the file actually
    // opened. Any refusal closes it and leaves m_descriptor at -1.
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::uintmax_t>(status.st_size) > maximumSize)
    {
        close(descriptor);
        return;
    }
    m_descriptor = descriptor;
    m_size = static_cast<std::uintmax_t>(status.st_size);
}

CRegularFile::~CRegularFile()
{
    if (m_descriptor >= 0)
        close(m_descriptor);
}

std::optional<std::string> CRegularFile::ReadAll() const
{
    if (!IsOpen())
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(m_size), '\0');
    std::size_t filled = 0;
    while (filled < bytes.size())
    {
        // Reading at offset filled leaves the file position untouched. EINTR retries, zero ends
        // early, and the string is cut to what was read.
        const ssize_t count = pread(m_descriptor, bytes.data() + filled, bytes.size() - filled, off_t(filled));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        filled += static_cast<std::size_t>(count);
    }
    bytes.resize(filled);
    return bytes;
}
