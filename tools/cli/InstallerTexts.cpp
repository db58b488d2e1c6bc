#include "tools/cli/InstallerTexts.h"

#include "platform/ResourceModule.h"
#include "platform/Utf8Text.h"

namespace
{
std::wstring Load(unsigned id)
{
    return CResourceModule::Current().LoadString(id).value_or(std::wstring());
}
} // namespace

std::string CInstallerTexts::Message(unsigned id)
{
    return CUtf8Text::FromWide(Load(id));
}

std::string CInstallerTexts::Format(unsigned id, const std::wstring& argument)
{
    std::wstring text = Load(id);
    if (const auto at = text.find(L"%s"); at != std::wstring::npos)
        text.replace(at, 2, argument);
    return CUtf8Text::FromWide(text);
}

std::string CInstallerTexts::OneLine(std::string text)
{
    // "version is %s. \n" already ends its sentence with a space: keep just one.
    std::string line;
    for (const char c : text)
    {
        if (c == '\n')
        {
            if (!line.empty() && line.back() != ' ')
                line += ' ';
            continue;
        }
        line += c;
    }
    return line;
}
