#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

// What the printer saw, one JSON object per line:
//   {"ms":1520,"event":"data_file","channel":"lpd","stream":2,"length":510}
// "ms" is the time since the printer started and "event" names what happened;
// the other fields depend on the event. When a file is attached, every line is
// appended and flushed to it as it happens, so a watching process always sees
// what has happened so far. Texts are bytes of no fixed charset: each byte
// from 0x7F up is written as the code point of that value (\u00e9), so every
// byte reads back. Memory keeps only the latest MAX_KEPT_LINES: a
// peer can make the printer talk for as long as it likes.
class CTranscript
{
public:
    using Value = std::variant<std::int64_t, std::string, bool>;
    static constexpr std::size_t MAX_KEPT_LINES = 50000;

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

    // The latest lines, oldest first.
    const std::deque<std::string>& Lines() const { return m_lines; }
    // How many earlier lines memory let go of.
    std::uint64_t DroppedLines() const { return m_droppedLines; }
    // The kept lines joined by line feeds, for a failing test to print.
    std::string Text() const;

private:
    std::deque<std::string> m_lines;
    std::uint64_t m_droppedLines = 0;
    std::FILE* m_file = nullptr;
};
