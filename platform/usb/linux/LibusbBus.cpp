/*
 * Lists the USB devices libusb sees and describes each from its descriptors without opening it,
 * then finds a listed device again by bus number and address to read its serial number or to hand
 * it out for use. The libusb context is made on first need by EnsureContext and kept until the bus
 * is destroyed. Each search takes a fresh device list that is freed when its DeviceList leaves
 * scope, so no libusb_device outlives one call. Open wraps the opened handle in a CLibusbDevice,
 * which from then on owns and closes it.
 */
#include "platform/usb/linux/LibusbBus.h"

#include "platform/usb/linux/LibusbDevice.h"
#include "platform/usb/linux/LibusbLibrary.h"

#include <array>

namespace
{
// Only reached once EnsureContext has loaded the library.
const CLibusbLibrary::Functions& Usb()
{
    return *CLibusbLibrary::Load();
}

// The deepest hub chain USB allows.
constexpr int MAX_PORT_DEPTH = 7;
constexpr int SERIAL_NUMBER_BUFFER_SIZE = 256;
// The low two bits of an endpoint's bmAttributes hold its transfer type: control, isochronous,
// bulk or interrupt.
constexpr std::uint8_t ENDPOINT_TRANSFER_TYPE_MASK = 0x03;

// Owns a device list for the scope of one search.
class DeviceList
{
public:
    // A negative count is a libusb error; m_devices then stays null and is never freed.
    explicit DeviceList(libusb_context* context) { m_count = Usb().libusb_get_device_list(context, &m_devices); }
    ~DeviceList()
    {
        if (m_count >= 0)
            Usb().libusb_free_device_list(m_devices, 1);
    }
    DeviceList(const DeviceList&) = delete;
    DeviceList& operator=(const DeviceList&) = delete;

