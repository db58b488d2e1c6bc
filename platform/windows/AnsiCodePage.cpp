#include "platform/AnsiCodePage.h"

#include <windows.h>

#include <climits>

namespace
{
constexpr char DEFAULT_CHARACTER[] = "?";

bool IsHighSurrogate(wchar_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(wchar_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The system's converters count in int.
int Length(std::size_t size)
{
    return size > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(size);
}
} // namespace

unsigned CAnsiCodePage::CodePage()
{
    return GetACP();
}

std::wstring CAnsiCodePage::ToWide(std::string_view bytes, unsigned codePage)
{
    if (bytes.empty())
        return {};
    // Without MB_ERR_INVALID_CHARS an invalid byte becomes the table's replacement instead of failing the call.
    const int size = Length(bytes.size());
    const int length = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    if (length <= 0)
    {
        // A code page the system does not know: ASCII only, as on Linux.
        std::wstring text;
        for (unsigned char byte : bytes)
            text.push_back(byte < 0x80 ? wchar_t(byte) : wchar_t(0xFFFD));
        return text;
    }
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), size, text.data(), length);
    return text;
}

std::string CAnsiCodePage::FromWide(std::wstring_view text, unsigned codePage)
{
    if (text.empty())
        return {};
    /*
     * No best fit: a character the code page cannot hold becomes '?', never
     * a look-alike (U+0100 "A with macron" is not "A"). UTF-7 and UTF-8 take
     * neither flag nor default character.
     */
    const bool unicode = codePage == CP_UTF7 || codePage == CP_UTF8;
    const DWORD flags = unicode ? 0 : WC_NO_BEST_FIT_CHARS;
    const char* fallback = unicode ? nullptr : DEFAULT_CHARACTER;

    // No ANSI code page holds a character beyond U+FFFF: its surrogate pair is one character, one '?'.
    std::wstring units;
    if (!unicode)
    {
        units.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            const bool pair = IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]);
            units.push_back(pair ? L'?' : text[i]);
            i += pair ? 1 : 0;
        }
        text = units;
    }
    const int size = Length(text.size());
    const int length = WideCharToMultiByte(codePage, flags, text.data(), size, nullptr, 0, fallback, nullptr);
    if (length <= 0)
    {
        std::string bytes;
        for (wchar_t c : text)
            bytes.push_back(c < 0x80 ? char(c) : DEFAULT_CHARACTER[0]);
        return bytes;
    }
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, flags, text.data(), size, bytes.data(), length, fallback, nullptr);
    return bytes;
}
