// The encodings of a Wine prefix: UTF-16 registry data and UTF-8 file names,
// both ways, and the case-blind comparison of names.
#include "platform/wine/WineText.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::wstring fromUtf8 = CWineText::FromUtf8(bytes);
    CWineText::ToUtf16(fromUtf8);
    CWineText::ToUtf8(fromUtf8);

    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * 2);
    const std::wstring fromUtf16 = CWineText::FromUtf16(units);
    CWineText::ToUtf8(fromUtf16);
    CWineText::ToUtf16(fromUtf16);
    CWineText::EqualIgnoringCase(fromUtf8, fromUtf16);

    // Arbitrary wide characters, surrogates and values past U+10FFFF included.
    std::wstring wide(size / sizeof(wchar_t), L'\0');
    std::memcpy(wide.data(), data, wide.size() * sizeof(wchar_t));
    CWineText::ToUtf8(wide);
    CWineText::ToUtf16(wide);
    return 0;
}
