#pragma once

#include "tools/emulator/PrinterClock.h"
#include "tools/emulator/PrinterSettings.h"
#include "tools/emulator/ReceivedImage.h"
#include "tools/emulator/Transcript.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The ways bytes and questions reach the printer.
enum class EPrinterChannel
{
    SNMP,        // status queries over UDP 161
    LPD,         // print jobs on TCP 515: one job is a stream, one data file a unit
    RAW_COMMAND, // TCP 9101: one connection is a stream carrying the 25-byte boot packet
    RAW_DATA,    // TCP 9100: one connection is a stream carrying the image
    USB,         // one open..close is a stream, one write a unit; status by device ID
};

enum class EPrinterState
{
    IDLE,            // printing as usual; the version is the configured (or installed) one
    ENTERING,        // part of the update-mode entry seen, waiting for the rest
    UPDATE_MODE,     // entry recognised, waiting for the image stream
    RECEIVING_IMAGE, // the image stream is open
    INSTALLING,      // image accepted, installing until the install time is up
};

// One SKYLARK printer as the installer sees it, without any transport: the
// carrier (the emulator executable, a fake USB bus) hands it status questions
// and transfer units, and it answers, recognises the update-mode entry byte for
// byte, takes and checks the image, "installs" it on the injected clock and
// then reports the image's version. Everything it sees goes to the transcript.
//
// Update-mode entry, by kind:
//   Ethernet1/Ethernet2: within one LPD job, three data files: the open code
//     (A or B, 510 bytes), "PIPE MONITOR", the 21-byte boot command packet.
//     It counts once that job has ended properly; a job cut or aborted is
//     discarded, entry and all.
//   USB: the same three units, each in a stream of its own (open, write, close).
//   Ethernet3: one connection to 9101 carrying exactly the 25-byte boot packet.
// The image is everything carried by the first later stream on the image
// channel (LPD, RAW_DATA or USB) that carries anything, complete once that
// stream closes normally. The printer then stays in INSTALLING for the
// install duration and reports the version read from the image's header.
// A cut or refused image sends it back to IDLE (or, as a fault, keeps it in
// UPDATE_MODE for one more image stream).
//
// Transcript events written here ("ms" and "event" on every line):
//   printer_started {kind, model, version, status}
//   stream_opened {channel, stream}            stream_closed {channel, stream, bytes, complete}
//   unit {channel, stream, length} (LPD, USB)  unit_ignored {channel, stream, reason}
//   entry_step {channel, stream, step}         entry_recognised {channel, stream}
//   entry_rejected {channel, stream, reason}   image_stream {channel, stream}
//   image_received {length, sha256, model_id, version}
//   image_rejected {length, sha256, reason}
//   install_started {version, duration_ms}     install_finished {model, version}
//   update_mode_kept {channel, stream}
//   status_query {channel, [object], answered, text}   sub_power {off}
// Carriers add their own transport events through Note().
class CSimulatedPrinter
{
public:
    using StreamId = int;

    CSimulatedPrinter(CPrinterSettings settings, const CPrinterClock& clock, CTranscript& transcript);
    ~CSimulatedPrinter();
    CSimulatedPrinter(const CSimulatedPrinter&) = delete;
    CSimulatedPrinter& operator=(const CSimulatedPrinter&) = delete;

    const CPrinterSettings& Settings() const { return m_settings; }
    // The operator flips the SUB power switch.
    void SetSubPowerOff(bool off);

    // "MDL:<model>;VER:<version>;STATUS:<word>;" as it stands now, or nothing
    // when the printer would not answer. Records nothing.
    std::optional<std::string> StatusText();
    // The same, answering a query that arrived on a channel (recorded, with
    // the object asked for when the channel names one).
    std::optional<std::string> AnswerStatusQuery(EPrinterChannel channel, std::string_view object = {});

    StreamId OpenStream(EPrinterChannel channel);
    void ReceiveUnit(StreamId stream, const std::uint8_t* data, std::size_t size);
    // complete: the stream ended as its transport means it to (peer closed,
    // job done); false when it was cut (time-out, error, injected fault).
    void CloseStream(StreamId stream, bool complete = true);

    // Finishes an installation whose time is up. Every other call does this
    // too; a carrier calls it when NextChange() comes.
    void Update();
    // When the state will next change by itself, if it will.
    std::optional<CPrinterClock::TimePoint> NextChange() const;

    EPrinterState State();
    std::string ReportedModel();
    std::string ReportedVersion();
    // What the last image stream carried (empty before any).
    const std::optional<CReceivedImage>& LastImage() const { return m_lastImage; }

    // Records a carrier's event with the current time.
    void Note(std::string_view event, std::initializer_list<CTranscript::Field> fields = {});
    CTranscript& Transcript() { return m_transcript; }

    static std::string_view ChannelName(EPrinterChannel channel);

private:
    struct Stream;

    std::string BuildStatusText() const;
    std::int64_t MillisecondsAt(CPrinterClock::TimePoint when) const;
    EPrinterChannel EntryChannel() const;
    EPrinterChannel ImageChannel() const;
    void HandleEntryUnit(Stream& stream, const std::uint8_t* data, std::size_t size);
    void HandleRawCommand(Stream& stream);
    void EndEntryJob(const Stream& stream, bool complete);
    void EnterUpdateMode(const Stream& stream);
    void RejectEntry(const Stream& stream, const std::string& reason);
    void IgnoreOnce(Stream& stream, std::string_view reason);
    void FinishImage(Stream& stream, bool complete);

    CPrinterSettings m_settings;
    const CPrinterClock& m_clock;
    CTranscript& m_transcript;
    CPrinterClock::TimePoint m_started;

    EPrinterState m_state = EPrinterState::IDLE;
    int m_entryStep = 0;        // units of the entry accepted so far
    StreamId m_entryStream = 0; // the stream that carried the last entry unit (or the failed image)
    bool m_updateModeKept = false; // in update mode only because an image failed (fault)
    std::string m_model;
    std::string m_version;
    std::string m_pendingVersion;      // the image's version while installing
    CPrinterClock::TimePoint m_installDone{};
    std::optional<CReceivedImage> m_lastImage;

    StreamId m_nextStream = 1;
    std::map<StreamId, std::unique_ptr<Stream>> m_streams;
};
