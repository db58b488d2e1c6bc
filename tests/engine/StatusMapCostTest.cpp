// The memory a status text costs to parse, counted by a replaced global
// operator new: it must grow with the text's length, not with its square.
// A program of its own, so that no other test runs with the counter.

#include "engine/StatusMap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

namespace
{
thread_local bool t_counting = false;
thread_local std::size_t t_allocatedBytes = 0;

// Bytes allocated by the calling thread while f runs, freed or not.
template <typename F> std::size_t AllocatedBytes(F f)
{
    t_allocatedBytes = 0;
    t_counting = true;
    f();
    t_counting = false;
    return t_allocatedBytes;
}
} // namespace

void* operator new(std::size_t size)
{
    if (t_counting)
        t_allocatedBytes += size;
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

TEST(StatusMapCost, MemoryGrowsLinearlyWithTheText)
{
    constexpr std::size_t N = 16384;
    const auto repeat = [](std::wstring_view piece, std::size_t count)
    {
        std::wstring text;
        for (std::size_t i = 0; i < count; ++i)
            text += piece;
        return text;
    };
    const struct
    {
        const char* shape;
        std::wstring text;
    } cases[] = {
        {"semicolons only", std::wstring(N, L';')},
        {"semicolons, then one colon", std::wstring(N, L';') + L":"},
        {"pieces, then one colon", repeat(L"ab;", N / 3) + L":v"},
        {"one colon in each run", repeat(repeat(L"x;", 64) + L"k:v;", N / 132)},
        {"well-formed pairs", repeat(L"MDL:SK-1600;", N / 12)},
        {"distinct keys",
         []
         {
             std::wstring text;
             for (std::size_t i = 0; text.size() < N; ++i)
                 text += L"K" + std::to_wstring(i) + L":" + std::to_wstring(i) + L";";
             return text;
         }()},
    };
    for (const auto& c : cases)
    {
        CStatusMap map;
        const std::size_t bytes = AllocatedBytes([&] { map.Parse(c.text); });
        EXPECT_LE(bytes, 512 * c.text.size() + 4096)
            << c.shape << ": " << bytes << " bytes for " << c.text.size() << " characters";
    }
}
