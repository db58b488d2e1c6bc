/*
 * Parses the LPD byte stream of one connection as a state machine that can be fed in pieces of any
 * size. Feed() collects command and subcommand lines byte by byte, copies data-file bytes in bulk,
 * then checks each file's end byte. Every accepted step goes through Acknowledge(), which numbers
 * replies and may turn one into the configured refusal; malformed input goes through Fail().
 * Replies pile up in m_output until TakeOutput() hands them over, and once FINISHED the receiver
 * ignores further input.
 */
#include "tools/emulator/LpdReceiver.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace
{
constexpr char LINE_END = '\n';
// Buffer room reserved up front for a data file; the rest grows as it arrives.
constexpr std::size_t INITIAL_FILE_RESERVE = 1u << 20;

std::string Hex(unsigned value)
{
    // Any byte value needs five of the eight chars: "0x", two digits and the terminator.
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}
}

// A nack byte of 0 would read as acceptance, so it becomes 1.
CLpdReceiver::CLpdReceiver(CListener& listener, int nackStep, std::uint8_t nackByte)
    : m_listener(listener), m_nackStep(nackStep), m_nackByte(nackByte == ACCEPTED ? 1 : nackByte)
{
}

void CLpdReceiver::Feed(const std::uint8_t* data, std::size_t size)
{
    std::size_t pos = 0;
    // Bytes arriving after the receiver finishes are dropped, not buffered.
    while (pos < size && m_phase != EPhase::FINISHED)
    {
        switch (m_phase)
        {
        case EPhase::COMMAND:
        case EPhase::SUBCOMMAND:
        {
            const char c = static_cast<char>(data[pos++]);
            if (c == LINE_END)
            {
                HandleLine();
                m_line.clear();
            }
            else if (m_line.size() >= MAX_LINE)
            {
                // A line may hold up to MAX_LINE bytes before its LF; the next non-LF byte fails
                // the connection.
                Fail("line longer than " + std::to_string(MAX_LINE) + " bytes");
            }
            else
            {
                m_line += c;
            }
            break;
        }
        case EPhase::FILE_DATA:
        {
            // Takes what is still missing of the file or what the chunk has left, whichever is
            // less. Example: a 10-byte file with 4 bytes held and 20 bytes left in the chunk takes
            // 6, leaving 14 for the end byte and what follows.
            const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(m_fileSize - m_file.size(), size - pos));
            m_file.insert(m_file.end(), data + pos, data + pos + take);
            pos += take;
            if (m_file.size() == m_fileSize)
                m_phase = EPhase::FILE_END;
            break;
        }
        case EPhase::FILE_END:
            // Exactly one byte ends each file, and it must be 0.
            HandleFileEnd(data[pos++]);
            break;
        case EPhase::FINISHED:
            break;
        }
    }
}

void CLpdReceiver::HandleLine()
{
    // Rejecting empty lines also makes line[0] safe to read in both handlers.
    if (m_line.empty())
        return Fail("empty command line");
    if (m_phase == EPhase::COMMAND)
        HandleCommand(m_line);
    else
        HandleSubcommand(m_line);
}

void CLpdReceiver::HandleCommand(std::string_view line)
{
    const auto code = static_cast<std::uint8_t>(line[0]);
    if (code != RECEIVE_JOB)
        return Fail("LPD command " + Hex(code) + " is not supported");
    // The job counts as open from the command on, even when its acknowledgement is the refusal.
    m_jobOpen = true;
    m_listener.OnReceiveJob(line.substr(1));
    if (Acknowledge())
        m_phase = EPhase::SUBCOMMAND;
}

