#pragma once

#include "tools/emulator/EmulatorOptions.h"
#include "tools/emulator/LpdReceiver.h"
#include "tools/emulator/SimulatedPrinter.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One accepted TCP connection to the printer (515, 9100 or 9101): reads what
// arrives, hands it to the printer as a stream, answers LPD, applies the
// transport faults, and closes itself after the idle time-out.
class CClientConnection : private CLpdReceiver::CListener
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t READ_SIZE = 256 * 1024;

    // lpdJob: the number of this LPD connection (1 = first), for the nack fault.
    // onceFaultSpent: shared by the server's connections, set once a fault
    // that acts once (reset, stall) has acted.
    CClientConnection(int fd, std::uint16_t port, EPrinterChannel channel, int number, int lpdJob,
                      CSimulatedPrinter& printer, const CEmulatorOptions& options, bool& onceFaultSpent);
    ~CClientConnection() override;
    CClientConnection(const CClientConnection&) = delete;
    CClientConnection& operator=(const CClientConnection&) = delete;

    int Fd() const { return m_fd; }
    short PollEvents() const;
    // The idle time-out, or earlier the moment a throttled read may go on.
    Clock::time_point Deadline() const;
    bool Closed() const { return m_fd < 0; }

    void OnReadable();
    void OnWritable();
    void OnDeadline();

private:
    // How much the next read may take: the rate and a fault waiting at a byte count limit it.
    std::size_t ReadAllowance(Clock::time_point now);
    // Whether a fault that acts once, at byte count at, is due once bytes have arrived.
    bool OnceFaultReached(std::int64_t at, std::uint64_t bytes) const;
    void Receive(const std::uint8_t* data, std::size_t size);
    void Flush();
    void Close(std::string_view reason, bool complete);

    void OnReceiveJob(std::string_view queue) override;
    void OnSubcommand(std::uint8_t code, std::uint64_t count, std::string_view name) override;
    void OnDataFile(const std::vector<std::uint8_t>& data) override;
    void OnControlFile(const std::vector<std::uint8_t>& data) override;
    void OnAcknowledge(int step, std::uint8_t reply) override;
    void OnProtocolError(std::string_view reason) override;
    void OnAbortJob() override;

    int m_fd;
    std::uint16_t m_port;
    EPrinterChannel m_channel;
    int m_number;
    CSimulatedPrinter& m_printer;
    const CEmulatorOptions& m_options;
    std::unique_ptr<CLpdReceiver> m_lpd;
    std::optional<CSimulatedPrinter::StreamId> m_stream;
    std::uint64_t m_received = 0;
    std::vector<std::uint8_t> m_readBuffer;
    std::string m_pendingOutput;
    bool m_closeWhenFlushed = false;
    Clock::time_point m_deadline;
    bool& m_onceFaultSpent;
    bool m_stalled = false;
    std::optional<Clock::time_point> m_firstRead;
    std::optional<Clock::time_point> m_resumeAt;
};
