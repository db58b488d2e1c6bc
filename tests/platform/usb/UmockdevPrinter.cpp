#include "tests/platform/usb/UmockdevPrinter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <umockdev.h>
#include <unistd.h>

namespace
{
constexpr const char* PRINTER_NODE = "/dev/bus/usb/001/003";
constexpr const char* OTHER_PRINTER_NODE = "/dev/bus/usb/001/002";
constexpr const char* MARKER_PATH = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2/testbed_marker";

/*
 * Sysfs as the kernel shows it: descriptors in bus byte order, the
 * attributes libusb reads, and a device node per device.
 */
constexpr const char* BUS_HEAD =
    "P: /devices/pci0000:00/0000:00:14.0/usb1\n"
    "N: bus/usb/001/001\n"
    "E: DEVNAME=/dev/bus/usb/001/001\n"
    "E: DEVTYPE=usb_device\n"
    "E: SUBSYSTEM=usb\n"
    "E: BUSNUM=001\n"
    "E: DEVNUM=001\n"
    "A: busnum=1\\n\n"
    "A: devnum=1\\n\n"
    "A: bConfigurationValue=1\\n\n"
    "A: speed=480\\n\n"
    "H: descriptors=12010002090001406B1D020000010302000109021900010100E0000904000001090000000705810304000C\n"
    "\n"
    "P: /devices/pci0000:00/0000:00:14.0/usb1/1-1\n"
    "N: bus/usb/001/002\n"
    "E: DEVNAME=/dev/bus/usb/001/002\n"
    "E: DEVTYPE=usb_device\n"
    "E: SUBSYSTEM=usb\n"
    "E: BUSNUM=001\n"
    "E: DEVNUM=002\n"
    "A: busnum=1\\n\n"
    "A: devnum=2\\n\n"
    "A: bConfigurationValue=1\\n\n"
    "A: speed=480\\n\n"
    "H: descriptors=1201000200000040B8040500000100000301"
    "09022000010100C0000904000002070102000705010200020007058202000200\n"
    "\n"
    "P: /devices/pci0000:00/0000:00:14.0/usb1/1-2\n"
    "N: bus/usb/001/003\n"
    "E: DEVNAME=/dev/bus/usb/001/003\n"
    "E: DEVTYPE=usb_device\n"
    "E: SUBSYSTEM=usb\n"
    "E: BUSNUM=001\n"
    "E: DEVNUM=003\n"
    "A: busnum=1\\n\n"
    "A: devnum=3\\n\n"
    "A: bConfigurationValue=1\\n\n"
    "A: speed=480\\n\n"
    "A: testbed_marker=1\\n\n"
    "H: descriptors=1201000200000040CAF00121000101020301";

// One bidirectional setting: bulk OUT 0x01 and bulk IN 0x82.
constexpr const char* ONE_SETTING = "09022000010100C0000904000002070102000705010200020007058202000200\n";
// Setting 0 unidirectional (bulk OUT 0x01), then setting 1 bidirectional.
constexpr const char* TWO_SETTINGS = "09023000010100C000"
                                     "09040000010701010007050102000200"
                                     "0904010002070102000705010200020007058202000200\n";

constexpr std::uint8_t STRING_DESCRIPTOR_TYPE = 3;
constexpr std::uint8_t SERIAL_NUMBER_INDEX = 3;
constexpr std::uint16_t US_ENGLISH = 0x0409;
constexpr std::uint8_t PRINTER_OUT_ENDPOINT = 0x01;

std::string Hex(const char* format, unsigned a, unsigned b = 0, unsigned c = 0, unsigned d = 0, unsigned e = 0)
{
    char line[64];
    std::snprintf(line, sizeof line, format, a, b, c, d, e);
    return line;
}
} // namespace

