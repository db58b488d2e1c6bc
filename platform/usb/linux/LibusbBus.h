#pragma once

#include "platform/usb/UsbBus.h"

struct libusb_context;
struct libusb_device;
struct libusb_device_handle;

// The real bus, through libusb-1.0. A bus that cannot be reached (no usbfs, as
// in many containers) lists no devices; the next search tries again.
class CLibusbBus : public CUsbBus
{
public:
    CLibusbBus();
    ~CLibusbBus() override;

    std::vector<CUsbDeviceInfo> ListDevices() override;
    std::string ReadSerialNumber(const CUsbDeviceInfo& device) override;
    std::unique_ptr<CUsbDevice> Open(const CUsbDeviceInfo& device) override;

private:
    bool EnsureContext();
    // The listed device still at its address, opened; null when gone or refused.
    libusb_device_handle* OpenHandle(const CUsbDeviceInfo& wanted);
    static CUsbDeviceInfo Describe(libusb_device* device);

    libusb_context* m_context = nullptr;
};
