#pragma once

#include <string>
#include <string_view>

// Conversion between the program's wide text and the 8-bit text that printers
// and files carry, in the character set of the user's locale (LC_CTYPE from the
// environment, whatever locale the process itself has set). Conversion never
// fails: a byte that is not valid in the character set becomes U+FFFD, and a
// character the set cannot hold becomes '?'.
class CAnsiCodePage
{
public:
    static std::wstring ToWide(std::string_view bytes);
    static std::string FromWide(std::wstring_view text);

    // The character set name used, as iconv knows it ("UTF-8", "ANSI_X3.4-1968" ...).
    static std::string CharacterSet();
};
