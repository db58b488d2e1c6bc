#pragma once

#include "tests/tools/emulator/PrinterTestBytes.h"
#include "tools/emulator/ManualPrinterClock.h"
#include "tools/emulator/SimulatedPrinter.h"
#include "tools/emulator/Transcript.h"
#include "tools/emulator/TranscriptEntry.h"

#include <memory>
#include <vector>

// One simulated printer on a hand-driven clock, with helpers that deliver
// units the way each carrier does.
class CPrinterHarness
{
public:
    using Bytes = PrinterTestBytes::Bytes;

    explicit CPrinterHarness(CPrinterSettings settings)
        : m_printer(std::make_unique<CSimulatedPrinter>(std::move(settings), m_clock, m_transcript))
    {
    }

    CSimulatedPrinter& Printer() { return *m_printer; }
    CManualPrinterClock& Clock() { return m_clock; }
    std::string TranscriptText() const { return m_transcript.Text(); }

    // One stream carrying these units; complete says how it ended.
    void Stream(EPrinterChannel channel, const std::vector<Bytes>& units, bool complete = true)
    {
        const auto stream = m_printer->OpenStream(channel);
        for (const Bytes& unit : units)
            m_printer->ReceiveUnit(stream, unit.data(), unit.size());
        m_printer->CloseStream(stream, complete);
    }

    // The update-mode entry as the installer's port for this kind sends it.
    void SendEntry()
    {
        using namespace PrinterTestBytes;
        switch (m_printer->Settings().m_kind)
        {
        case EConnectionKind::ETHERNET1:
            return Stream(EPrinterChannel::LPD, {OpenCode(0), MONITOR, BOOT_PACKET});
        case EConnectionKind::ETHERNET2:
            return Stream(EPrinterChannel::LPD, {OpenCode(1), MONITOR, BOOT_PACKET});
        case EConnectionKind::ETHERNET3:
            return Stream(EPrinterChannel::RAW_COMMAND, {RAW_BOOT_PACKET});
        case EConnectionKind::USB:
            // A first open that only checks the device is there, then one open per unit.
            Stream(EPrinterChannel::USB, {});
            Stream(EPrinterChannel::USB, {OpenCode(0)});
            Stream(EPrinterChannel::USB, {MONITOR});
            return Stream(EPrinterChannel::USB, {BOOT_PACKET});
        }
    }

    EPrinterChannel ImageChannel() const
    {
        switch (m_printer->Settings().m_kind)
        {
        case EConnectionKind::ETHERNET1:
        case EConnectionKind::ETHERNET2:
            return EPrinterChannel::LPD;
        case EConnectionKind::ETHERNET3:
            return EPrinterChannel::RAW_DATA;
        case EConnectionKind::USB:
            break;
        }
        return EPrinterChannel::USB;
    }

    // The image in pieces of at most chunk bytes, in one stream.
    void SendImage(const Bytes& image, std::size_t chunk = 102400, bool complete = true)
    {
        std::vector<Bytes> units;
        for (std::size_t at = 0; at < image.size(); at += chunk)
            units.emplace_back(image.begin() + at, image.begin() + std::min(image.size(), at + chunk));
        Stream(ImageChannel(), units, complete);
    }

    std::vector<CTranscriptEntry> Events(std::string_view event) const
    {
        std::vector<CTranscriptEntry> found;
        for (const std::string& line : m_transcript.Lines())
            if (auto entry = CTranscriptEntry::Parse(line); entry && entry->Event() == event)
                found.push_back(*entry);
        return found;
    }

private:
    CManualPrinterClock m_clock;
    CTranscript m_transcript;
    std::unique_ptr<CSimulatedPrinter> m_printer;
};
