#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Misbehaviours a simulated printer can be told to show. All off by default.
// The state machine acts on the status and install faults itself; the transport
// faults are acted on by whoever carries the bytes (the emulator executable, a
// fake USB bus) and are only held here so that one settings object describes
// the whole printer.
class CPrinterFaults
{
public:
    // Transport: refuse every connection or device open.
    bool m_refuseConnections = false;
    // Transport: refuse connections on these TCP ports only (515, 9100, 9101).
    std::vector<std::uint16_t> m_refusedTcpPorts;
    // LPD: answer acknowledgement number m_lpdNackStep (1 = the receive-job
    // command, 2 = the first subcommand, 3 = the first completed data file, ...)
    // with m_lpdNackByte instead of 0. 0 disables. m_lpdNackJob limits it to
    // that job (1 = first LPD connection); 0 means every job.
    int m_lpdNackStep = 0;
    int m_lpdNackJob = 0;
    std::uint8_t m_lpdNackByte = 1;
    // Transport: close a connection (or fail a USB stream) once it has
    // delivered this many bytes. Negative disables. An LPD job the printer
    // hangs up on between commands is whole as far as the printer knows.
    std::int64_t m_closeAfterBytes = -1;
    // Transport: accept connections, then neither read nor answer.
    bool m_muteAfterAccept = false;
    // Transport, acting once: the first connection that has delivered this
    // many bytes is reset (an abortive close), its last request unanswered.
    // Negative disables.
    std::int64_t m_resetAfterBytes = -1;
    // Transport, acting once: the first connection that has delivered this
    // many bytes is read no further until its peer ends it. Negative disables.
    std::int64_t m_stallAfterBytes = -1;
    // Transport: read each TCP connection at most this fast; 0 as fast as it comes.
    std::uint64_t m_readBytesPerSecond = 0;

    // State machine: never answer status queries.
    bool m_silentStatus = false;
    // State machine: a cut or refused image leaves the printer in update mode
    // instead of idle, so whatever next arrives on the image channel (the next
    // run's entry, where it travels there) is taken as the image; that one
    // ends update mode, whatever it holds.
    bool m_staysInUpdateMode = false;
    // State machine: installing never ends.
    bool m_neverFinishInstall = false;
    // State machine: after installing, report this model name instead of the
    // configured one. Empty disables.
    std::string m_modelAfterInstall;
};
