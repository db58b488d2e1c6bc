// 8-bit text from printers and files made wide and back, in the two character
// sets a test machine has (the C locale's ASCII and UTF-8), and arbitrary
// wide characters made 8-bit.
#include "platform/AnsiCodePage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the locale, as the user's environment would.
    setenv("LC_ALL", (data[0] & 1) ? "C.UTF-8" : "C", 1);
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    CAnsiCodePage::FromWide(CAnsiCodePage::ToWide(bytes));

    std::wstring wide(bytes.size() / sizeof(wchar_t), L'\0');
    std::memcpy(wide.data(), bytes.data(), wide.size() * sizeof(wchar_t));
    CAnsiCodePage::FromWide(wide);
    return 0;
}
