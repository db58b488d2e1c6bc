#include "tests/ports/faults/ProcessResources.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
std::size_t CountEntries(const char* directory)
{
    std::error_code ignored;
    const std::filesystem::directory_iterator entries(directory, ignored);
    return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
}
} // namespace

CProcessResources CProcessResources::Now()
{
    CProcessResources now;
    now.m_descriptors = CountEntries("/proc/self/fd");
    now.m_threads = CountEntries("/proc/self/task");

    // Each thread lists the children it started; an ended child not yet reaped is still listed.
    std::error_code ignored;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ignored))
    {
        std::ifstream children(task.path() / "children");
        for (pid_t child = 0; children >> child;)
            now.m_children.push_back(child);
    }
    return now;
}
