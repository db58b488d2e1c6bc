/*
 * Parses the options and answers --help and --list-events at once. Then it sets up the transcript,
 * printer, SNMP agent and server, prints ready once every socket is bound, and runs the server
 * until a stop signal sets the flag. Exit status 2 means bad options or an unwritable transcript,
 * and 1 means a failed start.
 */
#include "tools/emulator/EmulatorOptions.h"
#include "tools/emulator/EmulatorServer.h"
#include "tools/emulator/SimulatedPrinter.h"
#include "tools/emulator/SnmpStatusAgent.h"
#include "tools/emulator/SteadyPrinterClock.h"
#include "tools/emulator/Transcript.h"
#include "tools/emulator/TranscriptEvents.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// The signal handler writes this flag and the server loop reads it; a volatile sig_atomic_t is the
// type a handler may store to.
volatile std::sig_atomic_t s_stopRequested = 0;

void RequestStop(int)
{
    s_stopRequested = 1;
}
}

int main(int argc, char** argv)
{
    std::string error;
    // argv[0] is left out of the parsed arguments.
    const auto options = CEmulatorOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options)
    {
        std::fprintf(stderr, "corvane-printer-emulator: %s\n(--help lists the options)\n", error.c_str());
        return 2;
    }
    if (options->m_help)
    {
        std::fputs(CEmulatorOptions::UsageText().c_str(), stdout);
        return 0;
    }
    if (options->m_listEvents)
    {
        for (const char* event : TranscriptEvent::ALL)
            std::puts(event);
        return 0;
    }

    /*
     * SIGTERM and SIGINT stay blocked except inside the poll, so a stop
     * request can never slip in between checking the flag and waiting.
     */
    sigset_t stopSignals;
    sigset_t waitMask;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // The mask in force before blocking is kept in waitMask and handed to the server for its wait.
    sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
    // The flags stay zero, so SA_RESTART is not set and a call interrupted by the handler is not
    // restarted.
    struct sigaction action{};
    action.sa_handler = RequestStop;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // A client that hangs up while being answered must make that send fail, not end the emulator.
    std::signal(SIGPIPE, SIG_IGN);

    CTranscript transcript;
    if (!options->m_transcriptPath.empty() && !transcript.AttachFile(options->m_transcriptPath))
    {
        std::fprintf(stderr, "corvane-printer-emulator: cannot write %s\n", options->m_transcriptPath.c_str());
        return 2;
    }
    CSteadyPrinterClock clock;
    CSimulatedPrinter printer(options->m_settings, clock, transcript);
    CSnmpStatusAgent agent(printer);
    CEmulatorServer server(*options, printer, agent);
    if (!agent.Start(options->m_address, error) || !server.Listen(error))
    {
        std::fprintf(stderr, "corvane-printer-emulator: %s\n", error.c_str());
        return 1;
    }

    // The flush lets a script reading through a pipe see ready at once, not when the buffer fills.
    std::puts("ready");
    std::fflush(stdout);
    server.Run(s_stopRequested, waitMask);
    printer.Note(TranscriptEvent::PRINTER_STOPPED);
    return 0;
}
