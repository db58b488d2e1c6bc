#pragma once

// Connection kinds of an installer build ("Ethernet1" ... "USB").
enum PortType : int
{
    PORT_TYPE_NONE = 0,
    PORT_TYPE_ETHERNET1 = 0x11,
    PORT_TYPE_ETHERNET2 = 0x12,
    PORT_TYPE_ETHERNET3 = 0x13,
    PORT_TYPE_USB = 0x21,
};

// Set in every USB connection kind; every code without it is a network kind.
constexpr int PORT_TYPE_USB_BIT = 0x20;
