/*
 * Turns each Record call into one single-line JSON object, writes it to the attached file at once
 * and keeps it in a bounded in-memory queue. Event names, field names and string values pass
 * through CodePointsOfBytes first, so the output is ASCII and CTranscriptEntry can map it back
 * byte for byte.
 */
#include "tools/emulator/Transcript.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <type_traits>

namespace
{
// Each byte as the code point of the same value, in UTF-8; written with
// ensure_ascii, a byte from 0x7F up comes out as \u00XX.
std::string CodePointsOfBytes(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
        {
            text += c;
            continue;
        }
        // Byte 0xE9 becomes 0xC3 0xA9, the UTF-8 of U+00E9; only the leads 0xC2 and 0xC3 can
        // occur.
        text += static_cast<char>(0xC0 | (byte >> 6));
        text += static_cast<char>(0x80 | (byte & 0x3F));
    }
    return text;
}
}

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
    // Lines recorded before the file was attached are replayed first, but only those still kept in
    // memory.
    for (const std::string& line : m_lines)
        std::fprintf(m_file, "%s\n", line.c_str());
    std::fflush(m_file);
    return true;
}

void CTranscript::Record(std::int64_t milliseconds, std::string_view event, std::initializer_list<Field> fields)
{
    nlohmann::ordered_json object;
    object["ms"] = milliseconds;
    object["event"] = CodePointsOfBytes(event);
    for (const Field& field : fields)
        std::visit(
            [&object, &field](const auto& value) {
                if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>)
                    object[CodePointsOfBytes(field.m_name)] = CodePointsOfBytes(value);
                else
                    object[CodePointsOfBytes(field.m_name)] = value;
            },
            field.m_value);
    // No indent and ensure_ascii keep each object on one line of ASCII; ordered_json keeps "ms"
    // and "event" first.
    std::string line = object.dump(-1, ' ', true);

    if (m_file)
    {
        std::fprintf(m_file, "%s\n", line.c_str());
        std::fflush(m_file);
    }
    // The file already has the line, so only memory loses the oldest one.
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
