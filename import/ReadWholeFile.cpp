#include "import/ReadWholeFile.h"

#include "platform/AnsiCodePage.h"
#include "platform/wine/WinePath.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <new>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A device list is a few kilobytes; anything far larger is not one, and
// refusing it beats an allocation the kernel may overcommit.
constexpr std::uintmax_t MAXIMUM_FILE_SIZE = 64u << 20;

class CFileDescriptor
{
public:
    explicit CFileDescriptor(int descriptor) : m_descriptor(descriptor) {}
    ~CFileDescriptor()
    {
        if (m_descriptor >= 0)
            close(m_descriptor);
    }
    CFileDescriptor(const CFileDescriptor&) = delete;
    CFileDescriptor& operator=(const CFileDescriptor&) = delete;

    int Get() const { return m_descriptor; }

private:
    int m_descriptor;
};
}

std::wstring ReadWholeFile(const std::wstring& path)
{
    return ReadWholeFile(path, CWinePrefix::FromEnvironment());
}

std::wstring ReadWholeFile(const std::wstring& path, const CWinePrefix& prefix)
{
    try
    {
        const std::optional<std::filesystem::path> unixPath = CWinePath::ToUnix(prefix, path);
        if (!unixPath)
            return {};

        // Non-blocking, so that a FIFO planted at the path cannot stall the open.
        const CFileDescriptor file(open(unixPath->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
        struct stat status = {};
        if (file.Get() < 0 || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
            static_cast<std::uintmax_t>(status.st_size) > MAXIMUM_FILE_SIZE)
            return {};

        // Windows opens the list with no sharing, so the read fails while
        // another process holds it. Linux has no mandatory share modes: take a
        // shared advisory lock without waiting instead, so the read fails while
        // a writer holds the file locked and never sees it half written.
        if (flock(file.Get(), LOCK_SH | LOCK_NB) != 0)
            return {};

        std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
        std::size_t filled = 0;
        while (filled < bytes.size())
        {
            const ssize_t count = read(file.Get(), bytes.data() + filled, bytes.size() - filled);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                return {};
            if (count == 0)
                break;
            filled += static_cast<std::size_t>(count);
        }
        // A file that shrank meanwhile yields what was there, never stale bytes.
        bytes.resize(filled);
        return CAnsiCodePage::ToWide(bytes);
    }
    catch (const std::exception&)
    {
        return {};
    }
}