CUmockdevPrinter::CUmockdevPrinter(std::string deviceId, bool twoSettings)
    : m_deviceId(std::move(deviceId)), m_twoSettings(twoSettings), m_setting(twoSettings ? 1 : 0)
{
    m_testbed = umockdev_testbed_new();
    GError* error = nullptr;
    const std::string description = std::string(BUS_HEAD) + (twoSettings ? TWO_SETTINGS : ONE_SETTING);
    if (!umockdev_testbed_add_from_string(m_testbed, description.c_str(), &error))
    {
        std::fprintf(stderr, "umockdev description: %s\n", error->message);
        g_error_free(error);
        return;
    }
    m_handler = umockdev_ioctl_base_new();
    g_signal_connect(m_handler, "handle-ioctl", G_CALLBACK(HandleIoctl), this);
    m_otherHandler = umockdev_ioctl_base_new();
    g_signal_connect(m_otherHandler, "handle-ioctl", G_CALLBACK(HandleOtherIoctl), this);
    if (!umockdev_testbed_attach_ioctl(m_testbed, PRINTER_NODE, m_handler, &error) ||
        !umockdev_testbed_attach_ioctl(m_testbed, OTHER_PRINTER_NODE, m_otherHandler, &error))
    {
        std::fprintf(stderr, "umockdev ioctl handler: %s\n", error->message);
        g_error_free(error);
        return;
    }

    // Without the preload library the process sees the real /sys, which has no marker.
    m_ready = access(MARKER_PATH, F_OK) == 0;
}

CUmockdevPrinter::~CUmockdevPrinter()
{
    for (UMockdevIoctlData* urb : m_completed)
        g_object_unref(urb);
    if (m_testbed)
        g_object_unref(m_testbed);
    if (m_handler)
        g_object_unref(m_handler);
    if (m_otherHandler)
        g_object_unref(m_otherHandler);
}

std::vector<std::string> CUmockdevPrinter::TakeLog()
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> log;
    log.swap(m_log);
    return log;
}

std::vector<std::uint8_t> CUmockdevPrinter::Received()
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

std::string CUmockdevPrinter::Driver()
{
    std::lock_guard lock(m_mutex);
    return m_driver;
}

int CUmockdevPrinter::OtherPrinterRequests()
{
    std::lock_guard lock(m_mutex);
    return m_otherRequests;
}

void CUmockdevPrinter::StallDeviceId()
{
    std::lock_guard lock(m_mutex);
    m_stallDeviceId = true;
}

void CUmockdevPrinter::StallBulkOut()
{
    std::lock_guard lock(m_mutex);
    m_stallBulkOut = true;
}

void CUmockdevPrinter::HaltBulkOut()
{
    std::lock_guard lock(m_mutex);
    m_haltNextBulkOut = true;
}

void CUmockdevPrinter::StallSetInterface()
{
    std::lock_guard lock(m_mutex);
    m_stallSetInterface = true;
}

void CUmockdevPrinter::Log(std::string line)
{
    m_log.push_back(std::move(line));
}

int CUmockdevPrinter::HandleOtherIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self)
{
    auto* printer = static_cast<CUmockdevPrinter*>(self);
    {
        std::lock_guard lock(printer->m_mutex);
        ++printer->m_otherRequests;
    }
    umockdev_ioctl_client_complete(client, -1, EACCES);
    return TRUE;
}

int CUmockdevPrinter::HandleIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self)
{
    static_cast<CUmockdevPrinter*>(self)->Handle(client);
    return TRUE;
}

