#include "tools/emulator/Transcript.h"

#include <cstdio>
#include <type_traits>

CTranscript::~CTranscript()
{
    if (m_file)
        std::fclose(m_file);
}

bool CTranscript::AttachFile(const std::string& path)
{
    if (m_file)
        std::fclose(m_file);
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file)
        return false;
    for (const std::string& line : m_lines)
        std::fprintf(m_file, "%s\n", line.c_str());
    std::fflush(m_file);
    return true;
}

void CTranscript::Record(std::int64_t milliseconds, std::string_view event, std::initializer_list<Field> fields)
{
    std::string line = "{\"ms\":" + std::to_string(milliseconds) + ",\"event\":\"" + EscapeJson(event) + "\"";
    for (const Field& field : fields)
    {
        line += ",\"" + EscapeJson(field.m_name) + "\":";
        std::visit(
            [&line](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, bool>)
                    line += value ? "true" : "false";
                else if constexpr (std::is_same_v<T, std::string>)
                    line += "\"" + EscapeJson(value) + "\"";
                else
                    line += std::to_string(value);
            },
            field.m_value);
    }
    line += "}";

    if (m_file)
    {
        std::fprintf(m_file, "%s\n", line.c_str());
        std::fflush(m_file);
    }
    if (m_lines.size() == MAX_KEPT_LINES)
    {
        m_lines.pop_front();
        ++m_droppedLines;
    }
    m_lines.push_back(std::move(line));
}

std::string CTranscript::Text() const
{
    std::string text;
    for (const std::string& line : m_lines)
        text += line + "\n";
    return text;
}

std::string CTranscript::EscapeJson(std::string_view text)
{
    static constexpr char HEX[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
        {
            escaped += '\\';
            escaped += c;
        }
        else if (byte < 0x20 || byte >= 0x7F)
        {
            // Printers send 8-bit text of no fixed charset: keep every byte
            // recoverable rather than pretend it is UTF-8.
            escaped += "\\u00";
            escaped += HEX[byte >> 4];
            escaped += HEX[byte & 0xF];
        }
        else
        {
            escaped += c;
        }
    }
    return escaped;
}
