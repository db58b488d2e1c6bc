#pragma once

#include "platform/net/SnmpQuerySettings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Reads one value from a printer's SNMP agent with a single SNMPv1
// GetRequest, sent again after each time-out as the settings allow. Only the
// agent's answer counts: from the queried address and port, to this request,
// naming the object asked for. Threads may ask at once; their waits overlap.
class CSnmpManager
{
public:
    static constexpr std::uint16_t AGENT_PORT = 161;
    // Identifiers arrive as text in a 64-byte buffer, terminator included.
    static constexpr std::size_t MAX_OID_TEXT = 63;

    // Asks the agent at address (network byte order) for objectId, a numeric
    // identifier counted from the root (".1.3.6..."). True when the answer
    // arrived, whatever its error status; value is then the octet-string
    // value of its binding, or empty when that value has another type.
    // False when the identifier cannot be read or no answer came in time;
    // value is then left untouched.
    static bool GetString(std::uint32_t address, std::string_view objectId, std::string& value,
                          const CSnmpQuerySettings& settings = {});

    // Sub-identifiers of a numeric identifier with its leading period; false
    // for anything else, so the identifier never depends on a MIB.
    static bool ParseObjectId(std::string_view text, std::vector<std::uint32_t>& ids);

    // The address as dotted-decimal text, first octet first.
    static std::string AgentText(std::uint32_t address);
};
