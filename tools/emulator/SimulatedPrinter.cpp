/*
 * Runs one simulated printer's state machine from the calls a carrier makes: streams are opened,
 * fed units and closed. Each public call first runs Update(), so an install whose time is up takes
 * effect before anything else is judged. ReceiveUnit() sends a unit to the open image, to the raw
 * command buffer or to HandleEntryUnit(), which checks the three entry units in order.
 * CloseStream() then finishes an image, judges a raw boot packet or ends an LPD entry job. The
 * entry state fields are shared by these paths and reset together by EnterUpdateMode() and
 * RejectEntry(). Every event is stamped in milliseconds since construction.
 */
#include "tools/emulator/SimulatedPrinter.h"

#include "ports/OpenCodeTable.h"
#include "tools/emulator/PrinterCommandCheck.h"
#include "tools/emulator/TranscriptEvents.h"

#include <cstdio>

namespace
{
// A 9101 connection carries one 25-byte packet; keep a little more than that
// to say what was wrong with a longer one, never an unbounded amount.
constexpr std::size_t MAX_RAW_COMMAND_KEPT = 256;

constexpr int ENTRY_UNITS = 3;
// Indexed by m_entryStep, which runs from 0 to 2 while a unit is being checked.
constexpr std::string_view ENTRY_STEP_NAMES[ENTRY_UNITS] = {"open_code", "monitor_command", "boot_command"};
}

// Per-stream bookkeeping, owned by m_streams until the stream closes. m_bytes counts every byte
// that arrived, including bytes not kept. m_ignoredNoted limits unit_ignored to one line per
// stream. m_rawCommand holds at most MAX_RAW_COMMAND_KEPT bytes of a RAW_COMMAND stream. m_image
// is set once the stream has become the image stream.
struct CSimulatedPrinter::Stream
{
    StreamId m_id = 0;
    EPrinterChannel m_channel = EPrinterChannel::LPD;
    std::uint64_t m_bytes = 0;
    bool m_ignoredNoted = false;
    std::string m_rawCommand;
    std::optional<CReceivedImage> m_image;
};

// m_model and m_version are initialised from m_settings after it is moved in, which relies on
// m_settings being declared before them. Copying them lets an install change what is reported
// without touching the settings. m_started makes every transcript time relative to construction.
CSimulatedPrinter::CSimulatedPrinter(CPrinterSettings settings, const CPrinterClock& clock, CTranscript& transcript)
    : m_settings(std::move(settings)),
      m_clock(clock),
      m_transcript(transcript),
      m_started(clock.Now()),
      m_model(m_settings.m_model),
      m_version(m_settings.m_version)
{
    // BuildStatusText() is used directly, so the start line shows the status even when the
    // silent-status fault is set.
    Note(TranscriptEvent::PRINTER_STARTED, {{"kind", CPrinterSettings::KindName(m_settings.m_kind)},
                                            {"model", m_model},
                                            {"version", m_version},
                                            {"status", BuildStatusText()}});
}

CSimulatedPrinter::~CSimulatedPrinter() = default;

void CSimulatedPrinter::SetSubPowerOff(bool off)
{
    // The status word is built from the settings on each query, so the next status text already
    // reflects the switch.
    m_settings.m_subPowerOff = off;
    Note(TranscriptEvent::SUB_POWER, {{"off", off}});
}

std::string CSimulatedPrinter::BuildStatusText() const
{
    char word[16];
    std::snprintf(word, sizeof word, "%08X", static_cast<unsigned>(m_settings.StatusWord()));
    // The tagged form is a list of entries: type 01, length 08, the word.
    const std::string status = m_settings.UsesFixedStatusForm() ? std::string(word) : "0108" + std::string(word);
    return "MDL:" + m_model + ";VER:" + m_version + ";STATUS:" + status + ";";
}

std::optional<std::string> CSimulatedPrinter::StatusText()
{
    Update();
    // The silent-status fault outranks every state. Otherwise the printer answers, except while
    // installing with m_answerWhileInstalling off.
    if (m_settings.m_faults.m_silentStatus)
        return std::nullopt;
    if (m_state == EPrinterState::INSTALLING && !m_settings.m_answerWhileInstalling)
        return std::nullopt;
    return BuildStatusText();
}

