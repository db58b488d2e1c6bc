#pragma once

#include <cstdint>
#include <string>
#include <vector>

/*
 * The few Win32 calls the Windows USB backend makes, behind one interface so
 * that tests can stand in for them: Wine has no USB printer class, so no
 * printer ever appears there. Each call mirrors one Win32 step: the SetupAPI
 * enumeration of the USB printer interfaces, CreateFile on one, the device-ID
 * I/O control, WriteFile, CloseHandle.
 */
class CUsbPrintApi
{
public:
    using Handle = std::uintptr_t;
    static constexpr Handle NO_HANDLE = 0;

    struct PrinterInterface
    {
        std::wstring devicePath; // what CreateFile opens
        std::wstring instanceId; // the device's, "USB\VID_xxxx&PID_xxxx\serial"
    };

    virtual ~CUsbPrintApi() = default;

    // The printer interfaces present now, in the system's order.
    virtual std::vector<PrinterInterface> ListPrinterInterfaces() = 0;

    // NO_HANDLE when the interface is gone or cannot be opened.
    virtual Handle Open(const std::wstring& devicePath) = 0;
    virtual void Close(Handle handle) = 0;

    // The device's IEEE 1284 device-ID reply, two length bytes first, as the
    // printer sent it: the byte count, or -1 on failure or time-out.
    virtual long ReadDeviceId(Handle handle, std::uint8_t* buffer, std::uint32_t size, unsigned timeoutMs) = 0;

    // The count of bytes the interface took, or -1 on failure or time-out.
    virtual long Write(Handle handle, const std::uint8_t* data, std::uint32_t size, unsigned timeoutMs) = 0;

protected:
    CUsbPrintApi() = default;
    CUsbPrintApi(const CUsbPrintApi&) = delete;
    CUsbPrintApi& operator=(const CUsbPrintApi&) = delete;
};
