/*
 * Answers SNMP requests on the agent port of one loopback address. The constructor binds the main
 * socket, plus one more for each reply that names another source, and then starts a thread. The
 * thread polls the main socket, records and decodes each datagram, and asks every reply's
 * responder in order. It queues their answers with due times, and SendDue sends whatever is due on
 * each pass. Stop ends the thread, drains the datagrams still waiting without answering them, and
 * returns every one recorded. m_lock guards the recorded datagrams.
 */
#include "tests/platform/net/ScriptedSnmpAgent.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace
{
// The longest wait per pass, so a stop request is noticed within about 20 ms.
constexpr std::chrono::milliseconds POLL_INTERVAL{20};
}

// An empty responder gives no replies, so the agent records requests but never answers.
CScriptedSnmpAgent::CScriptedSnmpAgent(std::uint32_t address, Responder responder)
    : CScriptedSnmpAgent(address, responder ? std::vector<Reply>{Reply{std::move(responder)}} : std::vector<Reply>{})
{
}

CScriptedSnmpAgent::CScriptedSnmpAgent(std::uint32_t address, std::vector<Reply> replies)
{
    m_descriptor = Bind(address, AGENT_PORT);
    // After a failed bind no thread starts and Error() says why.
    if (m_descriptor < 0)
        return;
    for (Reply& reply : replies)
    {
        // Example: a Reply with address 0 and port 0 gets a new socket on the agent's address, on
        // a port the system picks.
        const std::uint32_t source = reply.address != 0 ? reply.address : address;
        const bool own = source == address && reply.port == AGENT_PORT;
        // Only a reply from exactly the agent's address and port shares the main socket; any other
        // source needs a socket bound to it.
        const int descriptor = own ? m_descriptor : Bind(source, reply.port);
        // A failed source bind also leaves the agent with no thread and an error set.
        if (descriptor < 0)
            return;
        m_sources.push_back({std::move(reply), descriptor});
    }
    // Started last, once m_sources is complete, since Run reads it without a lock.
    m_thread = std::thread([this] { Run(); });
}

CScriptedSnmpAgent::~CScriptedSnmpAgent()
{
    Stop();
    // Each socket Bind opened, the main one included, is closed here once the thread has stopped.
    for (int descriptor : m_ownedDescriptors)
        ::close(descriptor);
}

