// Loading the shipped firmware (unscramble, check sum, header) beside a plain
// copy of the same bytes.
#include "bench/support/SideBySide.h"
#include "engine/PufImage.h"
#include "identity/ProgramModule.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr unsigned FIRMWARE_ID = 220;
// Load / copy of the same bytes.
constexpr double LOAD_RATIO_AIM = 1.5;

/*
 * The shipped firmware and key in a module of the benchmark's own, the
 * firmware copied to the heap: the program reads the resource once, and a
 * load hands the resource's pages of the program file back afterwards, so
 * here every iteration would read them from the file again.
 */
class CHeapFirmware
{
public:
    CHeapFirmware()
    {
        if (const auto resource = ProgramModule().FindResource(FIRMWARE_ID, L"FIRMWARE"))
            m_bytes.assign(resource->begin(), resource->end());
        m_binaries.push_back({L"FIRMWARE", FIRMWARE_ID, m_bytes});
        m_module = CResourceModule({}, m_binaries, ProgramModule().ImageKey());
        m_previous = CResourceModule::SetCurrent(&m_module);
    }
    ~CHeapFirmware() { CResourceModule::SetCurrent(m_previous); }
    CHeapFirmware(const CHeapFirmware&) = delete;
    CHeapFirmware& operator=(const CHeapFirmware&) = delete;

    std::span<const std::uint8_t> Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::vector<CResourceModule::BinaryEntry> m_binaries;
    CResourceModule m_module;
    const CResourceModule* m_previous = nullptr;
};

bool LoadOnce()
{
    CPufImage image;
    int modelId = 0;
    int version = 0;
    const bool loaded = image.Load(FIRMWARE_ID, L"FIRMWARE") && image.GetHeaderInfo(modelId, version);
    benchmark::DoNotOptimize(image.GetData());
    benchmark::ClobberMemory();
    return loaded;
}

void CopyOnce(std::span<const std::uint8_t> resource)
{
    auto copy = std::make_unique_for_overwrite<std::uint8_t[]>(resource.size());
    std::memcpy(copy.get(), resource.data(), resource.size());
    benchmark::DoNotOptimize(copy.get());
    benchmark::ClobberMemory();
}

void LoadShippedFirmware(benchmark::State& state)
{
    const CHeapFirmware firmware;
    for (auto _ : state)
    {
        if (!LoadOnce())
        {
            state.SkipWithError("the shipped firmware does not load");
            break;
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(firmware.Bytes().size()));
}

void CopyShippedFirmware(benchmark::State& state)
{
    const CHeapFirmware firmware;
    for (auto _ : state)
        CopyOnce(firmware.Bytes());
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(firmware.Bytes().size()));
}

double Microseconds(const auto& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void LoadBesideCopy(benchmark::State& state)
{
    const CHeapFirmware firmware;
    if (!LoadOnce())
    {
        state.SkipWithError("the shipped firmware does not load");
        return;
    }
    CSideBySide pairs("copy", "load");
    for (auto _ : state)
    {
        double load = 0;
        if (pairs.SubjectFirst())
            load = Microseconds(LoadOnce);
        const double copy = Microseconds([&] { CopyOnce(firmware.Bytes()); });
        if (!pairs.SubjectFirst())
            load = Microseconds(LoadOnce);
        pairs.Add(copy, load);
        state.SetIterationTime((copy + load) / 1e6);
    }
    pairs.ReportRatio(state, "us", LOAD_RATIO_AIM);
}
} // namespace

BENCHMARK(LoadShippedFirmware)->Unit(benchmark::kMicrosecond);
BENCHMARK(CopyShippedFirmware)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadBesideCopy)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK_MAIN();
