#include "platform/WindowsMachine.h"

#include "platform/wine/RegularFile.h"
#include "platform/wine/WinePath.h"
#include "platform/wine/WinePrefix.h"
#include "platform/wine/WineRegistry.h"

#include <sys/file.h>

#include <exception>

CWindowsMachine CWindowsMachine::FromEnvironment()
{
    return CWindowsMachine(CWinePrefix::FromEnvironment().Root());
}

CWindowsMachine::CWindowsMachine(std::filesystem::path prefixRoot) : m_prefixRoot(std::move(prefixRoot))
{
}

bool CWindowsMachine::GetStringValue(Root root, std::wstring_view subKey, std::wstring_view valueName,
                                     std::span<wchar_t> buffer) const
{
    const CWineRegistry registry{CWinePrefix(m_prefixRoot)};
    const CWineRegistry::Root wineRoot =
        root == Root::LOCAL_MACHINE ? CWineRegistry::Root::LOCAL_MACHINE : CWineRegistry::Root::USERS;
    return registry.GetStringValue(wineRoot, subKey, valueName, buffer);
}

bool CWindowsMachine::Exists(std::wstring_view path) const
{
    return CWinePath::Exists(CWinePrefix(m_prefixRoot), path);
}

std::optional<std::string> CWindowsMachine::ReadFileBytes(std::wstring_view path, std::uintmax_t maximumSize) const
{
    try
    {
        const std::optional<std::filesystem::path> unixPath = CWinePath::ToUnix(CWinePrefix(m_prefixRoot), path);
        if (!unixPath)
            return std::nullopt;

        const CRegularFile file(*unixPath, maximumSize);
        if (!file.IsOpen())
            return std::nullopt;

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
            return std::nullopt;
        return file.ReadAll();
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
}
