#include "platform/usb/linux/LibusbDevice.h"

#include "platform/usb/linux/LibusbLibrary.h"

#include <climits>

namespace
{
// A device is only ever opened through a loaded library.
const CLibusbLibrary::Functions& Usb()
{
    return *CLibusbLibrary::Load();
}
} // namespace

CLibusbDevice::CLibusbDevice(libusb_device_handle* handle) : m_handle(handle)
{
}

CLibusbDevice::~CLibusbDevice()
{
    // With auto-detach on, releasing the interface re-binds the kernel driver.
    if (m_claimedInterface >= 0)
        Usb().libusb_release_interface(m_handle, m_claimedInterface);
    Usb().libusb_close(m_handle);
}

namespace
{
// How many alternate settings the interface has in the active configuration; 0 when unknown.
int AlternateSettingCount(libusb_device_handle* handle, std::uint8_t number)
{
    libusb_config_descriptor* config = nullptr;
    if (Usb().libusb_get_active_config_descriptor(Usb().libusb_get_device(handle), &config) != LIBUSB_SUCCESS)
        return 0;
    int count = 0;
    for (int i = 0; i < config->bNumInterfaces; ++i)
        if (config->interface[i].num_altsetting > 0 && config->interface[i].altsetting[0].bInterfaceNumber == number)
            count = config->interface[i].num_altsetting;
    Usb().libusb_free_config_descriptor(config);
    return count;
}
} // namespace

bool CLibusbDevice::ClaimInterface(std::uint8_t number, std::uint8_t alternateSetting)
{
    Usb().libusb_set_auto_detach_kernel_driver(m_handle, 1);
    if (Usb().libusb_claim_interface(m_handle, number) != LIBUSB_SUCCESS)
        return false;
    m_claimedInterface = number;

    /*
     * The kernel's printer driver may have left the interface on another
     * (bidirectional) setting, so the chosen one is always selected. Some
     * printers stall the request for an interface that has only one setting,
     * which is then the one in use anyway; libusb reports that stall as
     * LIBUSB_ERROR_OTHER.
     */
    const int result = Usb().libusb_set_interface_alt_setting(m_handle, number, alternateSetting);
    if (result == LIBUSB_SUCCESS)
        return true;
    return (result == LIBUSB_ERROR_PIPE || result == LIBUSB_ERROR_OTHER) &&
           AlternateSettingCount(m_handle, number) == 1;
}

int CLibusbDevice::ControlIn(std::uint8_t requestType, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                             std::uint8_t* buffer, std::uint16_t size, unsigned timeoutMs)
{
    const int received = Usb().libusb_control_transfer(m_handle, requestType, request, value, index, buffer, size, timeoutMs);
    return received < 0 ? -1 : received;
}

long CLibusbDevice::BulkWrite(std::uint8_t endpoint, const std::uint8_t* data, std::uint32_t size, unsigned timeoutMs)
{
    if (size > static_cast<std::uint32_t>(INT_MAX))
        return -1;

    // libusb takes a mutable buffer for both directions but only reads an OUT one.
    int transferred = 0;
    const int result = Usb().libusb_bulk_transfer(m_handle, endpoint, const_cast<std::uint8_t*>(data), static_cast<int>(size),
                                            &transferred, timeoutMs);
    // A stalled endpoint stays halted until cleared; the user's retry must find it working.
    if (result == LIBUSB_ERROR_PIPE)
        Usb().libusb_clear_halt(m_handle, endpoint);
    return result == LIBUSB_SUCCESS ? transferred : -1;
}
