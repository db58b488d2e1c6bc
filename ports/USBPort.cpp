#include "ports/USBPort.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/AnsiCodePage.h"
#include "platform/usb/SystemUsbBus.h"
#include "ports/BootCommand.h"

CUSBPort::CUSBPort() : CUSBPort(CreateSystemUsbBus())
{
}

CUSBPort::CUSBPort(std::shared_ptr<CUsbBus> bus) : m_bus(std::move(bus))
{
}

CUSBPort::~CUSBPort()
{
    CloseDevice();
}

std::wstring CUSBPort::FormDeviceInstanceId(const CUsbDeviceInfo& device)
{
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "USB\\VID_%04X&PID_%04X\\", device.m_vendorId, device.m_productId);
    std::string id = prefix;
    if (!device.m_serialNumber.empty())
    {
        id += device.m_serialNumber;
    }
    else
    {
        id += std::to_string(device.m_busNumber);
        for (std::size_t i = 0; i < device.m_portPath.size(); ++i)
            id += (i == 0 ? "-" : ".") + std::to_string(device.m_portPath[i]);
    }
    return CAnsiCodePage::ToWide(id);
}

std::string CUSBPort::DeviceIdText(const std::uint8_t* reply, std::size_t received)
{
    if (reply == nullptr || received < 2)
        return {};
    received = std::min<std::size_t>(received, DEVICE_ID_BUFFER_SIZE);
    std::size_t length = (std::size_t{reply[0]} << 8) | reply[1];

    /*
     * Some printers send the length little-endian. Only a reply shorter than
     * the buffer tells that the big-endian reading overstates it: a full
     * buffer may simply have cut a longer reply.
     */
    const std::size_t swapped = (std::size_t{reply[1]} << 8) | reply[0];
    if (received < DEVICE_ID_BUFFER_SIZE && length > received && swapped >= 2 && swapped <= received)
        length = swapped;

    length = std::min(length, received);
    if (length <= 2)
        return {};
    return std::string(reinterpret_cast<const char*>(reply) + 2, length - 2);
}

int CUSBPort::OpenDevice()
{
    CloseDevice();

    /*
     * Only an interface of a device that matched: another maker's printer on
     * the same bus never gets our data. Vendor and product decide first, so
     * that only a candidate is opened to read its serial number.
     */
    for (CUsbDeviceInfo device : m_bus->ListDevices())
    {
        if (!MatchDeviceInstance(FormDeviceInstanceId(device).c_str()))
            continue;
        device.m_serialNumber = m_bus->ReadSerialNumber(device);
        if (!device.m_serialNumber.empty() && !MatchDeviceInstance(FormDeviceInstanceId(device).c_str()))
            continue;
        const auto printer = std::find_if(device.m_interfaces.begin(), device.m_interfaces.end(),
                                          [](const CUsbDeviceInfo::Interface& setting)
                                          { return setting.interfaceClass == PRINTER_INTERFACE_CLASS; });
        if (printer == device.m_interfaces.end())
            continue;
        std::unique_ptr<CUsbDevice> handle = m_bus->Open(device);
        if (!handle || !handle->ClaimInterface(printer->number, printer->alternateSetting))
            continue;
        m_hDevice = std::move(handle);
        m_interface = *printer;
        m_configurationIndex = device.m_configurationIndex;
        return 1;
    }
    return 0;
}

void CUSBPort::CloseDevice()
{
    m_hDevice.reset();
}

int CUSBPort::QueryStatus(std::wstring& text)
{
    if (!OpenDevice())
        return 0;

    std::uint8_t reply[DEVICE_ID_BUFFER_SIZE] = {};
    text.clear();
    const auto index = static_cast<std::uint16_t>((m_interface.number << 8) | m_interface.alternateSetting);
    const int received = m_hDevice->ControlIn(GET_DEVICE_ID_REQUEST_TYPE, GET_DEVICE_ID_REQUEST, m_configurationIndex,
                                              index, reply, sizeof reply, STATUS_REQUEST_TIMEOUT_MS);
    if (received > 0)
        text = CAnsiCodePage::ToWide(DeviceIdText(reply, static_cast<std::size_t>(received)));

    CloseDevice();
    return text.empty() ? 0 : 1;
}

int CUSBPort::EnterUpdateMode()
{
    // Only a check that a printer is there: each unit below opens it afresh.
    if (!OpenDevice())
        return 0;
    CloseDevice();

    const char* openCode = GetOpenCode();
    if (openCode == nullptr)
        return 0;
    int result =
        SendData(reinterpret_cast<const std::uint8_t*>(openCode), static_cast<std::uint32_t>(std::strlen(openCode)), 0);
    if (result)
        result = SendData(reinterpret_cast<const std::uint8_t*>(CBootCommand::MONITOR_COMMAND.data()),
                          static_cast<std::uint32_t>(CBootCommand::MONITOR_COMMAND.size()), 0);
    if (result)
        result = SendData(CBootCommand::PACKET.data(), static_cast<std::uint32_t>(CBootCommand::PACKET.size()), 0);
    return result;
}

int CUSBPort::SendData(const std::uint8_t* data, std::uint32_t size, std::uint32_t chunk)
{
    if (!OpenDevice())
        return 0;
    if (chunk == 0)
        chunk = DEFAULT_CHUNK_SIZE;

    // A piece the device took only in part fails the send, even when the transfer itself reported success.
    int result = 1;
    if (size > 0 && (data == nullptr || m_interface.bulkOutEndpoint == 0))
        result = 0;
    for (std::uint32_t sent = 0; result && sent < size;)
    {
        const std::uint32_t piece = std::min(size - sent, chunk);
        const long written =
            m_hDevice->BulkWrite(m_interface.bulkOutEndpoint, data + sent, piece, WRITE_PIECE_TIMEOUT_MS);
        if (written < 0 || static_cast<std::uint32_t>(written) != piece)
            result = 0;
        sent += piece;
        if (result)
            ReportProgress(sent, size);
    }

    CloseDevice();
    return result;
}
