/*
 * Parses Wine's text registry files on demand. The constructor reads the whole file up to
 * MAXIMUM_FILE_SIZE, checks the header line and notes a win64 architecture line in the preamble;
 * each lookup then rescans the kept text from the top. VisitValues walks key lines to the wanted
 * key and joins continued hex lines. It then parses each value's quoted or @ name and hands a
 * CLineReader just past the '=' to a visitor, which decides whether to stop. ReadData turns that
 * remainder into a type and raw bytes. A file that cannot be read, or lacks the header, yields no
 * values.
 */
#include "platform/wine/WineRegistryFile.h"

#include "platform/wine/RegularFile.h"
#include "platform/wine/WineText.h"

#include <algorithm>

namespace
{
// A line of the file, decoded, with a reading position.
class CLineReader
{
public:
    // The line is decoded from UTF-8 once, and all positions count wide characters of m_text.
    explicit CLineReader(std::string_view line) : m_text(CWineText::FromUtf8(line)) {}

    bool AtEnd() const { return m_position >= m_text.size(); }
    // Past the end, Peek and Next return NUL instead of reading out of range; no caller takes NUL
    // for a digit or a terminator.
    wchar_t Peek() const { return AtEnd() ? L'\0' : m_text[m_position]; }
    wchar_t Next() { return AtEnd() ? L'\0' : m_text[m_position++]; }
    bool Consume(std::wstring_view expected)
    {
        // substr clamps at the end, so a shorter remainder simply fails to match.
        if (std::wstring_view(m_text).substr(m_position, expected.size()) != expected)
            return false;
        m_position += expected.size();
        return true;
    }
    void SkipBlanks()
    {
        while (Peek() == L' ' || Peek() == L'\t')
            ++m_position;
    }

    // An escaped string up to the unescaped terminator, which is consumed.
    // The escapes are those Wine writes: C escapes, \x with up to four hex
    // digits (one UTF-16 code unit) and octal digits.
    std::optional<std::u16string> ReadEscaped(wchar_t terminator)
    {
        std::u16string units;
        while (!AtEnd())
        {
            const wchar_t c = Next();
            if (c == terminator)
                return units;
            if (c != L'\\')
            {
                // Plain characters are re-encoded to UTF-16 one at a time.
                units += CWineText::ToUtf16(std::wstring_view(&c, 1));
                continue;
            }
            // A backslash at the very end leaves the string unterminated, so it fails like a
            // missing terminator.
            if (AtEnd())
                return std::nullopt;
            const wchar_t escaped = Next();
            switch (escaped)
            {
            case L'a': units.push_back(u'\a'); break;
            case L'b': units.push_back(u'\b'); break;
            case L'e': units.push_back(u'\x1b'); break;
            case L'f': units.push_back(u'\f'); break;
            case L'n': units.push_back(u'\n'); break;
            case L'r': units.push_back(u'\r'); break;
            case L't': units.push_back(u'\t'); break;
            case L'v': units.push_back(u'\v'); break;
            case L'x':
                // Example: "\x41" gives 0x41, "\x263a" the single unit 0x263A, and "\xg", with no
                // hex digit, keeps a literal x.
                if (HexDigit(Peek()) < 0)
                    units.push_back(u'x');
                else
                    units.push_back(char16_t(ReadNumber(16, 4)));
                break;
            // Octal digits start a number of up to three digits. Any other escaped character, as
            // in "\\" or "\"", stands for itself.
            default:
                if (escaped >= L'0' && escaped <= L'7')
                {
                    // Next already consumed the first octal digit, so the position steps back for
                    // ReadNumber; e.g. "\101" gives octal 101 = 65.
                    --m_position;
                    units.push_back(char16_t(ReadNumber(8, 3)));
                }
                else
                    units += CWineText::ToUtf16(std::wstring_view(&escaped, 1));
            }
        }
        // Reaching the end without the terminator means a truncated string.
        return std::nullopt;
    }

    // Up to maxDigits digits of base (8 or 16); at least one must be there.
    unsigned ReadNumber(int base, int maxDigits)
    {
        unsigned value = 0;
        for (int i = 0; i < maxDigits; ++i)
        {
            const int digit = HexDigit(Peek());
            // HexDigit also accepts 8, 9 and letters, so base 8 must reject them here. For
            // example, "\18" reads only 1 and leaves the 8 as a plain character.
            if (digit < 0 || digit >= base)
                break;
            value = value * base + digit;
            ++m_position;
        }
        return value;
    }

