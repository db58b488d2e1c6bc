#pragma once

#include "platform/usb/UsbBus.h"

#include <memory>

// The USB bus of this computer, through the platform's own way to it: libusb
// on Linux; on Windows the printer interfaces the system's USB printer driver
// offers.
std::shared_ptr<CUsbBus> CreateSystemUsbBus();
