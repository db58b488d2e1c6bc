#pragma once

// The names of the events in the printer's transcript, declared once for the
// emulator, its carriers and the tests that read what the printer saw. The
// emulator lists them (--list-events) for the scripts.
namespace TranscriptEvent
{
// The simulated printer's own.
inline constexpr const char* PRINTER_STARTED = "printer_started";
inline constexpr const char* PRINTER_STOPPED = "printer_stopped";
inline constexpr const char* SUB_POWER = "sub_power";
inline constexpr const char* STATUS_QUERY = "status_query";
inline constexpr const char* STREAM_OPENED = "stream_opened";
inline constexpr const char* STREAM_CLOSED = "stream_closed";
inline constexpr const char* UNIT = "unit";
inline constexpr const char* UNIT_IGNORED = "unit_ignored";
inline constexpr const char* ENTRY_STEP = "entry_step";
inline constexpr const char* ENTRY_RECOGNISED = "entry_recognised";
inline constexpr const char* ENTRY_REJECTED = "entry_rejected";
inline constexpr const char* IMAGE_STREAM = "image_stream";
inline constexpr const char* IMAGE_RECEIVED = "image_received";
inline constexpr const char* IMAGE_REJECTED = "image_rejected";
inline constexpr const char* UPDATE_MODE_KEPT = "update_mode_kept";
inline constexpr const char* INSTALL_STARTED = "install_started";
inline constexpr const char* INSTALL_FINISHED = "install_finished";

// The network carrier's.
inline constexpr const char* PORT_REFUSED = "port_refused";
inline constexpr const char* CONNECTION_ACCEPTED = "connection_accepted";
inline constexpr const char* CONNECTION_MUTED = "connection_muted";
inline constexpr const char* CONNECTION_STALLED = "connection_stalled";
inline constexpr const char* CONNECTION_CLOSED = "connection_closed";
inline constexpr const char* LPD_RECEIVE_JOB = "lpd_receive_job";
inline constexpr const char* LPD_SUBCOMMAND = "lpd_subcommand";
inline constexpr const char* LPD_CONTROL_FILE = "lpd_control_file";
inline constexpr const char* LPD_ABORT_JOB = "lpd_abort_job";
inline constexpr const char* LPD_ACK = "lpd_ack";
inline constexpr const char* LPD_ERROR = "lpd_error";

// The USB carrier's: the umockdev bus is up, {root}.
inline constexpr const char* USB_BUS = "usb_bus";

inline constexpr const char* ALL[] = {
    PRINTER_STARTED,
    PRINTER_STOPPED,
    SUB_POWER,
    STATUS_QUERY,
    STREAM_OPENED,
    STREAM_CLOSED,
    UNIT,
    UNIT_IGNORED,
    ENTRY_STEP,
    ENTRY_RECOGNISED,
    ENTRY_REJECTED,
    IMAGE_STREAM,
    IMAGE_RECEIVED,
    IMAGE_REJECTED,
    UPDATE_MODE_KEPT,
    INSTALL_STARTED,
    INSTALL_FINISHED,
    PORT_REFUSED,
    CONNECTION_ACCEPTED,
    CONNECTION_MUTED,
    CONNECTION_STALLED,
    CONNECTION_CLOSED,
    LPD_RECEIVE_JOB,
    LPD_SUBCOMMAND,
    LPD_CONTROL_FILE,
    LPD_ABORT_JOB,
    LPD_ACK,
    LPD_ERROR,
    USB_BUS,
};
} // namespace TranscriptEvent
