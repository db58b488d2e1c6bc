/*
 * Checks the port factory: each connection type number must yield its port class with the expected
 * open-code pointer, every other number, including zero, negative and nearby values, must yield
 * null, and the three network types must store the entered address with its most significant byte
 * first in memory.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/PortType.h"
#include "ports/CreatePort.h"
#include "ports/KX900USBPort.h"
#include "ports/LprNetworkPort.h"
#include "ports/MegaNetworkPort.h"
#include "ports/OpenCodeTable.h"

namespace
{
enum class Kind
{
    NONE,
    LPR,
    RAW_TCP,
    USB,
};

struct Case
{
    int m_type;
    Kind m_kind;
    const char* m_openCode;
};

TEST(CreatePort, EachConnectionKindYieldsItsPortClass)
{
    const char* codeA = COpenCodeTable::Get(COpenCodeTable::CODE_A);
    const char* codeB = COpenCodeTable::Get(COpenCodeTable::CODE_B);
    // EXPECT_EQ on const char* compares pointers, so a port must hold exactly the pointer
    // COpenCodeTable::Get returned, not a copy of the same text.
    const Case cases[] = {
        {PORT_TYPE_ETHERNET1, Kind::LPR, codeA},
        {PORT_TYPE_ETHERNET2, Kind::LPR, codeB},
        {PORT_TYPE_ETHERNET3, Kind::RAW_TCP, nullptr},
        {PORT_TYPE_USB, Kind::USB, codeA},
        {0, Kind::NONE, nullptr},
        {20, Kind::NONE, nullptr},
        {16, Kind::NONE, nullptr},
        {0x20, Kind::NONE, nullptr},
        {34, Kind::NONE, nullptr},
        {0x31, Kind::NONE, nullptr},
        {-1, Kind::NONE, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_type);
        std::unique_ptr<CPort> port = CreatePort(c.m_type, 0x7F000001);
        switch (c.m_kind)
        {
        case Kind::NONE:
            EXPECT_EQ(port, nullptr);
            // continue skips the open-code check below, which would dereference a null port.
            continue;
        case Kind::LPR:
            EXPECT_NE(dynamic_cast<CLprNetworkPort*>(port.get()), nullptr);
            break;
        case Kind::RAW_TCP:
            EXPECT_NE(dynamic_cast<CMegaNetworkPort*>(port.get()), nullptr);
            break;
        case Kind::USB:
            EXPECT_NE(dynamic_cast<CKX900USBPort*>(port.get()), nullptr);
            break;
        }
        ASSERT_NE(port, nullptr);
        EXPECT_EQ(port->GetOpenCode(), c.m_openCode);
    }
}

TEST(CreatePort, AddressReachesThePortInNetworkByteOrder)
{
    // Packed as a host integer with 192 as the most significant byte; the bytes read back must
    // come out 192, 168, 1, 20 in memory order, whatever the host's endianness.
    const std::uint32_t entered = (192u << 24) | (168u << 16) | (1u << 8) | 20u;
    for (int type : {PORT_TYPE_ETHERNET1, PORT_TYPE_ETHERNET2, PORT_TYPE_ETHERNET3})
    {
        std::unique_ptr<CPort> port = CreatePort(type, entered);
        auto* network = dynamic_cast<CNetworkPort*>(port.get());
        ASSERT_NE(network, nullptr) << type;
        const std::uint32_t stored = network->GetAddress();
        std::uint8_t bytes[4];
        std::memcpy(bytes, &stored, sizeof bytes);
        EXPECT_EQ(bytes[0], 192);
        EXPECT_EQ(bytes[1], 168);
        EXPECT_EQ(bytes[2], 1);
        EXPECT_EQ(bytes[3], 20);
    }
}
} // namespace
