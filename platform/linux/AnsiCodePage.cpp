#include "platform/AnsiCodePage.h"

#include <cerrno>
#include <cstdlib>
#include <iconv.h>
#include <locale.h>
#include <string>

namespace
{
constexpr wchar_t REPLACEMENT_CHARACTER = 0xFFFD;
constexpr char DEFAULT_CHARACTER = '?';

/*
 * The LC_CTYPE locale a program started by this user gets. Wine takes it from
 * the C library after setlocale(LC_ALL, ""), which changes nothing when any
 * category names a locale that is not installed: the program then runs in "C".
 */
std::string UserCharacterLocale()
{
    const locale_t user = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
    if (user == static_cast<locale_t>(0))
        return "C";
    freelocale(user);
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
    {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return "C";
}

std::string IconvName(unsigned codePage)
{
    return "CP" + std::to_string(codePage);
}

// Owns one iconv descriptor; invalid when the character set is unknown.
class CIconv
{
public:
    CIconv(const std::string& to, const std::string& from) : m_descriptor(iconv_open(to.c_str(), from.c_str())) {}
    ~CIconv()
    {
        if (IsValid())
            iconv_close(m_descriptor);
    }
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;

    bool IsValid() const { return m_descriptor != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return m_descriptor; }

private:
    iconv_t m_descriptor;
};

// Converts in, appending to out; unit is the size of one input code unit,
// replacement what an unconvertible unit becomes.
template <typename Out>
void Convert(iconv_t descriptor, const char* in, size_t inLeft, size_t unit, Out& out,
             typename Out::value_type replacement)
{
    using Char = typename Out::value_type;
    Char buffer[256];
    while (inLeft > 0)
    {
        char* outPtr = reinterpret_cast<char*>(buffer);
        size_t outLeft = sizeof buffer;
        char* inPtr = const_cast<char*>(in);
        const size_t rc = iconv(descriptor, &inPtr, &inLeft, &outPtr, &outLeft);
        const int error = errno;
        out.append(buffer, (sizeof buffer - outLeft) / sizeof(Char));
        in = inPtr;
        if (rc != static_cast<size_t>(-1) || error == E2BIG)
            continue;
        // Invalid or truncated input: one replacement per code unit, then resync.
        out.push_back(replacement);
        const size_t skip = inLeft < unit ? inLeft : unit;
        in += skip;
        inLeft -= skip;
        iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    }

    // A decoder may hold a character back to see whether a combining mark follows.
    char* outPtr = reinterpret_cast<char*>(buffer);
    size_t outLeft = sizeof buffer;
    iconv(descriptor, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, (sizeof buffer - outLeft) / sizeof(Char));
}
} // namespace

unsigned CAnsiCodePage::CodePage()
{
    return CodePageOfLocale(UserCharacterLocale());
}

std::wstring CAnsiCodePage::ToWide(std::string_view bytes, unsigned codePage)
{
    std::wstring text;
    text.reserve(bytes.size());
    const CIconv converter("WCHAR_T", IconvName(codePage));
    if (!converter.IsValid())
    {
        for (unsigned char byte : bytes)
            text.push_back(byte < 0x80 ? wchar_t(byte) : REPLACEMENT_CHARACTER);
        return text;
    }
    Convert(converter.Get(), bytes.data(), bytes.size(), 1, text, REPLACEMENT_CHARACTER);
    return text;
}

std::string CAnsiCodePage::FromWide(std::wstring_view text, unsigned codePage)
{
    std::string bytes;
    bytes.reserve(text.size());
    const CIconv converter(IconvName(codePage), "WCHAR_T");
    for (const wchar_t c : text)
    {
        /*
         * One character at a time: glibc drops some characters without a
         * word (the tag characters U+E0000-U+E007F), and a character that
         * yields no byte must still become the default character.
         */
        const std::size_t before = bytes.size();
        if (converter.IsValid())
            Convert(converter.Get(), reinterpret_cast<const char*>(&c), sizeof c, sizeof c, bytes, DEFAULT_CHARACTER);
        else if (c >= 0 && c < 0x80)
            bytes.push_back(char(c));
        if (bytes.size() == before)
            bytes.push_back(DEFAULT_CHARACTER);
    }
    return bytes;
}