void CUmockdevPrinter::Handle(UMockdevIoctlClient* client)
{
    std::lock_guard lock(m_mutex);
    UMockdevIoctlData* argument = umockdev_ioctl_client_get_arg(client);
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    GError* error = nullptr;

    switch (request)
    {
    case USBDEVFS_GET_CAPABILITIES:
    {
        UMockdevIoctlData* caps = umockdev_ioctl_data_resolve(argument, 0, sizeof(std::uint32_t), &error);
        const std::uint32_t value = USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM;
        std::memcpy(caps->data, &value, sizeof value);
        umockdev_ioctl_client_complete(client, 0, 0);
        return;
    }
    case USBDEVFS_GETDRIVER:
    {
        UMockdevIoctlData* data = umockdev_ioctl_data_resolve(argument, 0, sizeof(usbdevfs_getdriver), &error);
        auto* query = reinterpret_cast<usbdevfs_getdriver*>(data->data);
        if (m_driver.empty())
            return umockdev_ioctl_client_complete(client, -1, ENODATA);
        std::snprintf(query->driver, sizeof query->driver, "%s", m_driver.c_str());
        return umockdev_ioctl_client_complete(client, 0, 0);
    }
    case USBDEVFS_DISCONNECT_CLAIM:
    {
        UMockdevIoctlData* data = umockdev_ioctl_data_resolve(argument, 0, sizeof(usbdevfs_disconnect_claim), &error);
        auto* claim = reinterpret_cast<usbdevfs_disconnect_claim*>(data->data);
        if ((claim->flags & USBDEVFS_DISCONNECT_CLAIM_EXCEPT_DRIVER) && m_driver == claim->driver)
            return umockdev_ioctl_client_complete(client, -1, EBUSY);
        if (!m_driver.empty())
            Log("detach " + m_driver);
        m_driver.clear();
        m_claimed = static_cast<int>(claim->interface);
        Log("claim " + std::to_string(claim->interface));
        return umockdev_ioctl_client_complete(client, 0, 0);
    }
    case USBDEVFS_IOCTL:
    {
        UMockdevIoctlData* data = umockdev_ioctl_data_resolve(argument, 0, sizeof(usbdevfs_ioctl), &error);
        auto* command = reinterpret_cast<usbdevfs_ioctl*>(data->data);
        if (command->ioctl_code == static_cast<int>(USBDEVFS_DISCONNECT))
        {
            if (m_driver.empty())
                return umockdev_ioctl_client_complete(client, -1, ENODATA);
            Log("detach " + m_driver);
            m_driver.clear();
            return umockdev_ioctl_client_complete(client, 0, 0);
        }
        if (command->ioctl_code == static_cast<int>(USBDEVFS_CONNECT))
        {
            if (m_claimed >= 0 || !m_driver.empty())
                return umockdev_ioctl_client_complete(client, -1, EBUSY);
            m_driver = "usblp";
            // The driver picks the bidirectional setting when it binds.
            m_setting = m_twoSettings ? 1 : 0;
            Log("attach " + m_driver);
            return umockdev_ioctl_client_complete(client, 0, 0);
        }
        return umockdev_ioctl_client_complete(client, -1, ENOTTY);
    }
    case USBDEVFS_CLAIMINTERFACE:
    case USBDEVFS_RELEASEINTERFACE:
    {
        UMockdevIoctlData* data = umockdev_ioctl_data_resolve(argument, 0, sizeof(unsigned int), &error);
        unsigned int number = 0;
        std::memcpy(&number, data->data, sizeof number);
        if (request == USBDEVFS_CLAIMINTERFACE)
        {
            // The kernel refuses while its own driver holds the interface.
            if (!m_driver.empty())
                return umockdev_ioctl_client_complete(client, -1, EBUSY);
            m_claimed = static_cast<int>(number);
            Log("claim " + std::to_string(number));
        }
        else
        {
            m_claimed = -1;
            Log("release " + std::to_string(number));
        }
        return umockdev_ioctl_client_complete(client, 0, 0);
    }
    case USBDEVFS_SETINTERFACE:
    {
        UMockdevIoctlData* data = umockdev_ioctl_data_resolve(argument, 0, sizeof(usbdevfs_setinterface), &error);
        auto* setting = reinterpret_cast<usbdevfs_setinterface*>(data->data);
        Log("setting " + std::to_string(setting->interface) + "." + std::to_string(setting->altsetting));
        if (m_stallSetInterface)
            return umockdev_ioctl_client_complete(client, -1, EPIPE);
        m_setting = static_cast<int>(setting->altsetting);
        return umockdev_ioctl_client_complete(client, 0, 0);
    }
    case USBDEVFS_CLEAR_HALT:
    {
        UMockdevIoctlData* data = umockdev_ioctl_data_resolve(argument, 0, sizeof(unsigned int), &error);
        unsigned int endpoint = 0;
        std::memcpy(&endpoint, data->data, sizeof endpoint);
        Log(Hex("clear halt %02x", endpoint));
        if (endpoint == PRINTER_OUT_ENDPOINT)
            m_bulkOutHalted = false;
        return umockdev_ioctl_client_complete(client, 0, 0);
    }
    case USBDEVFS_SUBMITURB:
        return SubmitUrb(client, argument);
    case USBDEVFS_REAPURB:
    case USBDEVFS_REAPURBNDELAY:
        return ReapUrb(client, argument);
    default:
        Log(Hex("ioctl %08x", static_cast<unsigned>(request)));
        return umockdev_ioctl_client_complete(client, -1, ENOTTY);
    }
}

