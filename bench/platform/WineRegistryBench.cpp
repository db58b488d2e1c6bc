// Reading registry values whose size grows with the argument: a binary value
// continued over many lines, and a string naming many variables.

#include "platform/wine/WineRegistry.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// A prefix of its own in the temporary directory, holding system.reg only.
class CBenchPrefix
{
public:
    explicit CBenchPrefix(const std::string& body)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvane-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_root = pattern;
        std::ofstream(m_root / "system.reg", std::ios::binary) << "WINE REGISTRY Version 2\n#arch=win32\n\n" << body;
    }
    ~CBenchPrefix()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    CWineRegistry Registry() const { return CWineRegistry(CWinePrefix(m_root)); }

private:
    std::filesystem::path m_root;
};

// The first line is long and names hex data only at its end; each further
// line continues it.
void ContinuedBinaryValue(benchmark::State& state)
{
    const auto lines = static_cast<std::size_t>(state.range(0));
    std::string body = "[Software\\\\Veltris] 1\n\"" + std::string(lines, 'n') + "\"=hex:41,00,\\\n";
    for (std::size_t i = 0; i < lines; ++i)
        body += "  42,00,\\\n";
    body += "  00,00\n";
    const CBenchPrefix prefix(body);
    const CWineRegistry registry = prefix.Registry();
    const std::wstring name(lines, L'n');
    std::wstring buffer(lines + 2, L'\0');
    for (auto _ : state)
        benchmark::DoNotOptimize(
            registry.GetStringValue(CWineRegistry::Root::LOCAL_MACHINE, L"Software\\Veltris", name, std::span(buffer)));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(ContinuedBinaryValue)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();

// A value naming each of n variables once; every variable is set.
void ExpandManyVariables(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    std::string body = "[System\\\\ControlSet001\\\\Control\\\\Session Manager\\\\Environment] 1\n";
    std::string value;
    for (int i = 0; i < count; ++i)
    {
        body += "\"V" + std::to_string(i) + "\"=\"\"\n";
        value += "%V" + std::to_string(i) + "%";
    }
    body += "\n[Software\\\\Veltris] 1\n\"Many\"=str(2):\"" + value + "\"\n";
    const CBenchPrefix prefix(body);
    const CWineRegistry registry = prefix.Registry();
    std::array<wchar_t, 260> buffer{};
    for (auto _ : state)
        benchmark::DoNotOptimize(
            registry.GetStringValue(CWineRegistry::Root::LOCAL_MACHINE, L"Software\\Veltris", L"Many", buffer));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(ExpandManyVariables)->RangeMultiplier(4)->Range(16, 1024)->Complexity();
} // namespace

BENCHMARK_MAIN();