int CScriptedSnmpAgent::Bind(std::uint32_t address, std::uint16_t port)
{
    const int descriptor = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // Recorded before bind, so a socket whose bind fails is still closed by the destructor.
    if (descriptor >= 0)
        m_ownedDescriptors.push_back(descriptor);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = address;
    if (descriptor < 0 || ::bind(descriptor, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
    {
        m_error = "cannot bind UDP port " + std::to_string(port) + ": " + std::strerror(errno);
        return -1;
    }
    return descriptor;
}

void CScriptedSnmpAgent::Run()
{
    while (!m_stopping)
    {
        // Example: with one answer due in 7.2 ms the poll waits 8 ms; an overdue one makes the
        // wait 0, and with nothing pending it is 20 ms.
        Clock::duration wait = POLL_INTERVAL;
        for (const Pending& pending : m_pending)
            wait = std::min<Clock::duration>(wait, std::max<Clock::duration>(pending.due - Clock::now(), {}));
        pollfd entry{m_descriptor, POLLIN, 0};
        // Rounded up, since rounding down would turn a wait under 1 ms into 0 ms polls that spin
        // until the answer is due.
        const auto waitMs = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
        if (::poll(&entry, 1, static_cast<int>(waitMs)) > 0)
            Receive();
        SendDue();
    }
}

void CScriptedSnmpAgent::Receive()
{
    // recvfrom cuts a longer datagram to 2048 bytes.
    char datagram[2048];
    sockaddr_in client{};
    socklen_t clientLength = sizeof client;
    const ssize_t size = ::recvfrom(m_descriptor, datagram, sizeof datagram, MSG_DONTWAIT,
                                    reinterpret_cast<sockaddr*>(&client), &clientLength);
    if (size < 0)
        return;
    const std::string bytes(datagram, static_cast<std::size_t>(size));
    {
        // Every datagram is recorded, even one that does not decode.
        const std::lock_guard<std::mutex> hold(m_lock);
        m_datagrams.push_back(bytes);
    }
    const std::optional<CSnmpMessage> request = CSnmpMessage::Decode(bytes);
    // A datagram that does not decode gets no answer.
    if (!request)
        return;
    const Clock::time_point now = Clock::now();
    // Example: delay 100 ms, copies 3 and spacing 50 ms queue sends at 100, 150 and 200 ms after
    // receipt.
    for (Source& source : m_sources)
    {
        const Reply& reply = source.reply;
        // Each responder is called once per request whether it answers or not, and that is what
        // First and AfterFirst count.
        if (const std::optional<CSnmpMessage> response = reply.responder(*request))
            for (unsigned copy = 0; copy < reply.copies; ++copy)
                m_pending.push_back(
                    {now + reply.delay + copy * reply.spacing, source.descriptor, response->Encode(), client});
    }
    // Sends zero-delay answers at once instead of on the next pass.
    SendDue();
}

// Sends what is due in the order it was queued.
void CScriptedSnmpAgent::SendDue()
{
    const Clock::time_point now = Clock::now();
    std::vector<Pending> later;
    for (Pending& pending : m_pending)
    {
        // Not yet due: kept, in queue order, for a later pass.
        if (pending.due > now)
        {
            later.push_back(std::move(pending));
            continue;
        }
        ::sendto(pending.descriptor, pending.datagram.data(), pending.datagram.size(), 0,
                 reinterpret_cast<const sockaddr*>(&pending.client), sizeof pending.client);
    }
    m_pending = std::move(later);
}

std::vector<std::string> CScriptedSnmpAgent::Stop()
{
    // Setting the flag ends Run within about one poll interval; after the join only this thread
    // touches the agent's state.
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
    // Skipped after a failed bind, where m_descriptor may be -1.
    if (m_error.empty())
    {
        // With no sources and no pending answers, the drain below records datagrams without
        // replying to any.
        m_sources.clear();
        m_pending.clear();
        pollfd entry{m_descriptor, POLLIN, 0};
        // A zero timeout ends the drain as soon as the socket has nothing left to read.
        while (::poll(&entry, 1, 0) > 0)
            Receive();
    }
    const std::lock_guard<std::mutex> hold(m_lock);
    // A second Stop, such as the destructor's, drains again and returns the whole list.
    return m_datagrams;
}

CScriptedSnmpAgent::Responder CScriptedSnmpAgent::Answer(std::uint8_t valueType, std::string value, long errorStatus)
{
    return [=](const CSnmpMessage& request) -> std::optional<CSnmpMessage> {
        // Starting from the request keeps its version, community, request ID and object names.
        CSnmpMessage response = request;
        response.pduType = CSnmpMessage::GET_RESPONSE;
        response.errorStatus = errorStatus;
        // Error index 1 points at the first binding whenever there is an error; every binding gets
        // the same value.
        response.errorIndex = errorStatus != 0 ? 1 : 0;
        for (CSnmpMessage::Binding& binding : response.bindings)
        {
            binding.valueType = valueType;
            binding.value = value;
        }
        return response;
    };
}

// The agent's thread alone calls a responder, so the count needs no lock.
CScriptedSnmpAgent::Responder CScriptedSnmpAgent::First(unsigned count, Responder responder)
{
    // The counter is shared, so copies of the returned std::function count requests together.
    auto seen = std::make_shared<unsigned>(0);
    return [=](const CSnmpMessage& request) -> std::optional<CSnmpMessage> {
        // Post-increment compares the old count: with count 2, the first two requests are answered
        // and every later one is not.
        return (*seen)++ < count ? responder(request) : std::nullopt;
    };
}

CScriptedSnmpAgent::Responder CScriptedSnmpAgent::AfterFirst(unsigned count, Responder responder)
{
    auto seen = std::make_shared<unsigned>(0);
    return [=](const CSnmpMessage& request) -> std::optional<CSnmpMessage> {
        // With count 2, the first two requests get silence and every later one gets the responder.
        return (*seen)++ < count ? std::nullopt : responder(request);
    };
}
