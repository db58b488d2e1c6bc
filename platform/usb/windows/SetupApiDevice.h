#pragma once

#include "platform/usb/UsbDevice.h"
#include "platform/usb/windows/UsbPrintApi.h"

#include <memory>

// An open printer interface of the system's USB printer driver. The driver
// chose the interface's setting and owns its endpoints: claiming is a no-op,
// a bulk write goes to its bulk OUT endpoint, and the only control request it
// passes on is the printer class's GET_DEVICE_ID, as its device-ID I/O control.
class CSetupApiDevice : public CUsbDevice
{
public:
    static constexpr std::uint8_t GET_DEVICE_ID_REQUEST_TYPE = 0xA1; // class, interface, device-to-host
    static constexpr std::uint8_t GET_DEVICE_ID_REQUEST = 0;

    CSetupApiDevice(std::shared_ptr<CUsbPrintApi> api, CUsbPrintApi::Handle handle);
    ~CSetupApiDevice() override;

    bool ClaimInterface(std::uint8_t number, std::uint8_t alternateSetting) override;
    int ControlIn(std::uint8_t requestType, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                  std::uint8_t* buffer, std::uint16_t size, unsigned timeoutMs) override;
    long BulkWrite(std::uint8_t endpoint, const std::uint8_t* data, std::uint32_t size, unsigned timeoutMs) override;

private:
    std::shared_ptr<CUsbPrintApi> m_api;
    CUsbPrintApi::Handle m_handle;
};
