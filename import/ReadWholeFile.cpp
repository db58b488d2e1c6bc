#include "import/ReadWholeFile.h"

#include "platform/AnsiCodePage.h"
#include "platform/wine/RegularFile.h"
#include "platform/wine/WinePath.h"

#include <cstdint>
#include <sys/file.h>

namespace
{
// A device list is a few kilobytes; anything far larger is not one, and
// refusing it beats an allocation the kernel may overcommit.
constexpr std::uintmax_t MAXIMUM_FILE_SIZE = 64u << 20;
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

        const CRegularFile file(*unixPath, MAXIMUM_FILE_SIZE);
        if (!file.IsOpen())
            return {};

        /*
         * Windows opens the list with no sharing, so there the read fails
         * while another process has it open. Here the shared advisory lock,
         * taken without waiting, keeps the read away only from a Unix process
         * that holds an exclusive flock() on the file. It cannot see the
         * share modes of a program inside the prefix: those live in
         * wineserver, so a Windows program that is writing the list is not
         * excluded and the read may find the list half written.
         */
        if (flock(file.Descriptor(), LOCK_SH | LOCK_NB) != 0)
            return {};

        const std::optional<std::string> bytes = file.ReadAll();
        if (!bytes)
            return {};
        return CAnsiCodePage::ToWide(*bytes);
    }
    catch (const std::exception&)
    {
        return {};
    }
}