    static int HexDigit(wchar_t c)
    {
        if (c >= L'0' && c <= L'9')
            return c - L'0';
        if (c >= L'a' && c <= L'f')
            return c - L'a' + 10;
        if (c >= L'A' && c <= L'F')
            return c - L'A' + 10;
        return -1;
    }

private:
    std::wstring m_text;
    std::size_t m_position = 0;
};

bool IsKeyLine(std::string_view line)
{
    return !line.empty() && line.front() == '[';
}

// Key names compare without outer backslashes, so "\Software\Wine\" and "Software\Wine" match.
std::wstring TrimBackslashes(std::wstring_view key)
{
    while (!key.empty() && key.front() == L'\\')
        key.remove_prefix(1);
    while (!key.empty() && key.back() == L'\\')
        key.remove_suffix(1);
    return std::wstring(key);
}

void AppendUtf16(std::vector<std::uint8_t>& data, std::u16string_view units)
{
    for (char16_t unit : units)
    {
        // Each unit is stored low byte first, the same order UnitsOf reads back.
        data.push_back(std::uint8_t(unit & 0xFF));
        data.push_back(std::uint8_t(unit >> 8));
    }
}

// Comma-separated bytes; false on anything else.
bool ReadHexBytes(CLineReader& reader, std::vector<std::uint8_t>& data)
{
    while (true)
    {
        reader.SkipBlanks();
        // An empty list, or one ending in a comma, is accepted.
        if (reader.AtEnd())
            return true;
        // A lone digit before a comma or the end counts as one byte, so "a,1f" gives 0x0A, 0x1F.
        const int high = CLineReader::HexDigit(reader.Next());
        const int low = CLineReader::HexDigit(reader.Peek());
        if (high < 0)
            return false;
        if (low < 0)
            data.push_back(std::uint8_t(high));
        else
        {
            reader.Next();
            data.push_back(std::uint8_t(high * 16 + low));
        }
        reader.SkipBlanks();
        // Anything but a comma after a byte, such as a third hex digit in "abc", rejects the whole
        // value.
        if (!reader.AtEnd() && reader.Next() != L',')
            return false;
    }
}

std::optional<CWineRegistryFile::Value> ReadData(CLineReader& reader)
{
    CWineRegistryFile::Value value;
    // A bare quoted string is REG_SZ, while "str(2):" gives the type in hex before the quote.
    if (reader.Peek() == L'"' || reader.Consume(L"str("))
    {
        value.type = CWineRegistryFile::REG_SZ;
        if (reader.Peek() != L'"')
        {
            value.type = reader.ReadNumber(16, 8);
            if (!reader.Consume(L"):"))
                return std::nullopt;
        }
        if (reader.Next() != L'"')
            return std::nullopt;
        const std::optional<std::u16string> text = reader.ReadEscaped(L'"');
        if (!text)
            return std::nullopt;
        AppendUtf16(value.data, *text);
        // String data always ends with a NUL code unit, that is, two zero bytes.
        AppendUtf16(value.data, std::u16string_view(u"\0", 1));
        return value;
    }
    if (reader.Consume(L"dword:"))
    {
        value.type = CWineRegistryFile::REG_DWORD;
        // Example: "dword:00000010" gives bytes 10 00 00 00, least significant first.
        const unsigned number = reader.ReadNumber(16, 8);
        for (int shift = 0; shift < 32; shift += 8)
            value.data.push_back(std::uint8_t(number >> shift));
        return value;
    }
    if (reader.Consume(L"hex"))
    {
        // Plain "hex:" is REG_BINARY, while a form like "hex(2):" carries the type in hex.
        value.type = CWineRegistryFile::REG_BINARY;
        if (reader.Consume(L"("))
        {
            value.type = reader.ReadNumber(16, 8);
            if (!reader.Consume(L")"))
                return std::nullopt;
        }
        if (!reader.Consume(L":") || !ReadHexBytes(reader, value.data))
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}
}

CWineRegistryFile::CWineRegistryFile(const std::filesystem::path& file)
{
    // A file that is missing, not regular or over the size limit makes the constructor return
    // before m_valid is set to true.
    std::optional<std::string> text = CRegularFile(file, MAXIMUM_FILE_SIZE).ReadAll();
    if (!text)
        return;
    m_text = std::move(*text);

    std::size_t position = 0;
    std::string_view line;
    // The first line must equal HEADER exactly, or VisitValues never reads a value.
    if (!ReadLine(position, line) || line != HEADER)
        return;
    m_valid = true;

    // The architecture line sits in the preamble, before the first key.
    while (ReadLine(position, line) && !IsKeyLine(line))
        if (line == ARCH_WIN64)
            m_win64 = true;
}

bool CWineRegistryFile::ReadLine(std::size_t& position, std::string_view& line) const
{
    if (position >= m_text.size())
        return false;
    // With no newline left, find returns npos and min makes the last line run to the end. position
    // then passes the size, so the next call returns false.
    const std::size_t end = std::min(m_text.find('\n', position), m_text.size());
    line = std::string_view(m_text).substr(position, end - position);
    position = end + 1;
    // Dropping a carriage return lets header comparisons and trailing-backslash checks work on
    // CRLF files too.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return true;
}

template <typename Visit> void CWineRegistryFile::VisitValues(std::wstring_view key, Visit visit) const
{
    if (!m_valid)
        return;
    const std::wstring wantedKey = TrimBackslashes(key);
    std::size_t position = 0;
    std::string_view line;
    bool inKey = false;
    // Each call scans from the top of the kept text; nothing is indexed between calls.
    while (ReadLine(position, line))
    {
        // Keys are visited in file order and only the first matching one is read: the next key
        // line after it ends the scan.
        if (IsKeyLine(line))
        {
            // A key line: "[Software\\Wine] 1700000000", the number is a timestamp.
            if (inKey)
                return;
            CLineReader reader(line.substr(1));
            const std::optional<std::u16string> name = reader.ReadEscaped(L']');
            // Names compare ignoring case and outer backslashes. The timestamp after ']' is
            // ignored, and a name with a broken escape matches nothing.
            inKey = name && CWineText::EqualIgnoringCase(TrimBackslashes(CWineText::FromUtf16(*name)), wantedKey);
            continue;
        }
        // Only lines starting with a quote (a named value) or @ (the default value) are parsed.
        if (!inKey || line.empty() || (line.front() != '"' && line.front() != '@'))
            continue;

        /*
         * Long binary data continues on the following lines after a trailing
         * backslash. The pieces are appended as they come: the joined line is
         * never searched again, so a long value costs its length only.
         */
        std::string joined;
        // Only hex data is joined; a string value that happens to end in a backslash stays one
        // line.
        if (line.ends_with('\\') && line.find("=hex") != std::string_view::npos)
        {
            joined = line;
            std::string_view next;
            while (joined.ends_with('\\') && ReadLine(position, next))
            {
                // The trailing backslash is dropped and the next line is appended as it stands.
                // Its leading blanks are later skipped as blanks between hex bytes.
                joined.pop_back();
                joined += next;
            }
            line = joined;
        }

        CLineReader reader(line);
        std::wstring name;
        if (!reader.Consume(L"@"))
        {
            // Skips the opening quote, which the filter above guarantees.
            reader.Next();
            const std::optional<std::u16string> quoted = reader.ReadEscaped(L'"');
            if (!quoted)
                continue;
            name = CWineText::FromUtf16(*quoted);
        }
        reader.SkipBlanks();
        if (!reader.Consume(L"="))
            continue;
        reader.SkipBlanks();
        // The visitor gets the reader just past "=" and any blanks; returning true ends the scan.
        if (visit(name, reader))
            return;
    }
}

std::optional<CWineRegistryFile::Value> CWineRegistryFile::FindValue(std::wstring_view key,
                                                                     std::wstring_view valueName) const
{
    // "@" asks for the default value, which VisitValues reports with an empty name, so "@" and an
    // empty name both find it.
    const std::wstring_view wantedValue = valueName == L"@" ? std::wstring_view() : valueName;
    std::optional<Value> found;
    VisitValues(key,
                [&](const std::wstring& name, CLineReader& reader)
                {
                    if (!CWineText::EqualIgnoringCase(name, wantedValue))
                        return false;
                    // The first matching name wins even if its data does not parse: the scan stops
                    // and the result is empty.
                    found = ReadData(reader);
                    return true;
                });
    return found;
}

std::vector<CWineRegistryFile::NamedValue> CWineRegistryFile::FindValues(std::wstring_view key) const
{
    std::vector<NamedValue> values;
    VisitValues(key,
                [&](const std::wstring& name, CLineReader& reader)
                {
                    if (std::optional<Value> value = ReadData(reader))
                        values.push_back({name, std::move(*value)});
                    // Never stops early, so every parsable value of the key is collected in file
                    // order, duplicates included; unparsable ones are left out.
                    return false;
                });
    return values;
}
