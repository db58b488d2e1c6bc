// corvane-cli installing into N emulated printers with --jobs N, for N = 1,
// 4 and 16: with the printers handled side by side, N printers should take
// about as long as one (the 4 s pause and the 5 s polls dominate).
#include "tests/support/LoopbackPorts.h"
#include "tests/support/PrinterEmulatorProcess.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// Passed to posix_spawn so the CLI starts with the benchmark's own environment.
extern char** environ;

namespace
{
// Each printer count gets its own third octet, so the 1, 4 and 16 runs never share addresses, and
// index + 1 keeps the last octet off 0: count 4, index 0 gives 127.71.4.1.
std::string PrinterAddress(int count, int index)
{
    return "127.71." + std::to_string(count) + "." + std::to_string(index + 1);
}

// The CLI's exit status, or -1 when it could not be started.
int RunCli(const std::vector<std::string>& arguments)
{
    // argv points into the strings held by all, so all must stay unchanged and alive until
    // posix_spawn returns.
    std::vector<std::string> all = {CLI_PROGRAM};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only stdout goes to /dev/null, keeping the CLI's output out of the benchmark report; stderr
    // still reaches the terminal.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return -1;
    int status = 0;
    // Blocks until the CLI ends; a CLI killed by a signal yields -1, as a failed start does.
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_InstallIntoPrinters(benchmark::State& state)
{
    // The same count sets both the number of emulators and the --jobs value.
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        // Starting the emulators stays outside the measurement; returning early on a skip destroys
        // the emulators already started along with the vector.
        state.PauseTiming();
        std::vector<std::unique_ptr<CPrinterEmulatorProcess>> printers;
        std::vector<std::string> arguments = {"install", "--jobs", std::to_string(count)};
        for (int i = 0; i < count; ++i)
        {
            const std::string address = PrinterAddress(count, i);
            std::string why;
            if (!CLoopbackPorts::CanBindPrivileged(address, why))
                return state.SkipWithError(why.c_str());
            printers.push_back(
                std::make_unique<CPrinterEmulatorProcess>(address, std::vector<std::string>{"--install-ms", "200"}));
            if (!printers.back()->Start())
                return state.SkipWithError(printers.back()->Error().c_str());
            arguments.push_back(address);
        }
        state.ResumeTiming();

        // With UseManualTime only this span is reported: from spawning the CLI until it exits.
        const auto start = std::chrono::steady_clock::now();
        const int exitCode = RunCli(arguments);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (exitCode != 0)
            return state.SkipWithError(("corvane-cli ended with status " + std::to_string(exitCode)).c_str());
    }
    state.counters["printers"] = count;
}
// One iteration per printer count, since a single run already takes seconds.
BENCHMARK(BM_InstallIntoPrinters)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
} // namespace

BENCHMARK_MAIN();
