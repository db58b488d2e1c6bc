#pragma once

#include <cstddef>
#include <functional>

// Runs count jobs on at most workers threads at once, each job exactly once,
// and returns when all have ended.
class CJobRunner
{
public:
    static void Run(std::size_t count, unsigned workers, const std::function<void(std::size_t)>& job);
};