void CUmockdevPrinter::SubmitUrb(UMockdevIoctlClient* client, UMockdevIoctlData* argument)
{
    GError* error = nullptr;
    UMockdevIoctlData* urbData = umockdev_ioctl_data_resolve(argument, 0, sizeof(usbdevfs_urb), &error);
    auto* urb = reinterpret_cast<usbdevfs_urb*>(urbData->data);
    UMockdevIoctlData* buffer =
        umockdev_ioctl_data_resolve(urbData, offsetof(usbdevfs_urb, buffer), urb->buffer_length, &error);

    urb->status = 0;
    urb->actual_length = 0;
    if (urb->type == USBDEVFS_URB_TYPE_CONTROL && urb->buffer_length >= 8)
    {
        const long given = Control(buffer->data, buffer->data + 8, urb->buffer_length - 8);
        if (given < 0)
            urb->status = -EPIPE;
        else
            urb->actual_length = static_cast<int>(given);
    }
    else if (urb->type == USBDEVFS_URB_TYPE_BULK && urb->endpoint == PRINTER_OUT_ENDPOINT && m_haltNextBulkOut)
    {
        // The endpoint stalls and stays halted until the host clears it.
        Log(Hex("stall %02x", urb->endpoint));
        m_haltNextBulkOut = false;
        m_bulkOutHalted = true;
        urb->status = -EPIPE;
    }
    else if (urb->type == USBDEVFS_URB_TYPE_BULK && urb->endpoint == PRINTER_OUT_ENDPOINT && m_claimed == 0 &&
             !m_stallBulkOut && !m_bulkOutHalted)
    {
        Log(Hex("bulk %02x %u", urb->endpoint, static_cast<unsigned>(urb->buffer_length)));
        m_received.insert(m_received.end(), buffer->data, buffer->data + urb->buffer_length);
        urb->actual_length = urb->buffer_length;
    }
    else
    {
        Log(Hex("refused urb type %u endpoint %02x", urb->type, urb->endpoint));
        urb->status = -EPIPE;
    }
    m_completed.push_back(static_cast<UMockdevIoctlData*>(g_object_ref(urbData)));
    umockdev_ioctl_client_complete(client, 0, 0);
}

void CUmockdevPrinter::ReapUrb(UMockdevIoctlClient* client, UMockdevIoctlData* argument)
{
    if (m_completed.empty())
        return umockdev_ioctl_client_complete(client, -1, EAGAIN);
    UMockdevIoctlData* urbData = m_completed.front();
    m_completed.erase(m_completed.begin());
    GError* error = nullptr;
    UMockdevIoctlData* pointer = umockdev_ioctl_data_resolve(argument, 0, sizeof(void*), &error);
    umockdev_ioctl_data_set_ptr(pointer, 0, urbData);
    g_object_unref(urbData);
    umockdev_ioctl_client_complete(client, 0, 0);
}

long CUmockdevPrinter::Control(const std::uint8_t* setup, std::uint8_t* data, int room)
{
    const std::uint8_t requestType = setup[0];
    const std::uint8_t request = setup[1];
    const unsigned value = setup[2] | (setup[3] << 8);
    const unsigned index = setup[4] | (setup[5] << 8);
    const unsigned length = setup[6] | (setup[7] << 8);

    std::vector<std::uint8_t> reply;
    if (requestType == 0x80 && request == 6 && (value >> 8) == STRING_DESCRIPTOR_TYPE)
    {
        // String descriptors: the language list, then the serial number in UTF-16LE.
        if ((value & 0xFF) == 0)
            reply = {4, STRING_DESCRIPTOR_TYPE, US_ENGLISH & 0xFF, US_ENGLISH >> 8};
        else if ((value & 0xFF) == SERIAL_NUMBER_INDEX && index == US_ENGLISH)
        {
            reply = {static_cast<std::uint8_t>(2 + 2 * std::strlen(SERIAL_NUMBER)), STRING_DESCRIPTOR_TYPE};
            for (const char* c = SERIAL_NUMBER; *c; ++c)
                reply.insert(reply.end(), {static_cast<std::uint8_t>(*c), 0});
        }
        else
            return -1;
    }
    else
    {
        Log(Hex("control %02x %02x %04x %04x %u", requestType, request, value, index, length));
        if (requestType != 0xA1 || request != 0 || m_claimed != static_cast<int>(index >> 8) ||
            m_setting != static_cast<int>(index & 0xFF) || m_stallDeviceId)
            return -1;
        const std::size_t framed = m_deviceId.size() + 2;
        reply = {static_cast<std::uint8_t>(framed >> 8), static_cast<std::uint8_t>(framed)};
        reply.insert(reply.end(), m_deviceId.begin(), m_deviceId.end());
    }
    const std::size_t given = std::min<std::size_t>({reply.size(), length, static_cast<std::size_t>(room)});
    std::memcpy(data, reply.data(), given);
    return static_cast<long>(given);
}
