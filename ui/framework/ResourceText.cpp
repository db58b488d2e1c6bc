/*
 * Reads strings of the current resource module as Qt or standard wide text, a missing string
 * giving empty text.
 */
#include "ui/framework/ResourceText.h"

#include "platform/ResourceModule.h"

std::optional<QString> TryLoadQString(unsigned id)
{
    const auto text = CResourceModule::Current().LoadString(id);
    if (!text)
        return std::nullopt;
    return QString::fromStdWString(*text);
}

QString LoadQString(unsigned id)
{
    return TryLoadQString(id).value_or(QString());
}

std::wstring LoadResourceText(unsigned id)
{
    return CResourceModule::Current().LoadString(id).value_or(std::wstring());
}

std::wstring FormatResourceText(unsigned id, const std::wstring& argument)
{
    std::wstring text = LoadResourceText(id);
    // Only the first %s is replaced: "Port %s of %s" with "A" gives "Port A of %s"; text without
    // one comes back unchanged.
    if (const auto at = text.find(L"%s"); at != std::wstring::npos)
        text.replace(at, 2, argument);
    return text;
}
