/*
 * Implements the print API with SetupAPI and overlapped file I/O. ListPrinterInterfaces enumerates
 * the present interfaces of the USB printer interface class and reads each one's device path and
 * instance ID, skipping any that cannot be read. Open creates an overlapped handle, which Complete
 * needs: ReadDeviceId and Write each start one overlapped request through it and wait with a
 * time-out. Handles travel as integers and are cast back to HANDLE by ToWin32.
 */
#include "platform/usb/windows/Win32UsbPrintApi.h"

// windows.h before the others; initguid.h before usbprint.h, so that the
// interface class GUID is defined here, not only declared.
#include <windows.h>

#include <initguid.h>

#include <cfgmgr32.h>
#include <setupapi.h>
#include <usbprint.h>
#include <winioctl.h>

#include <vector>

namespace
{
HANDLE ToWin32(CUsbPrintApi::Handle handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

// The device-information set of the present interfaces, destroyed with the object.
class CInterfaceSet
{
public:
    // SetupDiGetClassDevsW returns INVALID_HANDLE_VALUE on failure, which IsValid checks before
    // the destructor frees the set.
    CInterfaceSet()
        : m_set(SetupDiGetClassDevsW(&GUID_DEVINTERFACE_USBPRINT, nullptr, nullptr,
                                     DIGCF_PRESENT | DIGCF_DEVICEINTERFACE))
    {
    }
    ~CInterfaceSet()
    {
        if (IsValid())
            SetupDiDestroyDeviceInfoList(m_set);
    }
    CInterfaceSet(const CInterfaceSet&) = delete;
    CInterfaceSet& operator=(const CInterfaceSet&) = delete;

    bool IsValid() const { return m_set != INVALID_HANDLE_VALUE; }
    HDEVINFO Get() const { return m_set; }

private:
    HDEVINFO m_set;
};

// The path of one interface and the instance ID of its device; false when either cannot be read.
bool Describe(HDEVINFO set, SP_DEVICE_INTERFACE_DATA& interfaceData, CUsbPrintApi::PrinterInterface& printer)
{
    DWORD required = 0;
    // Called with no buffer, this only reports the size it needs and returns failure by design, so
    // its result is ignored and only required is checked.
    SetupDiGetDeviceInterfaceDetailW(set, &interfaceData, nullptr, 0, &required, nullptr);
    // A size below the fixed header means the size query itself failed.
    if (required < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
        return false;
    // DWORD-aligned storage for the variable-length detail structure.
    std::vector<DWORD> storage((required + sizeof(DWORD) - 1) / sizeof(DWORD));
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
    // cbSize is the fixed structure size, not the buffer size, as SetupAPI requires.
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    if (!SetupDiGetDeviceInterfaceDetailW(set, &interfaceData, detail, required, nullptr, &device))
        return false;
    printer.devicePath = detail->DevicePath;

    // Zeroed buffer of the system's maximum instance ID length.
    wchar_t instanceId[MAX_DEVICE_ID_LEN] = {};
    if (!SetupDiGetDeviceInstanceIdW(set, &device, instanceId, MAX_DEVICE_ID_LEN, nullptr))
        return false;
    printer.instanceId = instanceId;
    return true;
}

/*
 * Starts one overlapped request with start(overlapped) and waits for it up
 * to timeoutMs; a request still running then is cancelled, and counts as
 * failed whatever part of it had been done.
 */
template <typename Start> long Complete(HANDLE file, unsigned timeoutMs, Start start)
{
    OVERLAPPED overlapped{};
    // A manual-reset event, initially unsignalled; the system signals it when the request
    // finishes.
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (overlapped.hEvent == nullptr)
        return -1;
    DWORD done = 0;
    bool succeeded = start(overlapped);
    // ERROR_IO_PENDING means the request was queued. Any other failure skips the wait and returns
    // -1, and an immediate success still reads its byte count from GetOverlappedResult.
    if (!succeeded && GetLastError() == ERROR_IO_PENDING)
    {
        if (WaitForSingleObject(overlapped.hEvent, timeoutMs) == WAIT_OBJECT_0)
            succeeded = GetOverlappedResult(file, &overlapped, &done, FALSE);
        else
        {
            // After the cancel, GetOverlappedResult waits for the request to end, because
            // overlapped and its event live in this stack frame and the system must be done with
            // them before the function returns.
            CancelIoEx(file, &overlapped);
            GetOverlappedResult(file, &overlapped, &done, TRUE);
            succeeded = false;
        }
    }
    else if (succeeded)
        succeeded = GetOverlappedResult(file, &overlapped, &done, FALSE);
    CloseHandle(overlapped.hEvent);
    // done is the byte count: a 512-byte write that completes gives 512, and one cancelled at the
    // time-out gives -1.
    return succeeded ? static_cast<long>(done) : -1;
}
} // namespace

std::vector<CUsbPrintApi::PrinterInterface> CWin32UsbPrintApi::ListPrinterInterfaces()
{
    std::vector<PrinterInterface> printers;
    const CInterfaceSet set;
    if (!set.IsValid())
        return printers;
    // The loop ends at the first index for which SetupDiEnumDeviceInterfaces fails, which includes
    // running past the last interface.
    for (DWORD index = 0;; ++index)
    {
        SP_DEVICE_INTERFACE_DATA interfaceData{};
        interfaceData.cbSize = sizeof interfaceData;
        if (!SetupDiEnumDeviceInterfaces(set.Get(), nullptr, &GUID_DEVINTERFACE_USBPRINT, index, &interfaceData))
            break;
        PrinterInterface printer;
        if (Describe(set.Get(), interfaceData, printer))
            printers.push_back(std::move(printer));
    }
    return printers;
}

CUsbPrintApi::Handle CWin32UsbPrintApi::Open(const std::wstring& devicePath)
{
    // Shared read and write access lets other handles to the same printer coexist;
    // FILE_FLAG_OVERLAPPED is what lets Complete time the I/O out.
    const HANDLE file =
        CreateFileW(devicePath.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    // INVALID_HANDLE_VALUE becomes NO_HANDLE, the value callers test for.
    return file == INVALID_HANDLE_VALUE ? NO_HANDLE : reinterpret_cast<Handle>(file);
}

void CWin32UsbPrintApi::Close(Handle handle)
{
    if (handle != NO_HANDLE)
        CloseHandle(ToWin32(handle));
}

long CWin32UsbPrintApi::ReadDeviceId(Handle handle, std::uint8_t* buffer, std::uint32_t size, unsigned timeoutMs)
{
    return Complete(ToWin32(handle), timeoutMs,
                    [&](OVERLAPPED& overlapped)
                    {
                        // The reply lands in buffer as the driver returns it; its two length bytes
                        // are not parsed here.
                        return DeviceIoControl(ToWin32(handle), IOCTL_USBPRINT_GET_1284_ID, nullptr, 0, buffer, size,
                                               nullptr, &overlapped) != FALSE;
                    });
}

long CWin32UsbPrintApi::Write(Handle handle, const std::uint8_t* data, std::uint32_t size, unsigned timeoutMs)
{
    // WriteFile gets no byte-count pointer; Complete reads the count from GetOverlappedResult
    // instead.
    return Complete(ToWin32(handle), timeoutMs,
                    [&](OVERLAPPED& overlapped)
                    { return WriteFile(ToWin32(handle), data, size, nullptr, &overlapped) != FALSE; });
}
