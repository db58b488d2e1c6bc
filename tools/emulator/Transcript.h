#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

// What the printer saw, one JSON object per line:
//   {"ms":1520,"event":"data_file","channel":"lpd","stream":2,"length":510}
// "ms" is the time since the printer started and "event" names what happened;
// the other fields depend on the event. Lines are kept in memory and, when a
// file is attached, appended and flushed to it as they happen, so a watching
// process always sees what has happened so far.
class CTranscript
{
public:
    using Value = std::variant<std::int64_t, std::string, bool>;

    struct Field
    {
        template <typename T>
            requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
        Field(std::string_view name, T value) : m_name(name), m_value(static_cast<std::int64_t>(value))
        {
        }
        Field(std::string_view name, bool value) : m_name(name), m_value(value) {}
        Field(std::string_view name, std::string_view value) : m_name(name), m_value(std::string(value)) {}
        Field(std::string_view name, const char* value) : m_name(name), m_value(std::string(value)) {}
        Field(std::string_view name, const std::string& value) : m_name(name), m_value(value) {}

        std::string_view m_name;
        Value m_value;
    };

    CTranscript() = default;
    ~CTranscript();
    CTranscript(const CTranscript&) = delete;
    CTranscript& operator=(const CTranscript&) = delete;

    // Also write every line to this file (created or truncated). False when it
    // cannot be opened; the in-memory lines are kept either way.
    bool AttachFile(const std::string& path);

    void Record(std::int64_t milliseconds, std::string_view event, std::initializer_list<Field> fields = {});

    const std::vector<std::string>& Lines() const { return m_lines; }
    // All lines joined by line feeds, for a failing test to print.
    std::string Text() const;

    static std::string EscapeJson(std::string_view text);

private:
    std::vector<std::string> m_lines;
    std::FILE* m_file = nullptr;
};
