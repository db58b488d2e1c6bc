#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// A file opened for reading only when it is a regular file of bounded size.
// The open never blocks: a FIFO or device planted at the path (a pipe nobody
// writes, /dev/zero) is refused instead of stalling or exhausting memory.
class CRegularFile
{
public:
    CRegularFile(const std::filesystem::path& path, std::uintmax_t maximumSize);
    ~CRegularFile();
    CRegularFile(const CRegularFile&) = delete;
    CRegularFile& operator=(const CRegularFile&) = delete;

    bool IsOpen() const { return m_descriptor >= 0; }
    int Descriptor() const { return m_descriptor; }

    // The whole content; nothing when the file is not open or a read fails.
    // A file that shrank meanwhile yields what was there, never stale bytes.
    std::optional<std::string> ReadAll() const;

private:
    int m_descriptor = -1;
    std::uintmax_t m_size = 0;
};
