#pragma once

#include "tests/platform/net/SnmpMessage.h"

#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A stand-in SNMP agent on UDP 161 of one loopback address. It records every
// datagram it receives and answers each request as its responder says; with
// no responder it stays silent, like a printer that is switched off. It can
// also play a forger: replies from other addresses or ports, altered ones,
// late ones, or a stream of them while the client waits.
class CScriptedSnmpAgent
{
public:
    using Responder = std::function<std::optional<CSnmpMessage>(const CSnmpMessage& request)>;
    using Clock = std::chrono::steady_clock;

    static constexpr std::uint16_t AGENT_PORT = 161;

    // What the agent sends for each request it receives, in the order given.
    struct Reply
    {
        Responder responder;
        // The source: 0 for the agent's own address; port 0 for any free one.
        std::uint32_t address = 0;
        std::uint16_t port = AGENT_PORT;
        std::chrono::milliseconds delay{0};
        // Sent copies times, spacing apart.
        unsigned copies = 1;
        std::chrono::milliseconds spacing{0};
    };

    explicit CScriptedSnmpAgent(std::uint32_t address, Responder responder = {});
    CScriptedSnmpAgent(std::uint32_t address, std::vector<Reply> replies);
    ~CScriptedSnmpAgent();
    CScriptedSnmpAgent(const CScriptedSnmpAgent&) = delete;
    CScriptedSnmpAgent& operator=(const CScriptedSnmpAgent&) = delete;

    // Empty when listening; otherwise why not (binding port 161 needs root).
    const std::string& Error() const { return m_error; }

    // Stops answering and returns every datagram received, those still
    // queued included.
    std::vector<std::string> Stop();

    // Answers every request with one binding: the requested name, the given
    // value type and content, and the given error status.
    static Responder Answer(std::uint8_t valueType, std::string value, long errorStatus = 0);
    // responder for the first count requests, silence after them.
    static Responder First(unsigned count, Responder responder);
    // Silence for the first count requests, responder after them.
    static Responder AfterFirst(unsigned count, Responder responder);

private:
    struct Source
    {
        Reply reply;
        int descriptor; // the agent's own for its own address and port
    };
    struct Pending
    {
        Clock::time_point due;
        int descriptor;
        std::string datagram;
        sockaddr_in client;
    };

    int Bind(std::uint32_t address, std::uint16_t port);
    void Run();
    void Receive();
    void SendDue();

    int m_descriptor = -1;
    std::string m_error;
    std::vector<Source> m_sources;
    std::vector<int> m_ownedDescriptors;
    std::vector<Pending> m_pending;
    std::atomic<bool> m_stopping{false};
    std::mutex m_lock;
    std::vector<std::string> m_datagrams;
    std::thread m_thread;
};
