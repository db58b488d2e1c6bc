/*
 * On Windows, the system USB bus is a SetupAPI bus over the real Win32 print calls.
 */
#include "platform/usb/SystemUsbBus.h"

#include "platform/usb/windows/SetupApiBus.h"
#include "platform/usb/windows/Win32UsbPrintApi.h"

std::shared_ptr<CUsbBus> CreateSystemUsbBus()
{
    return std::make_shared<CSetupApiBus>(std::make_shared<CWin32UsbPrintApi>());
}
