#include "platform/AnsiCodePage.h"

#include <cerrno>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

namespace
{
constexpr wchar_t kReplacementCharacter = 0xFFFD;
constexpr char kDefaultCharacter = '?';

// Owns one iconv descriptor; invalid when the character set is unknown.
class CIconv
{
public:
    CIconv(const char* to, const char* from) : m_descriptor(iconv_open(to, from)) {}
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
}
}

std::string CAnsiCodePage::CharacterSet()
{
    locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (user == static_cast<locale_t>(0))
        user = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
    if (user == static_cast<locale_t>(0))
        return "ANSI_X3.4-1968";
    std::string name = nl_langinfo_l(CODESET, user);
    freelocale(user);
    return name;
}

std::wstring CAnsiCodePage::ToWide(std::string_view bytes)
{
    std::wstring text;
    text.reserve(bytes.size());
    const CIconv converter("WCHAR_T", CharacterSet().c_str());
    if (!converter.IsValid())
    {
        for (unsigned char byte : bytes)
            text.push_back(byte < 0x80 ? wchar_t(byte) : kReplacementCharacter);
        return text;
    }
    Convert(converter.Get(), bytes.data(), bytes.size(), 1, text, kReplacementCharacter);
    return text;
}

std::string CAnsiCodePage::FromWide(std::wstring_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    const CIconv converter(CharacterSet().c_str(), "WCHAR_T");
    if (!converter.IsValid())
    {
        for (wchar_t c : text)
            bytes.push_back(c >= 0 && c < 0x80 ? char(c) : kDefaultCharacter);
        return bytes;
    }
    Convert(converter.Get(), reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t),
            sizeof(wchar_t), bytes, kDefaultCharacter);
    return bytes;
}
