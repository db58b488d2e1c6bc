// A printer's status text, as a network or USB query returns it, through both
// status forms.
#include "engine/StatusMap.h"
#include "platform/AnsiCodePage.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::wstring text = CAnsiCodePage::ToWide(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const int statusFormat : {-1, 0})
    {
        CStatusMap map;
        if (!map.Parse(text))
            continue;
        map.ExtractStatus(statusFormat);
        map.GetVersion();
        std::wstring value;
        map.Lookup(L"MDL", value);
    }
    // The STATUS value alone, as either form reads it.
    std::wstring word;
    CStatusMap::ExtractStatusWord(-1, text, word);
    CStatusMap::ExtractStatusWord(0, text, word);
    return 0;
}
