#include "tests/platform/net/ScriptedSnmpAgent.h"

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
constexpr std::uint16_t AGENT_PORT = 161;
constexpr int POLL_INTERVAL_MS = 20;
}

CScriptedSnmpAgent::CScriptedSnmpAgent(std::uint32_t address, Responder responder)
    : m_responder(std::move(responder))
{
    m_descriptor = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(AGENT_PORT);
    local.sin_addr.s_addr = address;
    if (m_descriptor < 0 || ::bind(m_descriptor, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
    {
        m_error = std::string("cannot bind UDP port 161: ") + std::strerror(errno);
        return;
    }
    m_thread = std::thread([this] { Run(); });
}

CScriptedSnmpAgent::~CScriptedSnmpAgent()
{
    Stop();
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

void CScriptedSnmpAgent::Run()
{
    while (!m_stopping)
    {
        pollfd entry{m_descriptor, POLLIN, 0};
        if (::poll(&entry, 1, POLL_INTERVAL_MS) > 0)
            Receive();
    }
}

void CScriptedSnmpAgent::Receive()
{
    char datagram[2048];
    sockaddr_in client{};
    socklen_t clientLength = sizeof client;
    const ssize_t size = ::recvfrom(m_descriptor, datagram, sizeof datagram, MSG_DONTWAIT,
                                    reinterpret_cast<sockaddr*>(&client), &clientLength);
    if (size < 0)
        return;
    const std::string bytes(datagram, static_cast<std::size_t>(size));
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_datagrams.push_back(bytes);
    }
    const std::optional<CSnmpMessage> request = CSnmpMessage::Decode(bytes);
    if (!m_responder || !request)
        return;
    if (const std::optional<CSnmpMessage> response = m_responder(*request))
    {
        const std::string reply = response->Encode();
        ::sendto(m_descriptor, reply.data(), reply.size(), 0, reinterpret_cast<const sockaddr*>(&client),
                 clientLength);
    }
}

std::vector<std::string> CScriptedSnmpAgent::Stop()
{
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_error.empty())
    {
        m_responder = {};
        pollfd entry{m_descriptor, POLLIN, 0};
        while (::poll(&entry, 1, 0) > 0)
            Receive();
    }
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_datagrams;
}

CScriptedSnmpAgent::Responder CScriptedSnmpAgent::Answer(std::uint8_t valueType, std::string value, long errorStatus)
{
    return [=](const CSnmpMessage& request) -> std::optional<CSnmpMessage> {
        CSnmpMessage response = request;
        response.pduType = CSnmpMessage::GET_RESPONSE;
        response.errorStatus = errorStatus;
        response.errorIndex = errorStatus != 0 ? 1 : 0;
        for (CSnmpMessage::Binding& binding : response.bindings)
        {
            binding.valueType = valueType;
            binding.value = value;
        }
        return response;
    };
}
