#pragma once

#include <cstdint>
#include <optional>

#include "tests/ports/usb/FakeUsbPeer.h"
#include "tools/emulator/SimulatedPrinter.h"

// Carries the simulated printer on the fake bus: one open..close is a stream
// of the USB channel, one bulk transfer a unit, and the status question is the
// device-ID request, answered with a big-endian length. Acts on the printer's
// transport faults (refused opens, a stream cut after so many bytes).
class CSimulatedUsbPrinter : public CFakeUsbPeer
{
public:
    explicit CSimulatedUsbPrinter(CSimulatedPrinter& printer);

    bool Open() override;
    int DeviceId(std::uint8_t* buffer, std::uint16_t size) override;
    long Write(const std::uint8_t* data, std::uint32_t size) override;
    void Close() override;

private:
    CSimulatedPrinter& m_printer;
    std::optional<CSimulatedPrinter::StreamId> m_stream;
    std::int64_t m_delivered = 0;
    bool m_cut = false;
};
