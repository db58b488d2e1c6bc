#pragma once

#include <poll.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CSimulatedPrinter;

// The printer's SNMP side: a net-snmp master agent embedded in this process,
// listening on UDP 161 of one address only, answering SNMPv1/v2c GetRequests
// with community "public" for the two status objects. While the printer would
// not answer, requests are read and dropped, so the asker times out.
class CSnmpStatusAgent
{
public:
    static constexpr std::uint16_t SNMP_PORT = 161;
    static constexpr std::string_view LPR_STATUS_OID = ".1.3.6.1.4.1.47781.2.2.2.1.24.1";
    static constexpr std::string_view RAW_STATUS_OID = ".1.3.6.1.4.1.47782.3.2.1.1";
    static constexpr std::string_view COMMUNITY = "public";

    explicit CSnmpStatusAgent(CSimulatedPrinter& printer);
    ~CSnmpStatusAgent();
    CSnmpStatusAgent(const CSnmpStatusAgent&) = delete;
    CSnmpStatusAgent& operator=(const CSnmpStatusAgent&) = delete;

    // One agent per process: net-snmp keeps its state in globals.
    bool Start(const std::string& address, std::string& error);

    // Appends the agent's sockets to a poll set and returns how many; lowers
    // timeoutMs (-1: none yet) to the agent's next timer if that comes sooner.
    std::size_t AddPollDescriptors(std::vector<pollfd>& descriptors, int& timeoutMs) const;
    // Handles whatever arrived on the descriptors it added.
    void Process(const pollfd* descriptors, std::size_t count);

private:
    void DropPendingRequests(int fd);

    CSimulatedPrinter& m_printer;
    std::string m_persistentDirectory;
    bool m_started = false;
};
