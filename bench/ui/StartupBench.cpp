// Process start to the first paint of the window (offscreen), and the peak
// memory of the process by then: the installer's wizard beside a minimal Qt
// program with a dialog of as many widgets, started in turns.
#include "bench/support/SideBySide.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>

extern char** environ;

namespace
{
// Process start to first paint: wizard / plain dialog.
constexpr double STARTUP_RATIO_AIM = 1.2;
// Peak memory beyond the plain dialog's, in MB: three images' worth.
constexpr double EXTRA_MEMORY_AIM_MB = 4;
constexpr int PAIRS = 15;

struct Run
{
    double milliseconds;
    double peakMegabytes;
};

std::optional<Run> RunToFirstPaint(const char* program)
{
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    char* argv[] = {const_cast<char*>(program), nullptr};
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0)
        return std::nullopt;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    return Run{elapsed.count(), static_cast<double>(usage.ru_maxrss) / 1024};
}

void WizardBesidePlainDialog(benchmark::State& state)
{
    // An empty Wine prefix: no device list is read from the user's own.
    const std::filesystem::path prefix = std::filesystem::temp_directory_path() / "corvane-bench-prefix";
    std::filesystem::create_directories(prefix);
    setenv("WINEPREFIX", prefix.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

    CSideBySide time("plain", "wizard");
    CSideBySide memory("plain", "wizard");
    for (auto _ : state)
    {
        std::optional<Run> plain;
        std::optional<Run> wizard;
        if (time.SubjectFirst())
            wizard = RunToFirstPaint(CORVANE_WIZARD_FIRST_PAINT);
        plain = RunToFirstPaint(CORVANE_PLAIN_DIALOG_FIRST_PAINT);
        if (!time.SubjectFirst())
            wizard = RunToFirstPaint(CORVANE_WIZARD_FIRST_PAINT);
        if (!plain || !wizard)
        {
            state.SkipWithError("a program did not reach its first paint");
            return;
        }
        time.Add(plain->milliseconds, wizard->milliseconds);
        memory.Add(plain->peakMegabytes, wizard->peakMegabytes);
        state.SetIterationTime((plain->milliseconds + wizard->milliseconds) / 1000);
    }
    time.ReportRatio(state, "ms", STARTUP_RATIO_AIM);
    memory.ReportExtra(state, "MB", EXTRA_MEMORY_AIM_MB);
}
} // namespace

BENCHMARK(WizardBesidePlainDialog)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(PAIRS);
BENCHMARK_MAIN();
