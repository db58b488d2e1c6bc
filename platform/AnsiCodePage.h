#pragma once

#include <string>
#include <string_view>

// Conversion between the program's wide text and the 8-bit text that printers
// and files carry, in the Windows ANSI code page: on Windows the system's own,
// converted by the system; on Linux the one Wine gives a program for the
// user's locale, converted with iconv, since a device list written inside the
// prefix is in that code page, whatever character set the Unix locale uses.
// Conversion never fails: a byte that is not valid in the code page becomes a
// replacement character (U+FFFD; on Windows whichever the system's table
// names), and a character the code page cannot hold becomes '?'.
class CAnsiCodePage
{
public:
    static std::wstring ToWide(std::string_view bytes);
    static std::string FromWide(std::wstring_view text);

    // The same with a code page given by number (932, 1252 ...).
    static std::wstring ToWide(std::string_view bytes, unsigned codePage);
    static std::string FromWide(std::wstring_view text, unsigned codePage);

    // The code page of the user's locale: on Windows the system's ANSI code
    // page; on Linux LC_CTYPE from the environment, whatever locale the
    // process itself has set.
    static unsigned CodePage();

    // The code page Wine derives from a Unix locale name: "ja_JP.UTF-8" gives
    // 932, "C", "POSIX" and languages without a code page of their own 1252.
    static unsigned CodePageOfLocale(std::string_view localeName);

    // The name iconv knows the user's code page by ("CP932", "CP1252" ...).
    static std::string CharacterSet();
};
