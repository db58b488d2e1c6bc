#pragma once

#include <cstdint>

// An open USB device. Destroying it releases the interface it claimed, hands
// that interface back to the kernel driver it was taken from, and closes it.
class CUsbDevice
{
public:
    virtual ~CUsbDevice() = default;

    // Claims one interface and selects its alternate setting, detaching the
    // kernel driver bound to it for as long as it is claimed.
    virtual bool ClaimInterface(std::uint8_t number, std::uint8_t alternateSetting) = 0;

    // A device-to-host control request; the number of bytes received, or -1.
    virtual int ControlIn(std::uint8_t requestType, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                          std::uint8_t* buffer, std::uint16_t size, unsigned timeoutMs) = 0;

    // One bulk OUT transfer; the number of bytes the device took, or -1.
    virtual long BulkWrite(std::uint8_t endpoint, const std::uint8_t* data, std::uint32_t size, unsigned timeoutMs) = 0;

protected:
    CUsbDevice() = default;
    CUsbDevice(const CUsbDevice&) = delete;
    CUsbDevice& operator=(const CUsbDevice&) = delete;
};
