#pragma once

#include "tests/platform/net/SnmpMessage.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A stand-in SNMP agent on UDP 161 of one loopback address. It records every
// datagram it receives and answers each request as its responder says; with
// no responder it stays silent, like a printer that is switched off.
class CScriptedSnmpAgent
{
public:
    using Responder = std::function<std::optional<CSnmpMessage>(const CSnmpMessage& request)>;

    explicit CScriptedSnmpAgent(std::uint32_t address, Responder responder = {});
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

private:
    void Run();
    void Receive();

    int m_descriptor = -1;
    std::string m_error;
    Responder m_responder;
    std::atomic<bool> m_stopping{false};
    std::mutex m_lock;
    std::vector<std::string> m_datagrams;
    std::thread m_thread;
};
