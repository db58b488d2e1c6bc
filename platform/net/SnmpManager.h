#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Reads one value from a printer's SNMP agent: a single SNMPv1 GetRequest,
// one datagram and one bounded wait, never a retry. The SNMP library is set
// up on first use to read no files, write none and log nothing. Threads may
// ask at once; their requests take turns.
class CSnmpManager
{
public:
    static constexpr std::string_view COMMUNITY = "public";
    static constexpr std::uint16_t AGENT_PORT = 161;
    static constexpr std::chrono::milliseconds TIMEOUT{200};
    static constexpr int RETRIES = 0;
    // Identifiers arrive as text in a 64-byte buffer, terminator included.
    static constexpr std::size_t MAX_OID_TEXT = 63;

    // Asks the agent at address (network byte order) for objectId, a numeric
    // identifier counted from the root (".1.3.6..."). True when a response
    // arrived, whatever its error status; value is then the octet-string
    // value of its first binding, or empty when that value has another type
    // or the response carries no binding. False when the identifier
    // cannot be read or no response came; value is then left untouched.
    static bool GetString(std::uint32_t address, std::string_view objectId, std::string& value);

    // Sub-identifiers of a numeric identifier with its leading period; false
    // for anything else, so the identifier never depends on a MIB.
    static bool ParseObjectId(std::string_view text, std::vector<std::uint32_t>& ids);

    // The address as dotted-decimal text, first octet first.
    static std::string AgentText(std::uint32_t address);
};
