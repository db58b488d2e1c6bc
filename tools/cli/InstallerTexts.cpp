#include "tools/cli/InstallerTexts.h"

#include "identity/ResourceText.h"
#include "platform/Utf8Text.h"

std::string CInstallerTexts::Message(unsigned id)
{
    return CUtf8Text::FromWide(LoadResourceText(id));
}

std::string CInstallerTexts::Format(unsigned id, const std::wstring& argument)
{
    return CUtf8Text::FromWide(FormatResourceText(id, argument));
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
