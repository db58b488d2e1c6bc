/*
 * Loads strings of the current resource module and fills their "%s" slots in order; a missing ID
 * gives empty text.
 */
#include "identity/ResourceText.h"

#include "platform/ResourceModule.h"

std::wstring LoadResourceText(unsigned id)
{
    return CResourceModule::Current().LoadString(id).value_or(std::wstring());
}

std::wstring FormatResourceText(unsigned id, const std::wstring& argument)
{
    return FormatResourceText(id, {argument});
}

// An argument that itself holds "%s" is not searched again.
std::wstring FormatResourceText(unsigned id, std::initializer_list<std::wstring_view> arguments)
{
    std::wstring text = LoadResourceText(id);
    std::size_t from = 0;
    for (const std::wstring_view argument : arguments)
    {
        const auto at = text.find(L"%s", from);
        if (at == std::wstring::npos)
            break;
        text.replace(at, 2, argument);
        // The search resumes past the inserted text. "From %s  To %s" with "1.0" and "2.0" becomes
        // "From 1.0  To 2.0". Arguments left over once no "%s" remains are dropped.
        from = at + argument.size();
    }
    return text;
}
