#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// One transcript line read back: a flat JSON object whose values are strings,
// integers or booleans. Every value is kept as text (strings unescaped,
// integers in decimal, booleans as "true"/"false").
class CTranscriptEntry
{
public:
    // Empty when the line is not a flat JSON object.
    static std::optional<CTranscriptEntry> Parse(std::string_view line);

    const std::string& Event() const { return m_event; }
    bool Has(std::string_view name) const;
    std::optional<std::string> Get(std::string_view name) const;
    std::optional<std::int64_t> GetInt(std::string_view name) const;
    std::optional<bool> GetBool(std::string_view name) const;
    const std::map<std::string, std::string, std::less<>>& Fields() const { return m_fields; }

private:
    std::string m_event;
    std::map<std::string, std::string, std::less<>> m_fields;
};
