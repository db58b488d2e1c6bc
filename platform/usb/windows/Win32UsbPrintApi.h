#pragma once

#include "platform/usb/windows/UsbPrintApi.h"

// The calls themselves: SetupAPI for the interfaces of the USB printer
// interface class, and overlapped file I/O on an interface, so that every
// wait has its time-out.
class CWin32UsbPrintApi : public CUsbPrintApi
{
public:
    CWin32UsbPrintApi() = default;

    std::vector<PrinterInterface> ListPrinterInterfaces() override;
    Handle Open(const std::wstring& devicePath) override;
    void Close(Handle handle) override;
    long ReadDeviceId(Handle handle, std::uint8_t* buffer, std::uint32_t size, unsigned timeoutMs) override;
    long Write(Handle handle, const std::uint8_t* data, std::uint32_t size, unsigned timeoutMs) override;
};