std::optional<std::string> CSimulatedPrinter::AnswerStatusQuery(EPrinterChannel channel, std::string_view object)
{
    std::optional<std::string> text = StatusText();
    // The object field is left out of the line when no object was named.
    if (object.empty())
        Note(TranscriptEvent::STATUS_QUERY,
             {{"channel", ChannelName(channel)}, {"answered", text.has_value()}, {"text", text.value_or("")}});
    else
        Note(TranscriptEvent::STATUS_QUERY, {{"channel", ChannelName(channel)},
                                             {"object", object},
                                             {"answered", text.has_value()},
                                             {"text", text.value_or("")}});
    return text;
}

CSimulatedPrinter::StreamId CSimulatedPrinter::OpenStream(EPrinterChannel channel)
{
    Update();
    auto stream = std::make_unique<Stream>();
    // Ids start at 1 and only grow, so a larger id means a later stream, and m_entryStream 0
    // matches no stream.
    stream->m_id = m_nextStream++;
    stream->m_channel = channel;
    Note(TranscriptEvent::STREAM_OPENED, {{"channel", ChannelName(channel)}, {"stream", stream->m_id}});
    const StreamId id = stream->m_id;
    m_streams[id] = std::move(stream);
    return id;
}

void CSimulatedPrinter::ReceiveUnit(StreamId id, const std::uint8_t* data, std::size_t size)
{
    Update();
    const auto found = m_streams.find(id);
    // Units for an unknown or already closed stream are dropped without a record.
    if (found == m_streams.end())
        return;
    Stream& stream = *found->second;
    stream.m_bytes += size;

    // Raw-TCP connections are byte streams, not units: they are counted at close.
    const bool raw = stream.m_channel == EPrinterChannel::RAW_COMMAND || stream.m_channel == EPrinterChannel::RAW_DATA;
    if (!raw)
        Note(TranscriptEvent::UNIT, {{"channel", ChannelName(stream.m_channel)}, {"stream", id}, {"length", size}});

    // The stream becomes the image only when the printer is in UPDATE_MODE, it is on the image
    // channel, it was opened after the stream that ended the entry, and the unit is not empty. For
    // example, after a USB entry on streams 3, 4 and 5, the first write on stream 6 starts the
    // image. The state change to RECEIVING_IMAGE stops any other stream from starting a second
    // image.
    if (!stream.m_image && m_state == EPrinterState::UPDATE_MODE && stream.m_channel == ImageChannel() &&
        id > m_entryStream && size > 0)
    {
        // The first data after the entry, in a later stream, starts the image.
        stream.m_image.emplace();
        m_state = EPrinterState::RECEIVING_IMAGE;
        Note(TranscriptEvent::IMAGE_STREAM, {{"channel", ChannelName(stream.m_channel)}, {"stream", id}});
    }
    if (stream.m_image)
    {
        stream.m_image->Append(data, size);
        return;
    }

    if (stream.m_channel == EPrinterChannel::RAW_COMMAND)
    {
        // For example, with 250 bytes held and a 20-byte unit, room is 6 and only 6 bytes are
        // appended. Later units append nothing, but m_bytes still counts them for
        // HandleRawCommand().
        const std::size_t room = MAX_RAW_COMMAND_KEPT - std::min(MAX_RAW_COMMAND_KEPT, stream.m_rawCommand.size());
        stream.m_rawCommand.append(reinterpret_cast<const char*>(data), std::min(room, size));
        return;
    }
    // Units on any other channel outside an image count as print data. Examples are RAW_DATA
    // before update mode, or LPD on an Ethernet3 printer.
    if (stream.m_channel != EntryChannel())
    {
        IgnoreOnce(stream, "print data");
        return;
    }
    HandleEntryUnit(stream, data, size);
}

