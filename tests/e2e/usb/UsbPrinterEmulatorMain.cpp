// The printer emulator on a USB bus instead of a loopback address: one
// SKYLARK printer on a umockdev bus. It takes the emulator's options (the
// address is accepted and unused; the kind is always USB). Once the bus
// exists it notes usb_bus {root} in the transcript and prints "ready"; a
// program started with umockdev's preload library and UMOCKDEV_DIR=<root>
// finds the printer through libusb. Ends on SIGTERM or SIGINT.
#include "tests/platform/usb/UmockdevUsbCarrier.h"
#include "tests/ports/usb/SimulatedUsbPrinter.h"
#include "tools/emulator/EmulatorOptions.h"
#include "tools/emulator/SimulatedPrinter.h"
#include "tools/emulator/SteadyPrinterClock.h"
#include "tools/emulator/Transcript.h"
#include "tools/emulator/TranscriptEvents.h"

#include <glib-unix.h>
#include <glib.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
gboolean Quit(void* loop)
{
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_REMOVE;
}
}

int main(int argc, char** argv)
{
    std::string error;
    auto options = CEmulatorOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options)
    {
        std::fprintf(stderr, "usb_printer_emulator: %s\n", error.c_str());
        return 2;
    }
    options->m_settings.m_kind = EConnectionKind::USB;

    CTranscript transcript;
    if (!options->m_transcriptPath.empty() && !transcript.AttachFile(options->m_transcriptPath))
    {
        std::fprintf(stderr, "usb_printer_emulator: cannot write %s\n", options->m_transcriptPath.c_str());
        return 2;
    }
    CSteadyPrinterClock clock;
    CSimulatedPrinter printer(options->m_settings, clock, transcript);
    CSimulatedUsbPrinter peer(printer);
    CUmockdevUsbCarrier bus(peer);
    if (!bus.Error().empty())
    {
        std::fprintf(stderr, "usb_printer_emulator: %s\n", bus.Error().c_str());
        return 1;
    }
    printer.Note(TranscriptEvent::USB_BUS, {{"root", bus.Root()}});

    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_unix_signal_add(SIGTERM, Quit, loop);
    g_unix_signal_add(SIGINT, Quit, loop);
    std::puts("ready");
    std::fflush(stdout);
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
    printer.Note(TranscriptEvent::PRINTER_STOPPED);
    return 0;
}
