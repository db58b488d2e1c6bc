/*
 * Reads back a line written by CTranscript. The JSON is parsed without exceptions, each name and
 * value is turned into text, and string content is mapped from code points back to the original
 * bytes. Any value that cannot become flat text rejects the whole line. The typed getters all go
 * through Get and reparse the stored text.
 */
#include "tools/emulator/TranscriptEntry.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace
{
// The bytes CTranscript wrote: each code point up to U+00FF stands for the
// byte of that value; a higher one was never written by it.
std::optional<std::string> BytesOfCodePoints(const std::string& text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80)
            bytes += text[i];
        else if ((lead == 0xC2 || lead == 0xC3) && i + 1 < text.size())
            bytes += static_cast<char>(((lead & 0x1F) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F));
        else
            return std::nullopt;
    }
    return bytes;
}

// A flat value as text; empty for a fraction, an array or an object.
std::optional<std::string> FlatValue(const nlohmann::json& value)
{
    if (value.is_string())
        return BytesOfCodePoints(value.get_ref<const std::string&>());
    if (value.is_number_integer() || value.is_boolean() || value.is_null())
        return value.dump();
    return std::nullopt;
}
}

std::optional<CTranscriptEntry> CTranscriptEntry::Parse(std::string_view line)
{
    // With exceptions off, malformed JSON gives a discarded value, which is not an object.
    const nlohmann::json object = nlohmann::json::parse(line, nullptr, false);
    if (!object.is_object())
        return std::nullopt;
    CTranscriptEntry entry;
    for (const auto& [name, value] : object.items())
    {
        auto fieldName = BytesOfCodePoints(name);
        auto text = FlatValue(value);
        if (!fieldName || !text)
            return std::nullopt;
        entry.m_fields[*std::move(fieldName)] = *std::move(text);
    }
    // Without an "event" field, Event stays empty.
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
    // Rejects trailing characters and values outside int64; a string field "42" passes just like
    // the integer 42.
    if (error != std::errc() || end != text->data() + text->size())
        return std::nullopt;
    return value;
}

std::optional<bool> CTranscriptEntry::GetBool(std::string_view name) const
{
    const auto text = Get(name);
    // An absent field compares unequal to both texts, giving empty.
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    return std::nullopt;
}
