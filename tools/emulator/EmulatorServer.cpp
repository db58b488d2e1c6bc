/*
 * Runs the emulator's TCP side and its SNMP agent in one thread around ppoll(). Listen() opens one
 * listening socket for each printer port the faults leave open. Run() rebuilds the descriptor list
 * on every round in a fixed order: listeners, then connections, then the agent's sockets. It waits
 * until the nearest connection deadline or printer change, then hands out readiness by position in
 * that list. Accept() appends new connections, numbering every connection and each LPD one as a
 * job, and closed connections are dropped at the end of each round.
 */
#include "tools/emulator/EmulatorServer.h"

#include "tools/emulator/ListenError.h"
#include "tools/emulator/TranscriptEvents.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

CEmulatorServer::CEmulatorServer(const CEmulatorOptions& options, CSimulatedPrinter& printer, CSnmpStatusAgent& agent)
    : m_options(options), m_printer(printer), m_agent(agent)
{
}

CEmulatorServer::~CEmulatorServer()
{
    m_connections.clear();
    // Listeners kept from a Listen() that failed part way are closed here as well.
    for (const Listener& listener : m_listeners)
        close(listener.m_fd);
}

bool CEmulatorServer::IsRefused(std::uint16_t port) const
{
    const CPrinterFaults& faults = m_options.m_settings.m_faults;
    // A port is refused when every connection is refused or when the port appears in the per-port
    // list; a port listed twice is refused just the same.
    return faults.m_refuseConnections ||
           std::find(faults.m_refusedTcpPorts.begin(), faults.m_refusedTcpPorts.end(), port) !=
               faults.m_refusedTcpPorts.end();
}

bool CEmulatorServer::Listen(std::string& error)
{
    const Listener wanted[] = {
        {-1, LPD_PORT, EPrinterChannel::LPD},
        {-1, RAW_DATA_PORT, EPrinterChannel::RAW_DATA},
        {-1, RAW_COMMAND_PORT, EPrinterChannel::RAW_COMMAND},
    };
    // Taken by value so the copy can carry its new descriptor into m_listeners; a refused port
    // leaves no entry, so Listen() can succeed with fewer than three listeners, or none.
    for (Listener listener : wanted)
    {
        // A refused port has nobody listening, so the system refuses for us.
        if (IsRefused(listener.m_port))
        {
            m_printer.Note(TranscriptEvent::PORT_REFUSED, {{"port", listener.m_port}});
            continue;
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(listener.m_port);
        inet_pton(AF_INET, m_options.m_address.c_str(), &address.sin_addr);

        listener.m_fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const int on = 1;
        if (listener.m_fd < 0 || setsockopt(listener.m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
            bind(listener.m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener.m_fd, LISTEN_BACKLOG) != 0)
        {
            // errno still holds the failing call's code here, read before close() can change it;
            // listeners opened earlier in the loop stay in m_listeners.
            error = CListenError::Describe(m_options.m_address, listener.m_port, "tcp", errno);
            if (listener.m_fd >= 0)
                close(listener.m_fd);
            return false;
        }
        m_listeners.push_back(listener);
    }
    return true;
}

void CEmulatorServer::Accept(const Listener& listener)
{
    while (true)
    {
        // The listener is non-blocking, so the loop takes every pending connection and stops at
        // the first failure, normally when none is left.
        const int fd = accept4(listener.m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        // Only LPD connections get a job number, counted from 1 over the server's life; others get
        // 0. Example: a raw, an LPD and an LPD connection get connection numbers 1, 2, 3 and job
        // numbers 0, 1, 2.
        const int lpdJob = listener.m_channel == EPrinterChannel::LPD ? ++m_lpdJobCount : 0;
        m_connections.push_back(std::make_unique<CClientConnection>(
            fd, listener.m_port, listener.m_channel, ++m_connectionCount, lpdJob, m_printer, m_options,
            m_onceFaultSpent));
    }
}

int CEmulatorServer::PollTimeoutMs() const
{
    using namespace std::chrono;
    const auto now = steady_clock::now();
    auto next = now + milliseconds(MAX_POLL_WAIT_MS);
    for (const auto& connection : m_connections)
        next = std::min(next, connection->Deadline());
    if (const auto change = m_printer.NextChange())
        next = std::min(next, *change);
    // Adding 1 ms makes up for duration_cast truncating: a deadline 2.7 ms away gives 2, then a 3
    // ms wait, so the poll does not wake just before it; a deadline more than 1 ms past gives 0.
    const auto wait = duration_cast<milliseconds>(next - now).count();
    return static_cast<int>(std::max<long long>(0, wait + 1));
}

void CEmulatorServer::Run(const volatile std::sig_atomic_t& stop, const sigset_t& waitMask)
{
    std::vector<pollfd> descriptors;
    while (!stop)
    {
        descriptors.clear();
        for (const Listener& listener : m_listeners)
            descriptors.push_back({listener.m_fd, POLLIN, 0});
        for (const auto& connection : m_connections)
            descriptors.push_back({connection->Fd(), connection->PollEvents(), 0});
        int timeoutMs = PollTimeoutMs();
        const std::size_t agentFirst = descriptors.size();
        // The agent may lower timeoutMs and appends its descriptors after the connections;
        // agentFirst marks where they begin.
        const std::size_t agentCount = m_agent.AddPollDescriptors(descriptors, timeoutMs);

        // Example: 1001 ms becomes 1 s and 1,000,000 ns.
        const timespec timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
        // Signals outside waitMask can be delivered only during this call, so a stop request
        // either interrupts it with EINTR or is seen by the loop test.
        const int ready = ppoll(descriptors.data(), descriptors.size(), &timeout, &waitMask);
        // EINTR falls through so that, with stop still zero, the round's work below still runs;
        // any other failure ends Run().
        if (ready < 0 && errno != EINTR)
            break;
        if (stop)
            break;

        // The printer and the agent are brought up to date on every round, whether or not any
        // descriptor became ready.
        m_printer.Update();
        m_agent.Process(descriptors.data() + agentFirst, agentCount);
        // Listeners sit at the front of descriptors, so index i matches m_listeners[i].
        for (std::size_t i = 0; i < m_listeners.size(); ++i)
            if (descriptors[i].revents & POLLIN)
                Accept(m_listeners[i]);

        /*
         * Connections accepted just now sit past the polled range and wait
         * for the next round.
         */
        const auto now = CClientConnection::Clock::now();
        // agentFirst minus the listener count is the number of connections polled, before Accept()
        // appended any.
        for (std::size_t i = 0; i < agentFirst - m_listeners.size(); ++i)
        {
            CClientConnection& connection = *m_connections[i];
            const short revents = descriptors[m_listeners.size() + i].revents;
            if (revents & (POLLIN | POLLHUP | POLLERR))
                connection.OnReadable();
            // Later steps are skipped once a handler has closed the connection; deadlines are
            // checked even when nothing became ready.
            if (!connection.Closed() && (revents & POLLOUT))
                connection.OnWritable();
            if (!connection.Closed() && now >= connection.Deadline())
                connection.OnDeadline();
        }
        // Closed connections are removed only after the loop, so indices into descriptors stay
        // aligned while it runs.
        std::erase_if(m_connections, [](const auto& connection) { return connection->Closed(); });
    }
}
