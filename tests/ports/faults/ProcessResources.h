#pragma once

#include <sys/types.h>

#include <cstddef>
#include <vector>

// What this process holds that an operation could leave behind: open file
// descriptors, threads, and child processes not yet reaped.
class CProcessResources
{
public:
    std::size_t m_descriptors = 0;
    std::size_t m_threads = 0;
    std::vector<pid_t> m_children;

    static CProcessResources Now();
};
