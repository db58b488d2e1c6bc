// Parsing status texts of growing length, in the shapes that used to cost the
// square of it: pieces without a colon, and keys spanning many semicolons.

#include "engine/StatusMap.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
void Parse(benchmark::State& state, const std::wstring& text)
{
    for (auto _ : state)
    {
        CStatusMap map;
        benchmark::DoNotOptimize(map.Parse(text));
    }
    state.SetComplexityN(state.range(0));
}

void SemicolonsOnly(benchmark::State& state)
{
    Parse(state, std::wstring(std::size_t(state.range(0)), L';'));
}
BENCHMARK(SemicolonsOnly)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();

void SemicolonsThenColon(benchmark::State& state)
{
    Parse(state, std::wstring(std::size_t(state.range(0)), L';') + L":");
}
BENCHMARK(SemicolonsThenColon)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();

void WellFormedPairs(benchmark::State& state)
{
    std::wstring text;
    while (text.size() < std::size_t(state.range(0)))
        text += L"MDL:SK-1600;VER:2.10;STATUS:01088000000A;";
    Parse(state, text);
}
BENCHMARK(WellFormedPairs)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();
} // namespace
