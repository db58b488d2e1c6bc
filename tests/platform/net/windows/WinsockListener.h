#pragma once

#include "tests/platform/net/windows/WinsockConnection.h"

#include <chrono>
#include <cstdint>
#include <string>

// A TCP listener of a test peer on one loopback address and port.
class CWinsockListener
{
public:
    // address in network byte order, port in host order.
    CWinsockListener(std::uint32_t address, std::uint16_t port, int backlog = 8);
    ~CWinsockListener();
    CWinsockListener(const CWinsockListener&) = delete;
    CWinsockListener& operator=(const CWinsockListener&) = delete;

    // Empty when listening; otherwise why not.
    const std::string& Error() const { return m_error; }
    // A connection; one that is not open when none comes within wait.
    CWinsockConnection Accept(std::chrono::milliseconds wait) const;

private:
    std::uintptr_t m_socket;
    std::string m_error;
};