void CLpdReceiver::HandleSubcommand(std::string_view line)
{
    const auto code = static_cast<std::uint8_t>(line[0]);
    if (code == ABORT_JOB)
    {
        // Void whatever the reply: a refused abort ends the job all the same.
        m_listener.OnSubcommand(code, 0, {});
        // After an accepted abort the phase stays SUBCOMMAND, so later files start the job afresh.
        m_listener.OnAbortJob();
        Acknowledge();
        return;
    }
    if (code != DATA_FILE && code != CONTROL_FILE)
        return Fail("LPD subcommand " + Hex(code) + " is not supported");

    // <count> SP <name>: decimal digits only, no sign, no leading blanks.
    const std::string_view operands = line.substr(1);
    const std::size_t space = operands.find(' ');
    const std::string_view countText = operands.substr(0, space);
    std::uint64_t count = 0;
    // Example: "3 data" gives count 3 and name "data"; "+3 x", " 3 x", "3x y" and a bare "3" with
    // no space all fail.
    const auto [end, error] = std::from_chars(countText.data(), countText.data() + countText.size(), count);
    if (space == std::string_view::npos || countText.empty() || error != std::errc() ||
        end != countText.data() + countText.size())
        return Fail("malformed subcommand count \"" + std::string(countText) + "\"");
    const std::string_view name = operands.substr(space + 1);
    // The listener hears of the subcommand before the size check, so an oversized file is still
    // reported.
    m_listener.OnSubcommand(code, count, name);
    if (count > MAX_FILE_SIZE)
        return Fail("file of " + std::to_string(count) + " bytes is larger than this printer takes");
    if (!Acknowledge())
        return;
    m_fileCode = code;
    m_fileSize = count;
    m_file.clear();
    // The reservation is capped so that a large announced count allocates no more than 1 MiB
    // before its bytes arrive.
    m_file.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, INITIAL_FILE_RESERVE)));
    // A zero-byte file goes straight to waiting for its end byte.
    m_phase = count == 0 ? EPhase::FILE_END : EPhase::FILE_DATA;
}

void CLpdReceiver::HandleFileEnd(std::uint8_t byte)
{
    if (byte != 0)
        return Fail("file not ended by a 0 byte (got " + Hex(byte) + ")");
    // A refused file never reaches the printer.
    const bool accepted = Acknowledge();
    // On a refusal Acknowledge() has already set FINISHED, so the phase is left alone.
    if (accepted)
    {
        if (m_fileCode == DATA_FILE)
            m_listener.OnDataFile(m_file);
        else
            m_listener.OnControlFile(m_file);
        m_phase = EPhase::SUBCOMMAND;
    }
    m_file.clear();
    // The buffer is released whatever the outcome, so a job holds at most one file's bytes at a
    // time.
    m_file.shrink_to_fit();
}

bool CLpdReceiver::Acknowledge()
{
    // The limit is checked before counting, so MAX_JOB_STEPS acknowledgements go out and the next
    // attempt fails instead.
    if (m_step >= MAX_JOB_STEPS)
    {
        Fail("job of more than " + std::to_string(MAX_JOB_STEPS) + " steps");
        return false;
    }
    ++m_step;
    // Steps start at 1, so a nackStep of 0 never matches. Example: nackStep 2 accepts the
    // receive-job command and refuses the first subcommand.
    const bool refuse = m_step == m_nackStep;
    const std::uint8_t reply = refuse ? m_nackByte : ACCEPTED;
    m_output += static_cast<char>(reply);
    m_listener.OnAcknowledge(m_step, reply);
    if (refuse)
        m_phase = EPhase::FINISHED;
    return !refuse;
}

void CLpdReceiver::Fail(const std::string& reason)
{
    // Refuse in the one way the protocol knows, then stop listening.
    m_listener.OnProtocolError(reason);
    // A protocol error is answered with the same byte as a configured refusal.
    m_output += static_cast<char>(m_nackByte);
    m_phase = EPhase::FINISHED;
}

std::string CLpdReceiver::TakeOutput()
{
    std::string output;
    // Swapping leaves m_output empty, so each reply is handed over once.
    output.swap(m_output);
    return output;
}

bool CLpdReceiver::AtBoundary() const
{
    // A partial line counts as mid-command, as do file data and the end byte.
    return (m_phase == EPhase::COMMAND || m_phase == EPhase::SUBCOMMAND) && m_line.empty();
}