void CSimulatedPrinter::HandleEntryUnit(Stream& stream, const std::uint8_t* data, std::size_t size)
{
    if (m_state == EPrinterState::INSTALLING)
        return IgnoreOnce(stream, "installing");
    if (m_state == EPrinterState::UPDATE_MODE || m_state == EPrinterState::RECEIVING_IMAGE)
        return IgnoreOnce(stream, "already in update mode");

    // Over LPD the whole entry is one job; a unit of another job meanwhile is print data.
    const bool sameJobOnly = stream.m_channel == EPrinterChannel::LPD;
    // The USB entry has no such check, because each of its units comes in a stream of its own.
    if (m_state == EPrinterState::ENTERING && sameJobOnly && stream.m_id != m_entryStream)
        return IgnoreOnce(stream, "print data");
    // Step 3 is reached only over LPD, where it waits for EndEntryJob(). A fourth data file in
    // that job is therefore ignored rather than checked.
    if (m_entryStep == ENTRY_UNITS)
        return IgnoreOnce(stream, "after the entry");

    std::string problem;
    switch (m_entryStep)
    {
    case 0:
        // A first unit that is not shaped like an open code leaves the entry untouched. Only one
        // that looks like an open code but fails the check rejects the entry.
        if (!CPrinterCommandCheck::LooksLikeOpenCode(data, size))
            return IgnoreOnce(stream, "print data");
        problem = CPrinterCommandCheck::CheckOpenCode(data, size, m_settings.ExpectedOpenCode());
        break;
    case 1:
        problem = CPrinterCommandCheck::CheckMonitorCommand(data, size);
        break;
    default:
        problem = CPrinterCommandCheck::CheckBootPacket(data, size);
        break;
    }
    if (!problem.empty())
        return RejectEntry(stream, problem);

    Note(
        TranscriptEvent::ENTRY_STEP,
        {{"channel", ChannelName(stream.m_channel)}, {"stream", stream.m_id}, {"step", ENTRY_STEP_NAMES[m_entryStep]}});
    m_entryStream = stream.m_id;
    // A whole LPD entry still waits for its job to end (EndEntryJob).
    if (++m_entryStep < ENTRY_UNITS || sameJobOnly)
    {
        m_state = EPrinterState::ENTERING;
        return;
    }
    EnterUpdateMode(stream);
}

void CSimulatedPrinter::EnterUpdateMode(const Stream& stream)
{
    m_entryStep = 0;
    // Recording the stream that ended the entry makes the image wait for a later stream.
    m_entryStream = stream.m_id;
    m_state = EPrinterState::UPDATE_MODE;
    Note(TranscriptEvent::ENTRY_RECOGNISED, {{"channel", ChannelName(stream.m_channel)}, {"stream", stream.m_id}});
}

void CSimulatedPrinter::RejectEntry(const Stream& stream, const std::string& reason)
{
    m_entryStep = 0;
    // Zero matches no stream, since ids start at 1.
    m_entryStream = 0;
    m_state = EPrinterState::IDLE;
    Note(TranscriptEvent::ENTRY_REJECTED,
         {{"channel", ChannelName(stream.m_channel)}, {"stream", stream.m_id}, {"reason", reason}});
}

void CSimulatedPrinter::IgnoreOnce(Stream& stream, std::string_view reason)
{
    // Only the first reason for a stream is recorded; later ignored units on it, whatever their
    // reason, add nothing.
    if (stream.m_ignoredNoted)
        return;
    stream.m_ignoredNoted = true;
    Note(TranscriptEvent::UNIT_IGNORED,
         {{"channel", ChannelName(stream.m_channel)}, {"stream", stream.m_id}, {"reason", reason}});
}

void CSimulatedPrinter::CloseStream(StreamId id, bool complete)
{
    Update();
    const auto found = m_streams.find(id);
    if (found == m_streams.end())
        return;
    std::unique_ptr<Stream> stream = std::move(found->second);
    // The stream leaves the map before any handling, so a second close with the same id does
    // nothing.
    m_streams.erase(found);
    Note(TranscriptEvent::STREAM_CLOSED, {{"channel", ChannelName(stream->m_channel)},
                                          {"stream", id},
                                          {"bytes", stream->m_bytes},
                                          {"complete", complete}});

    // The order matters: an image stream is finished first, a raw command is judged next, and only
    // then is an LPD entry job ended. A RAW_COMMAND connection that carried no bytes leaves no
    // trace beyond stream_closed.
    if (stream->m_image)
        return FinishImage(*stream, complete);
    if (stream->m_channel == EPrinterChannel::RAW_COMMAND && stream->m_bytes > 0)
        return HandleRawCommand(*stream);
    // Only the job that carried the entry ends it. If that job's entry was rejected along the way,
    // the state is no longer ENTERING and nothing happens.
    if (m_state == EPrinterState::ENTERING && stream->m_channel == EPrinterChannel::LPD && id == m_entryStream)
        EndEntryJob(*stream, complete);
}

