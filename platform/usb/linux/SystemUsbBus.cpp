/*
 * On Linux, the system USB bus is a libusb-backed bus.
 */
#include "platform/usb/SystemUsbBus.h"

#include "platform/usb/linux/LibusbBus.h"

std::shared_ptr<CUsbBus> CreateSystemUsbBus()
{
    return std::make_shared<CLibusbBus>();
}
