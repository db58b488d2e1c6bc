/*
 * Runs the impaired link on one thread of its own. Start opens a nonblocking listener on the front
 * address for each relayed TCP port, plus an eventfd. Run then loops while holding m_mutex: it
 * pumps every connection and the datagram relay, builds a poll set, releases the mutex only while
 * in poll, and handles whatever became ready. The public setters take the same mutex and write to
 * the eventfd, so a sleeping poll returns and the next pump sees the change. An outage is just the
 * deadline m_outageUntil, and the link counts as up once now reaches it.
 */
#include "tests/support/ImpairedLink.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace
{
// Sets only the family and address; each caller fills in sin_port per port. inet_pton returns 1
// only for well-formed dotted IPv4 text, so both a bad string and a bad family give false.
bool ParseAddress(const std::string& text, sockaddr_in& address)
{
    address.sin_family = AF_INET;
    return inet_pton(AF_INET, text.c_str(), &address.sin_addr) == 1;
}

// Turns the next due moment into a poll timeout: -1 waits with no limit when nothing is due, and 0
// returns at once when the moment has already passed.
int PollTimeout(CImpairedLink::Clock::time_point now, CImpairedLink::Clock::time_point next)
{
    if (next == CImpairedLink::Clock::time_point::max())
        return -1;
    if (next <= now)
        return 0;
    // Rounds up, so 1.2 ms left becomes 2 ms. Rounding down would wake poll just before the
    // deadline and spin through an empty pump. The result is clamped to fit poll's int.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
    return static_cast<int>(std::min<long long>(wait, INT_MAX));
}
} // namespace

// Stores a parse failure in m_error instead of throwing. The datagram relay is still built, but
// Start refuses to open anything while m_error is set.
CImpairedLink::CImpairedLink(std::string frontAddress, std::string backAddress, std::uint64_t seed)
    : m_frontText(std::move(frontAddress)), m_backText(std::move(backAddress)), m_seed(seed)
{
    if (!ParseAddress(m_frontText, m_front) || !ParseAddress(m_backText, m_back))
        m_error = "not IPv4 addresses: " + m_frontText + ", " + m_backText;
    m_datagrams = std::make_unique<CDatagramRelay>(m_front, m_back, m_seed, m_statistics);
}

CImpairedLink::~CImpairedLink()
{
    Stop();
}

bool CImpairedLink::Start()
{
    // A second Start while the thread runs does nothing and reports success.
    if (m_thread.joinable())
        return true;
    if (!m_error.empty() || !m_datagrams->Open(m_error))
        return false;

    // One listener per TCP port, all on the front address. Any failure returns at once and leaves
    // the listeners opened so far for Stop to close.
    for (std::uint16_t port : TCP_PORTS)
    {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
        {
            m_error = std::string("socket: ") + std::strerror(errno);
            return false;
        }
        // The descriptor is recorded before bind and listen, so Stop closes it even when either of
        // them fails.
        m_listeners.emplace_back(fd, port);
        // Accepted sockets take their buffer sizes from the listener.
        const int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &SOCKET_BUFFER, sizeof SOCKET_BUFFER);
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &SOCKET_BUFFER, sizeof SOCKET_BUFFER);
        // Local copy of the front address, so m_front keeps port 0 for the per-port binds and
        // later outgoing connects.
        sockaddr_in local = m_front;
        local.sin_port = htons(port);
        if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 || listen(fd, LISTEN_BACKLOG) != 0)
        {
            m_error = "cannot listen on " + m_frontText + ":" + std::to_string(port) + ": " + std::strerror(errno);
            return false;
        }
    }
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wakeFd < 0)
    {
        m_error = std::string("eventfd: ") + std::strerror(errno);
        return false;
    }
    // Cleared before the thread starts, so a Start after Stop runs its loop again.
    m_stopping = false;
    m_thread = std::thread(&CImpairedLink::Run, this);
    return true;
}

// Safe to call repeatedly and without a prior Start: the join happens only for a running thread,
// and the wake fd is closed only while it is non-negative.
void CImpairedLink::Stop()
{
    if (m_thread.joinable())
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        // m_stopping is set under the lock first, so the wake makes poll return and the loop's
        // check sees the flag.
        Wake();
        m_thread.join();
    }
    // Clearing m_connections destroys each relayed connection after the thread has ended, so no
    // pump can run concurrently.
    const std::lock_guard lock(m_mutex);
    m_connections.clear();
    for (const auto& [fd, port] : m_listeners)
        close(fd);
    m_listeners.clear();
    if (m_wakeFd >= 0)
        close(m_wakeFd);
    m_wakeFd = -1;
}

// The wake lets the thread rebuild its conditions at once instead of after its current poll
// timeout.
void CImpairedLink::Impair(ELinkDirection direction, const CLinkImpairment& impairment)
{
    const std::lock_guard lock(m_mutex);
    (direction == ELinkDirection::TO_PRINTER ? m_toPrinter : m_toInstaller) = impairment;
    Wake();
}

