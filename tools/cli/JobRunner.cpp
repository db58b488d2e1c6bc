/*
 * Workers pull indices from a shared atomic counter, so each is taken once; the jthreads join as
 * the pool leaves scope.
 */
#include "tools/cli/JobRunner.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

void CJobRunner::Run(std::size_t count, unsigned workers, const std::function<void(std::size_t)>& job)
{
    std::atomic<std::size_t> next{0};
    const auto work = [&]
    {
        for (std::size_t index = next++; index < count; index = next++)
            job(index);
    };
    // workers 0 counts as 1; count 3 with workers 8 starts three threads; count 0 or 1 runs
    // inline.
    const std::size_t threads = std::min<std::size_t>(std::max(workers, 1u), count);
    if (threads <= 1)
        return work();
    std::vector<std::jthread> pool;
    pool.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i)
        pool.emplace_back(work);
}
