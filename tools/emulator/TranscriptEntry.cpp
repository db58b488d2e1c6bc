#include "tools/emulator/TranscriptEntry.h"

#include <charconv>
#include <cctype>

namespace
{
// Reads the flat objects CTranscript writes; nested values are refused.
class CFlatJsonReader
{
public:
    explicit CFlatJsonReader(std::string_view text) : m_text(text) {}

    bool ReadObject(std::map<std::string, std::string, std::less<>>& fields)
    {
        if (!Take('{'))
            return false;
        SkipSpace();
        if (Take('}'))
            return AtEnd();
        while (true)
        {
            std::string name;
            std::string value;
            if (!ReadString(name) || !Take(':') || !ReadValue(value))
                return false;
            fields[name] = value;
            if (Take(','))
                continue;
            if (Take('}'))
                return AtEnd();
            return false;
        }
    }

private:
    void SkipSpace()
    {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
    }

    bool Take(char c)
    {
        SkipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == c)
        {
            ++m_pos;
            return true;
        }
        return false;
    }

    bool AtEnd()
    {
        SkipSpace();
        return m_pos == m_text.size();
    }

    bool ReadString(std::string& out)
    {
        if (!Take('"'))
            return false;
        while (m_pos < m_text.size())
        {
            const char c = m_text[m_pos++];
            if (c == '"')
                return true;
            if (c != '\\')
            {
                out += c;
                continue;
            }
            if (m_pos >= m_text.size())
                return false;
            const char escape = m_text[m_pos++];
            switch (escape)
            {
            case '"': case '\\': case '/': out += escape; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u':
            {
                unsigned code = 0;
                if (m_pos + 4 > m_text.size())
                    return false;
                const auto [end, error] = std::from_chars(m_text.data() + m_pos, m_text.data() + m_pos + 4, code, 16);
                if (error != std::errc() || end != m_text.data() + m_pos + 4)
                    return false;
                m_pos += 4;
                // The transcript escapes single bytes as \u00XX: give the byte back.
                if (code > 0xFF)
                    return false;
                out += static_cast<char>(code);
                break;
            }
            default:
                return false;
            }
        }
        return false;
    }

    bool ReadValue(std::string& out)
    {
        SkipSpace();
        if (m_pos >= m_text.size())
            return false;
        if (m_text[m_pos] == '"')
            return ReadString(out);
        for (std::string_view word : {"true", "false", "null"})
            if (m_text.substr(m_pos, word.size()) == word)
            {
                out = word;
                m_pos += word.size();
                return true;
            }
        const std::size_t start = m_pos;
        if (m_text[m_pos] == '-')
            ++m_pos;
        while (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
        if (m_pos == start || (m_pos == start + 1 && m_text[start] == '-'))
            return false;
        out = m_text.substr(start, m_pos - start);
        return true;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};
}

std::optional<CTranscriptEntry> CTranscriptEntry::Parse(std::string_view line)
{
    CTranscriptEntry entry;
    CFlatJsonReader reader(line);
    if (!reader.ReadObject(entry.m_fields))
        return std::nullopt;
    if (const auto event = entry.Get("event"))
        entry.m_event = *event;
    return entry;
}

bool CTranscriptEntry::Has(std::string_view name) const
{
    return m_fields.find(name) != m_fields.end();
}

std::optional<std::string> CTranscriptEntry::Get(std::string_view name) const
{
    const auto found = m_fields.find(name);
    if (found == m_fields.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::int64_t> CTranscriptEntry::GetInt(std::string_view name) const
{
    const auto text = Get(name);
    if (!text)
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size())
        return std::nullopt;
    return value;
}

std::optional<bool> CTranscriptEntry::GetBool(std::string_view name) const
{
    const auto text = Get(name);
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    return std::nullopt;
}
