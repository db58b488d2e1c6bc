/*
 * Declares the libusb-1.0 implementation of CUsbDevice. It holds an open libusb_device_handle and
 * implements interface claiming, control-in requests and bulk writes on it. The claimed-interface
 * number starts at -1 before any claim.
 */
#pragma once

#include "platform/usb/UsbDevice.h"

struct libusb_device_handle;

// An open device behind libusb-1.0.
class CLibusbDevice : public CUsbDevice
{
public:
    explicit CLibusbDevice(libusb_device_handle* handle);
    ~CLibusbDevice() override;

    bool ClaimInterface(std::uint8_t number, std::uint8_t alternateSetting) override;
    int ControlIn(std::uint8_t requestType, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                  std::uint8_t* buffer, std::uint16_t size, unsigned timeoutMs) override;
    long BulkWrite(std::uint8_t endpoint, const std::uint8_t* data, std::uint32_t size, unsigned timeoutMs) override;

private:
    libusb_device_handle* m_handle;
    int m_claimedInterface = -1;
};
