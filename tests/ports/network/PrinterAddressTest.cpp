/*
 * Checks which IPv4 addresses CPrinterAddress accepts as a printer, and that the LPD and raw-TCP
 * ports fail every operation for an address it rejects.
 */
#include "ports/LprNetworkPort.h"
#include "ports/MegaNetworkPort.h"
#include "ports/OpenCodeTable.h"
#include "ports/PrinterAddress.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#endif

namespace
{
// Parses dotted text to a host-order value. A bad string is flagged by the EXPECT without stopping
// the test, and the address is then 0.
std::uint32_t HostOrder(const char* text)
{
    in_addr address{};
    EXPECT_EQ(inet_pton(AF_INET, text, &address), 1) << text;
    return ntohl(address.s_addr);
}

// The port constructors take network order, while CanBePrinter above is given host order.
std::uint32_t NetworkOrder(const char* text)
{
    return htonl(HostOrder(text));
}

TEST(PrinterAddress, OnlyAddressesOfOneDeviceCanBeAPrinter)
{
    const struct
    {
        const char* address;
        bool printer;
    } cases[] = {
        {"0.0.0.0", false},         {"0.1.2.3", false},       {"224.0.0.1", false}, {"239.255.255.250", false},
        {"240.0.0.1", false},       {"255.255.255.255", false}, {"192.168.1.20", true}, {"10.0.0.5", true},
        {"127.0.0.5", true},        {"223.255.255.254", true}, {"1.0.0.0", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPrinterAddress::CanBePrinter(HostOrder(c.address)), c.printer) << c.address;
}

// Nothing is asked or sent: every operation fails before it reaches the network.
TEST(PrinterAddress, PortsRefuseAddressesThatReachNoSinglePrinter)
{
    const std::uint8_t byte = 0;
    for (const char* text : {"0.0.0.0", "255.255.255.255", "224.0.0.1"})
    {
        CLprNetworkPort lpr(NetworkOrder(text), COpenCodeTable::CODE_B);
        CMegaNetworkPort raw(NetworkOrder(text));
        // The same three checks run on both port kinds through the CNetworkPort base.
        for (CNetworkPort* port : {static_cast<CNetworkPort*>(&lpr), static_cast<CNetworkPort*>(&raw)})
        {
            std::wstring status;
            EXPECT_EQ(port->QueryStatus(status), 0) << text;
            EXPECT_EQ(port->EnterUpdateMode(), 0) << text;
            // Even an empty send fails for such an address.
            EXPECT_EQ(port->SendData(&byte, 0, 0), 0) << text;
        }
    }
}
} // namespace
