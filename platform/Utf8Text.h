#pragma once

#include <string>
#include <string_view>

// Wide text as UTF-8, for output and JSON. wchar_t holds a Unicode scalar on
// Linux and a UTF-16 code unit on Windows, where a surrogate pair is joined
// into one character. Anything UTF-8 cannot carry (a lone surrogate, a value
// beyond U+10FFFF) becomes U+FFFD.
class CUtf8Text
{
public:
    static std::string FromWide(std::wstring_view text);
};