void CImpairedLink::Impair(const CLinkImpairment& bothWays)
{
    const std::lock_guard lock(m_mutex);
    m_toPrinter = bothWays;
    m_toInstaller = bothWays;
    Wake();
}

// Starts the outage at the moment of the call; it lasts at least length, or longer if an outage
// already running ends later.
void CImpairedLink::BeginOutage(std::chrono::milliseconds length)
{
    const std::lock_guard lock(m_mutex);
    BeginOutageLocked(Clock::now(), length);
    Wake();
}

// Replaces any outage armed earlier; only one can be armed at a time, and PumpAll clears it once
// it fires.
void CImpairedLink::ArmOutage(std::uint16_t port, std::uint64_t afterBytes, std::chrono::milliseconds length)
{
    const std::lock_guard lock(m_mutex);
    m_armedOutage = ArmedOutage{port, afterBytes, length};
    Wake();
}

void CImpairedLink::ForgeStatusReplies(std::optional<CForgedStatusReply> reply)
{
    const std::lock_guard lock(m_mutex);
    m_datagrams->ForgeReplies(std::move(reply));
}

// Notifies waiters directly because this changes statistics outside the thread's pump, which is
// where notification otherwise happens.
bool CImpairedLink::InjectStatusReply(const CForgedStatusReply& reply, std::string& error)
{
    const std::lock_guard lock(m_mutex);
    const bool sent = m_datagrams->InjectReply(reply, error);
    m_changed.notify_all();
    return sent;
}

// Returns a copy taken under the mutex, so the caller gets a consistent snapshot while the thread
// goes on counting.
CLinkStatistics CImpairedLink::Statistics() const
{
    const std::lock_guard lock(m_mutex);
    return m_statistics;
}

// The predicate runs with m_mutex held, on the live statistics. The result is false only if done
// still rejects them when the timeout ends.
bool CImpairedLink::WaitUntil(const std::function<bool(const CLinkStatistics&)>& done,
                              std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return done(m_statistics); });
}

// Adds one to the eventfd counter so a pending poll sees it readable; the write's result is
// ignored, since any nonzero count already wakes poll.
void CImpairedLink::Wake() const
{
    const std::uint64_t one = 1;
    if (m_wakeFd >= 0) [[maybe_unused]]
        const ssize_t ignored = write(m_wakeFd, &one, sizeof one);
}

// outagesBegun counts only an outage that starts while the link is up. Example: down until t+5 s,
// a 2 s outage at t leaves the deadline at t+5 s and the count unchanged.
void CImpairedLink::BeginOutageLocked(Clock::time_point now, std::chrono::milliseconds length)
{
    if (LinkUp(now))
        ++m_statistics.outagesBegun;
    m_outageUntil = std::max(m_outageUntil, now + length);
}

CRelayedConnection::CConditions CImpairedLink::ConnectionConditions(Clock::time_point now) const
{
    CRelayedConnection::CConditions conditions;
    conditions.toPrinter = m_toPrinter;
    conditions.toInstaller = m_toInstaller;
    conditions.up = LinkUp(now);
    return conditions;
}

CDatagramRelay::CConditions CImpairedLink::DatagramConditions(Clock::time_point now) const
{
    return {m_toPrinter, m_toInstaller, LinkUp(now)};
}

// The mutex is held for everything but poll, so setters, Statistics and WaitUntil interleave with
// the loop only while it sleeps.
void CImpairedLink::Run()
{
    std::unique_lock lock(m_mutex);
    std::vector<pollfd> descriptors;
    while (!m_stopping)
    {
        const Clock::time_point now = Clock::now();
        const Clock::time_point next = PumpAll(now);
        // Waiters are woken after every pump, the point where byte, end and datagram counts
        // change.
        m_changed.notify_all();
        std::size_t datagramEntries = 0;
        descriptors.clear();
        BuildPollSet(descriptors, datagramEntries);

        lock.unlock();
        const int ready = poll(descriptors.data(), descriptors.size(), PollTimeout(now, next));
        lock.lock();
        // A fresh time is passed in, because poll may have slept for a long while after the pump's
        // now.
        if (ready > 0)
            HandleEvents(descriptors, datagramEntries, Clock::now());
    }
}

