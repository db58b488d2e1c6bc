#pragma once

#include <cstdint>

// What a device on the fake bus does when the port talks to it.
class CFakeUsbPeer
{
public:
    virtual ~CFakeUsbPeer() = default;

    // False refuses the open (no permission, device gone).
    virtual bool Open() { return true; }
    // Fills buffer with a GET_DEVICE_ID reply; the bytes given, or -1 for a stall.
    virtual int DeviceId(std::uint8_t* buffer, std::uint16_t size) = 0;
    // The bytes the device took from one bulk transfer, or -1 for an error.
    virtual long Write(const std::uint8_t* data, std::uint32_t size) = 0;
    virtual void Close() {}
};
