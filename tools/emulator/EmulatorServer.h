#pragma once

#include "tools/emulator/ClientConnection.h"
#include "tools/emulator/EmulatorOptions.h"
#include "tools/emulator/SimulatedPrinter.h"
#include "tools/emulator/SnmpStatusAgent.h"

#include <csignal>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The emulator's single-threaded event loop: the TCP listeners of one
// address, their client connections, and the SNMP agent's sockets, all
// served by one ppoll().
class CEmulatorServer
{
public:
    static constexpr std::uint16_t LPD_PORT = 515;
    static constexpr std::uint16_t RAW_DATA_PORT = 9100;
    static constexpr std::uint16_t RAW_COMMAND_PORT = 9101;
    static constexpr int LISTEN_BACKLOG = 16;
    // The longest a poll waits, so that a stop request is never held up long.
    static constexpr int MAX_POLL_WAIT_MS = 1000;

    CEmulatorServer(const CEmulatorOptions& options, CSimulatedPrinter& printer, CSnmpStatusAgent& agent);
    ~CEmulatorServer();
    CEmulatorServer(const CEmulatorServer&) = delete;
    CEmulatorServer& operator=(const CEmulatorServer&) = delete;

    // Listens on every TCP port the faults do not refuse.
    bool Listen(std::string& error);
    // Serves until stop becomes non-zero; signals are delivered only inside
    // the poll, with waitMask as the signal mask there.
    void Run(const volatile std::sig_atomic_t& stop, const sigset_t& waitMask);

private:
    struct Listener
    {
        int m_fd;
        std::uint16_t m_port;
        EPrinterChannel m_channel;
    };

    bool IsRefused(std::uint16_t port) const;
    void Accept(const Listener& listener);
    int PollTimeoutMs() const;

    const CEmulatorOptions& m_options;
    CSimulatedPrinter& m_printer;
    CSnmpStatusAgent& m_agent;
    std::vector<Listener> m_listeners;
    std::vector<std::unique_ptr<CClientConnection>> m_connections;
    int m_connectionCount = 0;
    int m_lpdJobCount = 0;
    // A fault that acts on one connection only has acted.
    bool m_onceFaultSpent = false;
};
