#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/usb/UsbBus.h"
#include "tests/ports/usb/FakeUsbPeer.h"

// A USB bus for tests: listed devices, each answered by a peer, and a log of
// everything the port did on it, one line per step:
//   "open 1-2", "claim 0.0", "control a1 00 0000 0000 1026", "write 01 510", "close".
class CFakeUsbBus : public CUsbBus
{
public:
    // A printer-class device with one interface (0.0, class 7, bulk OUT 0x01).
    static CUsbDeviceInfo PrinterInfo(std::uint16_t vendorId, std::uint16_t productId, std::uint8_t port,
                                      std::string serialNumber = {});

    void Attach(CUsbDeviceInfo info, std::shared_ptr<CFakeUsbPeer> peer);

    // Without serial numbers, as a real listing gives them.
    std::vector<CUsbDeviceInfo> ListDevices() override;
    std::string ReadSerialNumber(const CUsbDeviceInfo& device) override;
    std::unique_ptr<CUsbDevice> Open(const CUsbDeviceInfo& device) override;

    // The devices ("1-2") whose serial number was read, in order.
    const std::vector<std::string>& SerialReads() const { return m_serialReads; }

    // The log since the last call, which empties it.
    std::vector<std::string> TakeLog();
    // How many opened devices are not closed yet.
    int OpenCount() const { return m_openCount; }
    // When set, claiming any interface fails.
    void RefuseClaims(bool refuse) { m_refuseClaims = refuse; }

private:
    class Device;
    struct Entry
    {
        CUsbDeviceInfo m_info;
        std::shared_ptr<CFakeUsbPeer> m_peer;
    };

    std::vector<Entry> m_entries;
    std::vector<std::string> m_log;
    std::vector<std::string> m_serialReads;
    int m_openCount = 0;
    bool m_refuseClaims = false;
};