    libusb_device* const* begin() const { return m_devices; }
    // A failed list and an empty one both iterate as nothing.
    libusb_device* const* end() const { return m_devices + (m_count > 0 ? m_count : 0); }

private:
    libusb_device** m_devices = nullptr;
    ssize_t m_count = -1;
};

// The first bulk OUT endpoint's address, direction bit included; 0 when there is none, which no
// bulk endpoint can have because endpoint 0 is the control pipe.
std::uint8_t FindBulkOutEndpoint(const libusb_interface_descriptor& setting)
{
    for (int i = 0; i < setting.bNumEndpoints; ++i)
    {
        const libusb_endpoint_descriptor& endpoint = setting.endpoint[i];
        if ((endpoint.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_OUT &&
            (endpoint.bmAttributes & ENDPOINT_TRANSFER_TYPE_MASK) == LIBUSB_TRANSFER_TYPE_BULK)
            return endpoint.bEndpointAddress;
    }
    return 0;
}

// Turns a bConfigurationValue into the descriptor index; for example, a device whose only
// configuration has value 1 gives index 0. Unreadable descriptors are skipped, and no match also
// gives 0.
std::uint8_t ConfigurationIndex(libusb_device* device, std::uint8_t numConfigurations, std::uint8_t value)
{
    for (std::uint8_t index = 0; index < numConfigurations; ++index)
    {
        libusb_config_descriptor* config = nullptr;
        if (Usb().libusb_get_config_descriptor(device, index, &config) != LIBUSB_SUCCESS)
            continue;
        const bool found = config->bConfigurationValue == value;
        Usb().libusb_free_config_descriptor(config);
        if (found)
            return index;
    }
    return 0;
}

} // namespace

CLibusbBus::CLibusbBus() = default;

CLibusbBus::~CLibusbBus()
{
    // m_context is set only after the library loaded, so Usb() has functions here.
    if (m_context)
        Usb().libusb_exit(m_context);
}

bool CLibusbBus::EnsureContext()
{
    // Made on first use, so a port that never searches never touches USB.
    if (!m_context && (!CLibusbLibrary::Load() || Usb().libusb_init(&m_context) != LIBUSB_SUCCESS))
        m_context = nullptr;
    // A failed init leaves m_context null, so the next search tries again.
    return m_context != nullptr;
}

std::vector<CUsbDeviceInfo> CLibusbBus::ListDevices()
{
    std::vector<CUsbDeviceInfo> devices;
    if (!EnsureContext())
        return devices;
    for (libusb_device* device : DeviceList(m_context))
        devices.push_back(Describe(device));
    return devices;
}

CUsbDeviceInfo CLibusbBus::Describe(libusb_device* device)
{
    CUsbDeviceInfo info;
    info.m_busNumber = Usb().libusb_get_bus_number(device);
    info.m_deviceAddress = Usb().libusb_get_device_address(device);
    std::array<std::uint8_t, MAX_PORT_DEPTH> ports{};
    const int depth = Usb().libusb_get_port_numbers(device, ports.data(), ports.size());
    // A negative result, an error or a chain deeper than the array, leaves the path empty.
    if (depth > 0)
        info.m_portPath.assign(ports.begin(), ports.begin() + depth);

    libusb_device_descriptor descriptor{};
    // Past a failed step the remaining fields keep their defaults; the position is always filled
    // in.
    if (Usb().libusb_get_device_descriptor(device, &descriptor) != LIBUSB_SUCCESS)
        return info;
    info.m_vendorId = descriptor.idVendor;
    info.m_productId = descriptor.idProduct;
    info.m_serialNumberIndex = descriptor.iSerialNumber;

    libusb_config_descriptor* config = nullptr;
    if (Usb().libusb_get_active_config_descriptor(device, &config) != LIBUSB_SUCCESS)
        return info;
    info.m_configurationIndex = ConfigurationIndex(device, descriptor.bNumConfigurations, config->bConfigurationValue);
    for (int i = 0; i < config->bNumInterfaces; ++i)
    {
        const libusb_interface& interface = config->interface[i];
        // Each alternate setting becomes its own entry, so one interface number can appear several
        // times.
        for (int s = 0; s < interface.num_altsetting; ++s)
        {
            const libusb_interface_descriptor& setting = interface.altsetting[s];
            info.m_interfaces.push_back({setting.bInterfaceNumber, setting.bAlternateSetting, setting.bInterfaceClass,
                                         FindBulkOutEndpoint(setting)});
        }
    }
    Usb().libusb_free_config_descriptor(config);
    return info;
}

libusb_device_handle* CLibusbBus::OpenHandle(const CUsbDeviceInfo& wanted)
{
    if (!EnsureContext())
        return nullptr;
    for (libusb_device* device : DeviceList(m_context))
    {
        if (Usb().libusb_get_bus_number(device) != wanted.m_busNumber ||
            Usb().libusb_get_device_address(device) != wanted.m_deviceAddress)
            continue;

        // An address freed by an unplugged device may already belong to another.
        libusb_device_descriptor descriptor{};
        // The first device at that address decides: a mismatch ends the search rather than looking
        // further.
        if (Usb().libusb_get_device_descriptor(device, &descriptor) != LIBUSB_SUCCESS ||
            descriptor.idVendor != wanted.m_vendorId || descriptor.idProduct != wanted.m_productId)
            return nullptr;
        libusb_device_handle* handle = nullptr;
        if (Usb().libusb_open(device, &handle) != LIBUSB_SUCCESS)
            return nullptr;
        // Opened while the list still holds the device; libusb's handle keeps its own reference
        // after the list is freed.
        return handle;
    }
    return nullptr;
}

std::string CLibusbBus::ReadSerialNumber(const CUsbDeviceInfo& device)
{
    // Index 0 means the device has no serial number string, so nothing is opened.
    if (device.m_serialNumberIndex == 0)
        return {};
    // A device the user may not open keeps its serial number to itself.
    libusb_device_handle* handle = OpenHandle(device);
    if (!handle)
        return {};
    std::array<unsigned char, SERIAL_NUMBER_BUFFER_SIZE> text{};
    // The result is a byte count or a negative error; the handle is closed either way, and an
    // error or zero length gives an empty string.
    const int length = Usb().libusb_get_string_descriptor_ascii(handle, device.m_serialNumberIndex, text.data(), text.size());
    Usb().libusb_close(handle);
    return length > 0 ? std::string(reinterpret_cast<const char*>(text.data()), length) : std::string();
}

std::unique_ptr<CUsbDevice> CLibusbBus::Open(const CUsbDeviceInfo& wanted)
{
    libusb_device_handle* handle = OpenHandle(wanted);
    if (!handle)
        return nullptr;
    return std::make_unique<CLibusbDevice>(handle);
}
