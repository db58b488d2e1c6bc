/*
 * Fake bus for port tests: each attached entry pairs a device description with a peer, ListDevices
 * hands out copies without serial numbers, and ReadSerialNumber and Open find entries by bus
 * number and device address. Each opened Device forwards requests to the shared peer, and every
 * step up to close is appended to the log that TakeLog drains.
 */
#include "tests/ports/usb/FakeUsbBus.h"

#include <cstdio>

namespace
{
// Names a device as bus number, then dotted port path, as in log lines: bus 1 with path {4, 2}
// gives "1-4.2", and an empty path gives just "1".
std::string PathName(const CUsbDeviceInfo& info)
{
    std::string name = std::to_string(info.m_busNumber);
    for (std::size_t i = 0; i < info.m_portPath.size(); ++i)
        name += (i == 0 ? "-" : ".") + std::to_string(info.m_portPath[i]);
    return name;
}
} // namespace

// One open device: forwards to its peer and logs each step.
class CFakeUsbBus::Device : public CUsbDevice
{
public:
    Device(CFakeUsbBus& bus, std::shared_ptr<CFakeUsbPeer> peer) : m_bus(bus), m_peer(std::move(peer))
    {
        // Undone in the destructor, so OpenCount is the number of Devices still alive.
        ++m_bus.m_openCount;
    }

    ~Device() override
    {
        m_peer->Close();
        m_bus.m_log.push_back("close");
        --m_bus.m_openCount;
    }

    bool ClaimInterface(std::uint8_t number, std::uint8_t alternateSetting) override
    {
        m_bus.m_log.push_back("claim " + std::to_string(number) + "." + std::to_string(alternateSetting));
        // The claim is logged even when refused, so a refused claim shows up as "claim" followed
        // by "close".
        return !m_bus.m_refuseClaims;
    }

    int ControlIn(std::uint8_t requestType, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                  std::uint8_t* buffer, std::uint16_t size, unsigned) override
    {
        char line[64];
        std::snprintf(line, sizeof line, "control %02x %02x %04x %04x %u", requestType, request, value, index,
                      static_cast<unsigned>(size));
        m_bus.m_log.push_back(line);
        return m_peer->DeviceId(buffer, size);
    }

    long BulkWrite(std::uint8_t endpoint, const std::uint8_t* data, std::uint32_t size, unsigned) override
    {
        char line[64];
        std::snprintf(line, sizeof line, "write %02x %u", endpoint, static_cast<unsigned>(size));
        m_bus.m_log.push_back(line);
        return m_peer->Write(data, size);
    }

private:
    CFakeUsbBus& m_bus;
    std::shared_ptr<CFakeUsbPeer> m_peer;
};

CUsbDeviceInfo CFakeUsbBus::PrinterInfo(std::uint16_t vendorId, std::uint16_t productId, std::uint8_t port,
                                        std::string serialNumber)
{
    CUsbDeviceInfo info;
    info.m_vendorId = vendorId;
    info.m_productId = productId;
    info.m_serialNumber = std::move(serialNumber);
    info.m_busNumber = 1;
    info.m_portPath = {port};
    // Port 2 gives address 3; lookups use bus and address, so the address stays as set here even
    // if m_portPath is changed afterwards.
    info.m_deviceAddress = static_cast<std::uint8_t>(port + 1);
    info.m_interfaces = {{0, 0, 7, 0x01}};
    return info;
}

void CFakeUsbBus::Attach(CUsbDeviceInfo info, std::shared_ptr<CFakeUsbPeer> peer)
{
    m_entries.push_back({std::move(info), std::move(peer)});
}

std::vector<CUsbDeviceInfo> CFakeUsbBus::ListDevices()
{
    std::vector<CUsbDeviceInfo> devices;
    for (const Entry& entry : m_entries)
    {
        CUsbDeviceInfo info = entry.m_info;
        // A nonzero index tells the port a serial exists without giving it, so getting it takes a
        // ReadSerialNumber call, which SerialReads records.
        info.m_serialNumberIndex = info.m_serialNumber.empty() ? 0 : 3;
        info.m_serialNumber.clear();
        devices.push_back(info);
    }
    return devices;
}

std::string CFakeUsbBus::ReadSerialNumber(const CUsbDeviceInfo& device)
{
    m_serialReads.push_back(PathName(device));
    for (const Entry& entry : m_entries)
        if (entry.m_info.m_busNumber == device.m_busNumber && entry.m_info.m_deviceAddress == device.m_deviceAddress)
            return entry.m_info.m_serialNumber;
    return {};
}

std::unique_ptr<CUsbDevice> CFakeUsbBus::Open(const CUsbDeviceInfo& device)
{
    for (const Entry& entry : m_entries)
    {
        if (entry.m_info.m_busNumber != device.m_busNumber || entry.m_info.m_deviceAddress != device.m_deviceAddress)
            continue;
        if (!entry.m_peer->Open())
        {
            // A refusal is logged, but no Device is built, so the open count stays unchanged.
            m_log.push_back("refused " + PathName(device));
            return nullptr;
        }
        m_log.push_back("open " + PathName(device));
        return std::make_unique<Device>(*this, entry.m_peer);
    }
    // No attached entry has this bus and address: null, with no log line.
    return nullptr;
}

std::vector<std::string> CFakeUsbBus::TakeLog()
{
    std::vector<std::string> log;
    // Swapping with an empty vector returns the entries and leaves the log empty for the next
    // step.
    log.swap(m_log);
    return log;
}
