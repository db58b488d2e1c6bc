#pragma once

#include <string>

// Conversions both platforms' converters must agree on: Wine's own code
// pages on Windows, iconv's on Linux.
namespace AnsiCodePageCases
{
// Bytes in one code page and the text they stand for.
struct CodePageCase
{
    unsigned codePage;
    std::string bytes;
    std::wstring text;
};

// Each converts both ways.
inline const CodePageCase ROUND_TRIPS[] = {
    {932, "SK-\x93\xfa\x96\x7b", L"SK-\u65e5\u672c"},
    {932, "\x83\x76\x83\x8a\x83\x93\x83\x5e", L"\u30d7\u30ea\u30f3\u30bf"},
    {932, "SK-1600 \x8f\xf3\x91\xd4", L"SK-1600 \u72b6\u614b"},
    {936, "\xd6\xd0\xce\xc4", L"\u4e2d\u6587"},
    {949, "\xc7\xd1\xb1\xb9", L"\ud55c\uad6d"},
    {950, "\xa4\xa4\xa4\xe5", L"\u4e2d\u6587"},
    {1250, "\xb9\xe6", L"\u0105\u0107"},
    {1251, "\xcf\xf0\xe8\xed\xf2\xe5\xf0", L"\u041f\u0440\u0438\u043d\u0442\u0435\u0440"},
    {1252, "caf\xe9 \x80", L"caf\u00e9 \u20ac"},
    {1253, "\xc1\xe2", L"\u0391\u03b2"},
    {1254, "\xfe\xf0", L"\u015f\u011f"},
    {1255, "\xf9\xec", L"\u05e9\u05dc"},
    {1256, "\xc7\xe1", L"\u0627\u0644"},
    {1257, "\xe0\xe8", L"\u0105\u010d"},
    {1258, "abc", L"abc"}, // iconv holds back a last character for a combining mark
    {874, "\xa1\xa2", L"\u0e01\u0e02"},
    {1252, std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    {1252, "", L""},
};

// What a code page cannot hold becomes '?', never a look-alike of it (one
// '?' for a character outside the 16-bit range too).
inline const CodePageCase UNREPRESENTABLE[] = {
    {1252, "a?b", L"a\u65e5b"},
    {1252, "?bc", L"\u0100bc"},
    {932, "?t?", L"\u00e9t\u00e9"},
    {1252, "?", L"\U0001F600"},
};
} // namespace AnsiCodePageCases
