// Loading the shipped firmware beside a plain copy of the same bytes.

#include "engine/PufImage.h"
#include "ui/resources/ProgramModule.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace
{
constexpr unsigned FIRMWARE_ID = 220;

void LoadShippedFirmware(benchmark::State& state)
{
    CResourceModule::SetCurrent(&ProgramModule());
    const auto resource = ProgramModule().FindResource(FIRMWARE_ID, L"FIRMWARE");
    for (auto _ : state)
    {
        CPufImage image;
        if (!image.Load(FIRMWARE_ID, L"FIRMWARE"))
        {
            state.SkipWithError("the shipped firmware does not load");
            break;
        }
        benchmark::DoNotOptimize(image.GetData());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(resource ? resource->size() : 0));
}

void CopyShippedFirmware(benchmark::State& state)
{
    const auto resource = ProgramModule().FindResource(FIRMWARE_ID, L"FIRMWARE");
    const std::size_t size = resource ? resource->size() : 0;
    for (auto _ : state)
    {
        auto copy = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        std::memcpy(copy.get(), resource->data(), size);
        benchmark::DoNotOptimize(copy.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(size));
}
} // namespace

BENCHMARK(LoadShippedFirmware)->Unit(benchmark::kMicrosecond);
BENCHMARK(CopyShippedFirmware)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
