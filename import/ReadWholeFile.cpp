#include "import/ReadWholeFile.h"

#include "platform/AnsiCodePage.h"

#include <cstdint>
#include <exception>

namespace
{
// A device list is a few kilobytes; anything far larger is not one, and
// refusing it beats an allocation the system may overcommit.
constexpr std::uintmax_t MAXIMUM_FILE_SIZE = 64u << 20;
}

std::wstring ReadWholeFile(const std::wstring& path)
{
    return ReadWholeFile(path, CWindowsMachine::FromEnvironment());
}

std::wstring ReadWholeFile(const std::wstring& path, const CWindowsMachine& machine)
{
    try
    {
        const std::optional<std::string> bytes = machine.ReadFileBytes(path, MAXIMUM_FILE_SIZE);
        return bytes ? CAnsiCodePage::ToWide(*bytes) : std::wstring();
    }
    catch (const std::exception&)
    {
        return {};
    }
}
