#pragma once

#include "platform/usb/windows/UsbPrintApi.h"

#include <map>
#include <string>
#include <vector>

// Printers as the Win32 calls would show them, for the Windows USB backend's
// tests: Wine has no USB printer class, so no real one ever appears there.
// Every call is logged in order.
class CFakeUsbPrintApi : public CUsbPrintApi
{
public:
    struct Printer
    {
        std::wstring instanceId;
        std::vector<std::uint8_t> deviceIdReply;
        // How many bytes of each write the interface takes; -1 for all, and a
        // write fails outright when it is below -1.
        long takesPerWrite = -1;
        std::string received;
    };

    // Returns the printer's device path.
    std::wstring Attach(Printer printer);
    const Printer& At(const std::wstring& devicePath) const { return m_printers.at(devicePath); }

    std::vector<std::string> TakeLog();
    int OpenHandles() const { return static_cast<int>(m_open.size()); }

    std::vector<PrinterInterface> ListPrinterInterfaces() override;
    Handle Open(const std::wstring& devicePath) override;
    void Close(Handle handle) override;
    long ReadDeviceId(Handle handle, std::uint8_t* buffer, std::uint32_t size, unsigned timeoutMs) override;
    long Write(Handle handle, const std::uint8_t* data, std::uint32_t size, unsigned timeoutMs) override;

private:
    std::vector<std::wstring> m_order;
    std::map<std::wstring, Printer> m_printers;
    std::map<Handle, std::wstring> m_open;
    Handle m_nextHandle = 100;
    std::vector<std::string> m_log;
};
