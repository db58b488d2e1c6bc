#pragma once

#include <cstdint>

// The LPD exchange the LPD port has with a printer, written as plainly as it
// can be, for comparison: connect, the receive-job command, then for every
// piece of at most chunk bytes the data-file subcommand and the data with its
// terminating zero, each answered by one zero byte; blocking calls, no
// deadlines, no checks beyond the acknowledgements themselves.
class CMinimalLpdClient
{
public:
    // address in network byte order.
    CMinimalLpdClient(std::uint32_t address, std::uint16_t port) : m_address(address), m_port(port) {}

    // True when every command and data file was acknowledged.
    bool Send(const std::uint8_t* data, std::uint32_t size, std::uint32_t chunk) const;

private:
    std::uint32_t m_address;
    std::uint16_t m_port;
};
