#pragma once

#include <string>
#include <string_view>

// The text encodings a Wine prefix uses: UTF-16 code units inside registry
// data, UTF-8 for Unix file names. wchar_t holds one Unicode scalar here, so
// surrogate pairs are joined and split at this boundary. Names compare without
// regard to letter case as Windows compares registry and file names.
class CWineText
{
public:
    // Lone surrogates are kept as they are.
    static std::wstring FromUtf16(std::u16string_view units);
    static std::u16string ToUtf16(std::wstring_view text);

    // Invalid bytes become U+FFFD; characters that UTF-8 cannot carry likewise.
    static std::wstring FromUtf8(std::string_view bytes);
    static std::string ToUtf8(std::wstring_view text);

    static wchar_t ToUpper(wchar_t c);
    static bool EqualIgnoringCase(std::wstring_view a, std::wstring_view b);
};
