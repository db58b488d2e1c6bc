// Process start to the first paint of the window (offscreen), the installer's
// wizard beside a minimal Qt program with a dialog of as many widgets.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace
{
void RunToFirstPaint(benchmark::State& state, const char* program)
{
    // An empty Wine prefix: no device list is read from the user's own.
    const std::filesystem::path prefix = std::filesystem::temp_directory_path() / "corvane-bench-prefix";
    std::filesystem::create_directories(prefix);
    setenv("WINEPREFIX", prefix.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    for (auto _ : state)
    {
        pid_t pid = -1;
        char* argv[] = {const_cast<char*>(program), nullptr};
        if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0)
        {
            state.SkipWithError("cannot start the program");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        {
            state.SkipWithError("the program did not reach its first paint");
            return;
        }
    }
}

void WizardFirstPaint(benchmark::State& state)
{
    RunToFirstPaint(state, CORVANE_WIZARD_FIRST_PAINT);
}

void PlainDialogFirstPaint(benchmark::State& state)
{
    RunToFirstPaint(state, CORVANE_PLAIN_DIALOG_FIRST_PAINT);
}
} // namespace

BENCHMARK(PlainDialogFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(WizardFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK_MAIN();
