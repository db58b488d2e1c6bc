/*
 * Changes the current directory on construction and puts the previous one back on destruction.
 */
#pragma once

#include <filesystem>
#include <system_error>

// Works in directory for the length of a scope.
class CScopedCurrentDirectory
{
public:
    explicit CScopedCurrentDirectory(const std::filesystem::path& directory)
        : m_old(std::filesystem::current_path())
    {
        // The old path is saved first; if entering the new directory throws, no destructor runs
        // and nothing is restored.
        std::filesystem::current_path(directory);
    }
    ~CScopedCurrentDirectory()
    {
        std::error_code ignored;
        // Errors on restore are ignored, so the destructor never throws.
        std::filesystem::current_path(m_old, ignored);
    }
    CScopedCurrentDirectory(const CScopedCurrentDirectory&) = delete;
    CScopedCurrentDirectory& operator=(const CScopedCurrentDirectory&) = delete;

private:
    std::filesystem::path m_old;
};
