/*
 * Saves the variable's prior value, then sets it or removes it when constructed, and puts the
 * saved state back when destroyed. Copying is deleted, so the restore runs only once, and an unset
 * variable is removed again rather than set to an empty string.
 */
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// Sets or clears one environment variable for the length of a scope.
class CScopedEnvironment
{
public:
    CScopedEnvironment(const char* name, const char* value) : m_name(name)
    {
        // std::getenv returns null for an unset variable. m_old then stays empty, and the
        // destructor calls unsetenv instead of setenv.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~CScopedEnvironment()
    {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    CScopedEnvironment(const CScopedEnvironment&) = delete;
    CScopedEnvironment& operator=(const CScopedEnvironment&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};
