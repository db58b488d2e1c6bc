#include "platform/usb/LibusbDevice.h"

#include <climits>

#include <libusb.h>

CLibusbDevice::CLibusbDevice(libusb_device_handle* handle) : m_handle(handle)
{
}

CLibusbDevice::~CLibusbDevice()
{
    // With auto-detach on, releasing the interface re-binds the kernel driver.
    if (m_claimedInterface >= 0)
        libusb_release_interface(m_handle, m_claimedInterface);
    libusb_close(m_handle);
}

bool CLibusbDevice::ClaimInterface(std::uint8_t number, std::uint8_t alternateSetting)
{
    libusb_set_auto_detach_kernel_driver(m_handle, 1);
    if (libusb_claim_interface(m_handle, number) != LIBUSB_SUCCESS)
        return false;
    m_claimedInterface = number;

    // Setting 0 is selected already; some printers stall a request for it.
    if (alternateSetting != 0 && libusb_set_interface_alt_setting(m_handle, number, alternateSetting) != LIBUSB_SUCCESS)
        return false;
    return true;
}

int CLibusbDevice::ControlIn(std::uint8_t requestType, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                             std::uint8_t* buffer, std::uint16_t size, unsigned timeoutMs)
{
    const int received = libusb_control_transfer(m_handle, requestType, request, value, index, buffer, size, timeoutMs);
    return received < 0 ? -1 : received;
}

long CLibusbDevice::BulkWrite(std::uint8_t endpoint, const std::uint8_t* data, std::uint32_t size, unsigned timeoutMs)
{
    if (size > static_cast<std::uint32_t>(INT_MAX))
        return -1;

    // libusb takes a mutable buffer for both directions but only reads an OUT one.
    int transferred = 0;
    const int result = libusb_bulk_transfer(m_handle, endpoint, const_cast<std::uint8_t*>(data), static_cast<int>(size),
                                            &transferred, timeoutMs);
    return result == LIBUSB_SUCCESS ? transferred : -1;
}
