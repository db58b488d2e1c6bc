#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tests/ports/usb/FakeUsbPeer.h"

// A peer that answers from a script: a fixed device-ID reply, and for each
// bulk transfer either full acceptance or the scripted result. Keeps every
// byte it took.
class CScriptedUsbPrinter : public CFakeUsbPeer
{
public:
    bool Open() override { return !m_refuseOpen; }

    int DeviceId(std::uint8_t* buffer, std::uint16_t size) override
    {
        if (!m_deviceIdReply)
            return -1;
        const std::size_t count = m_deviceIdReply->size() < size ? m_deviceIdReply->size() : size;
        for (std::size_t i = 0; i < count; ++i)
            buffer[i] = (*m_deviceIdReply)[i];
        return static_cast<int>(count);
    }

    long Write(const std::uint8_t* data, std::uint32_t size) override
    {
        long taken = static_cast<long>(size);
        if (m_writeIndex < m_writeResults.size() && m_writeResults[m_writeIndex])
            taken = *m_writeResults[m_writeIndex];
        ++m_writeIndex;
        if (taken > 0)
            m_received.insert(m_received.end(), data, data + taken);
        return taken;
    }

    bool m_refuseOpen = false;
    // Null: the request stalls.
    std::optional<std::vector<std::uint8_t>> m_deviceIdReply;
    // By transfer number; an empty entry (or none) takes the whole transfer.
    std::vector<std::optional<long>> m_writeResults;
    std::vector<std::uint8_t> m_received;

private:
    std::size_t m_writeIndex = 0;
};
