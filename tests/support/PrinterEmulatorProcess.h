#pragma once

#include "tools/emulator/TranscriptEntry.h"

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Runs corvane-printer-emulator as a real peer for a test: one printer on one
// loopback address, ended by its PID when the fixture goes.
//
//   std::string why;
//   if (!CLoopbackPorts::CanBindPrivileged("127.20.0.7", why))
//       GTEST_SKIP() << why;
//   CPrinterEmulatorProcess printer("127.20.0.7", {"--kind", "Ethernet1", "--install-ms", "200"});
//   ASSERT_TRUE(printer.Start()) << printer.Error();
//   ... drive the installer's port against 127.20.0.7 ...
//   const auto done = printer.WaitForEvent(TranscriptEvent::INSTALL_FINISHED);
//   ASSERT_TRUE(done) << printer.TranscriptText();
//   EXPECT_EQ(done->Get("version"), "3.00");
//
// Options are the emulator's own (corvane-printer-emulator --help); the fixture
// adds --address and --transcript. Give every test an address of its own: the
// printer ports (161, 515, 9100, 9101) are fixed. The events' names are
// declared in tools/emulator/TranscriptEvents.h; the printer's fields are
// listed in tools/emulator/SimulatedPrinter.h, the transport events' here:
//   connection_accepted {connection, port}    connection_closed {connection, port, reason, bytes}
//   connection_muted {connection}             port_refused {port}
//   lpd_receive_job {connection, stream, queue}
//   lpd_subcommand {connection, code, count, name}
//   lpd_ack {connection, step, reply}         lpd_error {connection, reason}
//   lpd_control_file {connection, length}     printer_stopped
//   lpd_abort_job {connection, stream}
class CPrinterEmulatorProcess
{
public:
    static constexpr std::chrono::milliseconds READY_TIMEOUT{5000};
    static constexpr std::chrono::milliseconds STOP_TIMEOUT{2000};
    static constexpr std::chrono::milliseconds EVENT_TIMEOUT{3000};
    static constexpr std::chrono::milliseconds EVENT_POLL_INTERVAL{10};
    static constexpr std::chrono::microseconds NEXT_EVENT_POLL_INTERVAL{200};

    using Match = std::function<bool(const CTranscriptEntry&)>;

    // executable: another program taking the emulator's options and printing
    // "ready" the same way (the USB form in tests/e2e/usb).
    CPrinterEmulatorProcess(std::string address, std::vector<std::string> options = {},
                            std::string executable = ExecutablePath());
    // Stops the emulator if it runs.
    ~CPrinterEmulatorProcess();
    CPrinterEmulatorProcess(const CPrinterEmulatorProcess&) = delete;
    CPrinterEmulatorProcess& operator=(const CPrinterEmulatorProcess&) = delete;

    // Starts it and waits (at most READY_TIMEOUT) for its "ready" line.
    // False, with Error() saying why, when it did not come up.
    bool Start();
    // SIGTERM, at most STOP_TIMEOUT to end, then SIGKILL. True when it ended
    // by itself with status 0.
    bool Stop();

    const std::string& Address() const { return m_address; }
    pid_t Pid() const { return m_pid; }
    // What went wrong in Start(), with the emulator's own error output.
    const std::string& Error() const { return m_error; }

    // The transcript as written so far: parsed, or as text for a failure message.
    std::vector<CTranscriptEntry> Transcript() const;
    std::string TranscriptText() const;
    // The events of one kind so far.
    std::vector<CTranscriptEntry> Events(std::string_view event) const;
    // Waits (bounded) for the first event of that kind that match accepts.
    std::optional<CTranscriptEntry> WaitForEvent(std::string_view event, const Match& match = {},
                                                 std::chrono::milliseconds timeout = EVENT_TIMEOUT) const;
    // Waits (bounded) for the next event of that kind that match accepts,
    // after those that earlier calls took; it reads only what the transcript
    // gained since, for a caller that waits thousands of times (a benchmark).
    std::optional<CTranscriptEntry> WaitForNextEvent(std::string_view event, const Match& match = {},
                                                     std::chrono::milliseconds timeout = EVENT_TIMEOUT);
    // Waits (bounded) until done, shown the whole transcript so far, accepts it.
    bool WaitUntil(const std::function<bool(const std::vector<CTranscriptEntry>&)>& done,
                   std::chrono::milliseconds timeout = EVENT_TIMEOUT) const;

    // The emulator built alongside the tests.
    static std::string ExecutablePath();

private:
    std::string ReadFile(const std::string& path) const;

    std::string m_address;
    std::vector<std::string> m_options;
    std::string m_executable;
    std::string m_directory;
    std::string m_transcriptPath;
    std::string m_stderrPath;
    std::string m_error;
    pid_t m_pid = -1;
    // How far WaitForNextEvent has read, and a line it found unfinished.
    std::uint64_t m_nextEventOffset = 0;
    std::string m_unfinishedLine;
};
