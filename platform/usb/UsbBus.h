#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/usb/UsbDevice.h"
#include "platform/usb/UsbDeviceInfo.h"

// The USB devices attached to this computer.
class CUsbBus
{
public:
    virtual ~CUsbBus() = default;

    // The devices present now, in bus order, as their descriptors tell
    // without opening them: no serial numbers.
    virtual std::vector<CUsbDeviceInfo> ListDevices() = 0;

    // Opens a listed device just long enough to read its serial number;
    // empty when it has none or cannot be opened.
    virtual std::string ReadSerialNumber(const CUsbDeviceInfo& device) = 0;

    // Opens a device listed by ListDevices; null when it is gone or cannot be opened.
    virtual std::unique_ptr<CUsbDevice> Open(const CUsbDeviceInfo& device) = 0;

protected:
    CUsbBus() = default;
    CUsbBus(const CUsbBus&) = delete;
    CUsbBus& operator=(const CUsbBus&) = delete;
};