void CSimulatedPrinter::EndEntryJob(const Stream& stream, bool complete)
{
    // The printer acts on an LPD job only once it holds the whole job.
    if (complete && m_entryStep == ENTRY_UNITS)
        return EnterUpdateMode(stream);
    // For example, a complete job with two accepted units gives "job ended after 2 of 3 entry
    // units". A cut job after three gives "job cut after 3 of 3 entry units".
    RejectEntry(stream, std::string(complete ? "job ended" : "job cut") + " after " + std::to_string(m_entryStep) +
                            " of 3 entry units");
}

void CSimulatedPrinter::HandleRawCommand(Stream& stream)
{
    // Raw-TCP connections are byte streams, so the boot packet is judged here, at close, from
    // everything the stream carried.
    if (EntryChannel() != EPrinterChannel::RAW_COMMAND)
        return IgnoreOnce(stream, "this printer takes no raw boot packet");
    if (m_state == EPrinterState::INSTALLING)
        return IgnoreOnce(stream, "installing");
    if (m_state == EPrinterState::UPDATE_MODE || m_state == EPrinterState::RECEIVING_IMAGE)
        return IgnoreOnce(stream, "already in update mode");

    const auto* bytes = reinterpret_cast<const std::uint8_t*>(stream.m_rawCommand.data());
    // Judge by the length that arrived, not by what was kept of it.
    const std::string problem = stream.m_bytes == stream.m_rawCommand.size()
                                    ? CPrinterCommandCheck::CheckRawBootPacket(bytes, stream.m_rawCommand.size())
                                    : "raw boot packet of " + std::to_string(stream.m_bytes) + " bytes, expected 25";
    if (!problem.empty())
        return RejectEntry(stream, problem);
    Note(TranscriptEvent::ENTRY_STEP,
         {{"channel", ChannelName(stream.m_channel)}, {"stream", stream.m_id}, {"step", "raw_boot_packet"}});
    EnterUpdateMode(stream);
}

void CSimulatedPrinter::FinishImage(Stream& stream, bool complete)
{
    CReceivedImage& image = *stream.m_image;
    image.Finish();
    const bool keptBefore = m_updateModeKept;
    // The flag is cleared before judging, so a second image after a kept update mode ends the
    // fault whether it succeeds or fails.
    m_updateModeKept = false;
    // IDLE is the default outcome; the branches below override it for the kept update mode or for
    // an install.
    m_state = EPrinterState::IDLE;

    // A cut stream is refused by its length alone; its header is not read.
    std::string problem = complete ? image.HeaderProblem() : "image stream cut after " + std::to_string(image.Length()) + " bytes";
    if (!problem.empty())
    {
        Note(TranscriptEvent::IMAGE_REJECTED,
             {{"length", image.Length()}, {"sha256", image.Sha256()}, {"reason", problem}});
        /*
         * A printer that stays in update mode takes the next stream on the
         * image channel as its image, whatever it carries; that one ends
         * update mode either way.
         */
        if (m_settings.m_faults.m_staysInUpdateMode && !keptBefore)
        {
            m_state = EPrinterState::UPDATE_MODE;
            // The failed image stream now plays the part of the entry stream, so the next image
            // has to arrive in a later stream.
            m_entryStream = stream.m_id;
            m_updateModeKept = true;
            Note(TranscriptEvent::UPDATE_MODE_KEPT,
                 {{"channel", ChannelName(stream.m_channel)}, {"stream", stream.m_id}});
        }
    }
    else
    {
        Note(TranscriptEvent::IMAGE_RECEIVED, {{"length", image.Length()},
                                               {"sha256", image.Sha256()},
                                               {"model_id", image.ModelId()},
                                               {"version", image.VersionText()}});
        m_state = EPrinterState::INSTALLING;
        // When Version() is -1 the pending version is "---", and that text is what the printer
        // reports after the install.
        m_pendingVersion = image.VersionText();
        // For example, an install starting at 1000 ms with the 3000 ms default finishes at 4000 ms
        // on the injected clock.
        m_installDone = m_clock.Now() + m_settings.m_installDuration;
        Note(TranscriptEvent::INSTALL_STARTED,
             {{"version", m_pendingVersion}, {"duration_ms", m_settings.m_installDuration.count()}});
    }
    // Kept whether the image was accepted or refused; the stream itself is destroyed when
    // CloseStream() returns.
    m_lastImage = std::move(stream.m_image);
}