CImpairedLink::Clock::time_point CImpairedLink::PumpAll(Clock::time_point now)
{
    // While down, the link must wake when the outage ends, so that moment is the earliest next
    // time.
    Clock::time_point next = LinkUp(now) ? Clock::time_point::max() : m_outageUntil;
    CRelayedConnection::CConditions conditions = ConnectionConditions(now);
    for (const auto& connection : m_connections)
    {
        const std::uint16_t port = connection->Port();
        // operator[] creates a zero count for a port not seen before. The counts sum over all
        // connections on the port, so an armed byte count spans successive connections too.
        std::uint64_t& toPrinter = m_statistics.toPrinter.bytes[port];
        std::uint64_t& toInstaller = m_statistics.toInstaller.bytes[port];
        /*
         * An armed outage starts on the very byte: the connection hands on
         * no more than is left before it.
         */
        const bool armedHere = m_armedOutage && m_armedOutage->port == port;
        // conditions is reused across connections, so the budget is reset for each one and does
        // not carry over to another port.
        conditions.toPrinterBudget = std::numeric_limits<std::size_t>::max();
        // Budget is whatever remains before the armed byte. Example: afterBytes 102400 with 90000
        // already carried gives 12400. The std::min keeps the subtraction from wrapping once the
        // count is past the mark.
        if (armedHere)
            conditions.toPrinterBudget =
                static_cast<std::size_t>(m_armedOutage->afterBytes - std::min(toPrinter, m_armedOutage->afterBytes));

        const CRelayedConnection::CProgress progress = connection->Pump(now, conditions);
        toPrinter += progress.toPrinter;
        toInstaller += progress.toInstaller;
        m_statistics.toPrinter.endsCarried += progress.endToPrinter ? 1 : 0;
        m_statistics.toInstaller.endsCarried += progress.endToInstaller ? 1 : 0;
        m_statistics.resetsCarried += progress.resetCarried ? 1 : 0;
        next = std::min(next, progress.nextDue);

        // Once the mark is reached the outage starts. Rebuilding conditions makes the remaining
        // connections in this same pass already see the link down.
        if (armedHere && toPrinter >= m_armedOutage->afterBytes)
        {
            BeginOutageLocked(now, m_armedOutage->length);
            m_armedOutage.reset();
            conditions = ConnectionConditions(now);
            next = std::min(next, m_outageUntil);
        }
    }
    // Finished connections are dropped only after the loop, so the range-for never meets an erased
    // element.
    m_connections.remove_if([](const auto& connection) { return connection->Finished(); });
    return std::min(next, m_datagrams->Pump(now, DatagramConditions(now)));
}

void CImpairedLink::BuildPollSet(std::vector<pollfd>& descriptors, std::size_t& datagramEntries) const
{
    // The wake fd is always entry 0, then one entry per listener in m_listeners order;
    // HandleEvents relies on this layout.
    descriptors.push_back({m_wakeFd, POLLIN, 0});
    // During an outage connections wait in the listen queue, unanswered.
    const bool up = LinkUp(Clock::now());
    for (const auto& [fd, port] : m_listeners)
        descriptors.push_back({up ? fd : -1, POLLIN, 0});
    datagramEntries = m_datagrams->AddPollDescriptors(descriptors);
    for (const auto& connection : m_connections)
        connection->AddPollDescriptors(descriptors);
}

void CImpairedLink::HandleEvents(const std::vector<pollfd>& descriptors, std::size_t datagramEntries,
                                 Clock::time_point now)
{
    // Reading the eventfd resets its counter to zero; without it the next poll would return at
    // once forever.
    if (descriptors[0].revents & POLLIN)
    {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t ignored = read(m_wakeFd, &count, sizeof count);
    }
    // Datagram entries follow the wake fd and listeners; connection entries follow those, two per
    // connection.
    const std::size_t datagramStart = 1 + m_listeners.size();
    std::size_t entry = datagramStart + datagramEntries;
    const CRelayedConnection::CConditions conditions = ConnectionConditions(now);
    // Entries were made for the connections there were; any accepted below come after them.
    for (const auto& connection : m_connections)
    {
        // Stops at the end of the poll set; a connection with no entries of its own waits for the
        // next pass.
        if (entry + 2 > descriptors.size())
            break;
        connection->Process(&descriptors[entry], now, conditions);
        entry += 2;
    }
    m_datagrams->Process(&descriptors[datagramStart], datagramEntries, now, DatagramConditions(now));
    // Listeners are handled last, so connections accepted here, appended to the list, are not
    // paired with poll entries built for others.
    for (std::size_t i = 0; i < m_listeners.size(); ++i)
        if (descriptors[1 + i].revents & POLLIN)
            Accept(m_listeners[i].first, m_listeners[i].second);
}

void CImpairedLink::Accept(int listener, std::uint16_t port)
{
    // Accepts until accept4 fails, which on a nonblocking listener includes an empty queue, so one
    // readiness drains the whole backlog.
    while (true)
    {
        const int fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        const int on = 1;
        // Disables Nagle on the accepted socket so small pieces handed on by the relay are not
        // held back to be coalesced.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        ++m_statistics.connectionsAccepted;
        auto connection = std::make_unique<CRelayedConnection>(fd, port);
        sockaddr_in printer = m_back;
        printer.sin_port = htons(port);
        sockaddr_in local = m_front;
        // Port 0 lets the system choose an ephemeral port; the printer side is reached from the
        // front address, on the same port number as the listener.
        local.sin_port = 0;
        // If the printer side cannot be reached, the connection object is destroyed here without
        // joining m_connections and is counted as a carried reset.
        if (!connection->ConnectPrinter(printer, local, SOCKET_BUFFER))
        {
            ++m_statistics.resetsCarried;
            continue;
        }
        m_connections.push_back(std::move(connection));
    }
}