void CSimulatedPrinter::Update()
{
    // With the never-finish fault the printer stays in INSTALLING, and NextChange() reports
    // nothing.
    if (m_state != EPrinterState::INSTALLING || m_settings.m_faults.m_neverFinishInstall)
        return;
    if (m_clock.Now() < m_installDone)
        return;
    m_state = EPrinterState::IDLE;
    m_version = m_pendingVersion;
    // The model changes only when the fault names a replacement model.
    if (!m_settings.m_faults.m_modelAfterInstall.empty())
        m_model = m_settings.m_faults.m_modelAfterInstall;
    // Stamped with the moment it finished, which may lie before this call.
    m_transcript.Record(MillisecondsAt(m_installDone), TranscriptEvent::INSTALL_FINISHED,
                        {{"model", m_model}, {"version", m_version}});
}

// Reads the state without calling Update(), so it can return a time already past; the carrier then
// calls Update().
std::optional<CPrinterClock::TimePoint> CSimulatedPrinter::NextChange() const
{
    if (m_state == EPrinterState::INSTALLING && !m_settings.m_faults.m_neverFinishInstall)
        return m_installDone;
    return std::nullopt;
}

EPrinterState CSimulatedPrinter::State()
{
    Update();
    return m_state;
}

std::string CSimulatedPrinter::ReportedModel()
{
    Update();
    return m_model;
}

std::string CSimulatedPrinter::ReportedVersion()
{
    Update();
    return m_version;
}

void CSimulatedPrinter::Note(std::string_view event, std::initializer_list<CTranscript::Field> fields)
{
    // Running Update() first records a due install_finished before this event, which keeps the
    // transcript in time order.
    Update();
    m_transcript.Record(MillisecondsAt(m_clock.Now()), event, fields);
}

std::int64_t CSimulatedPrinter::MillisecondsAt(CPrinterClock::TimePoint when) const
{
    // Truncated toward zero. For example, an event 1.9999 ms after construction is stamped 1.
    return std::chrono::duration_cast<std::chrono::milliseconds>(when - m_started).count();
}

EPrinterChannel CSimulatedPrinter::EntryChannel() const
{
    // USB, and any value outside the enum, falls through to the USB channel.
    switch (m_settings.m_kind)
    {
    case EConnectionKind::ETHERNET1:
    case EConnectionKind::ETHERNET2:
        return EPrinterChannel::LPD;
    case EConnectionKind::ETHERNET3:
        return EPrinterChannel::RAW_COMMAND;
    case EConnectionKind::USB:
        break;
    }
    return EPrinterChannel::USB;
}

EPrinterChannel CSimulatedPrinter::ImageChannel() const
{
    const EPrinterChannel entry = EntryChannel();
    // Only Ethernet3 splits the entry (RAW_COMMAND) from the image (RAW_DATA); the other kinds
    // take both on one channel.
    return entry == EPrinterChannel::RAW_COMMAND ? EPrinterChannel::RAW_DATA : entry;
}

std::string_view CSimulatedPrinter::ChannelName(EPrinterChannel channel)
{
    switch (channel)
    {
    case EPrinterChannel::SNMP: return "snmp";
    case EPrinterChannel::LPD: return "lpd";
    case EPrinterChannel::RAW_COMMAND: return "raw_command";
    case EPrinterChannel::RAW_DATA: return "raw_data";
    case EPrinterChannel::USB: return "usb";
    }
    return "unknown";
}
