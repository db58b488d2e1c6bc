#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The printer's side of the LPD subset the installer speaks, without sockets:
// bytes in, acknowledgement bytes out, and what was understood reported to a
// listener. One receiver serves one connection, which carries one job:
//   02 <queue> LF                 receive-job command            -> ack
//   03 <count> SP <name> LF       data-file subcommand           -> ack
//   <count bytes> 00              the data file and its end byte -> ack
//   02 <count> SP <name> LF ...   a control file, acknowledged the same way
//   01 LF                         abort-job subcommand: the job's files so far
//                                 are void, later ones start it afresh -> ack
// Every acknowledgement is one byte, 0 when accepted. Acknowledgements are
// numbered per job from 1; one of them can be made a refusal (a fault), after
// which the receiver takes nothing more. A job gets at most MAX_JOB_STEPS of
// them, so that one connection cannot keep the printer busy forever.
class CLpdReceiver
{
public:
    static constexpr std::uint8_t RECEIVE_JOB = 0x02;
    static constexpr std::uint8_t CONTROL_FILE = 0x02;
    static constexpr std::uint8_t DATA_FILE = 0x03;
    static constexpr std::uint8_t ABORT_JOB = 0x01;
    static constexpr std::uint8_t ACCEPTED = 0x00;
    static constexpr std::size_t MAX_LINE = 1024;
    static constexpr std::uint64_t MAX_FILE_SIZE = 64u * 1024u * 1024u;
    // A gigabyte in the installer's 100 KiB files, far more than any image.
    static constexpr int MAX_JOB_STEPS = 10000;

    class CListener
    {
    public:
        virtual ~CListener() = default;
        virtual void OnReceiveJob(std::string_view queue) = 0;
        virtual void OnSubcommand(std::uint8_t code, std::uint64_t count, std::string_view name) = 0;
        virtual void OnDataFile(const std::vector<std::uint8_t>& data) = 0;
        virtual void OnControlFile(const std::vector<std::uint8_t>& data) = 0;
        virtual void OnAcknowledge(int step, std::uint8_t reply) = 0;
        virtual void OnProtocolError(std::string_view reason) = 0;
        // The files of this job handed over so far are to be thrown away.
        virtual void OnAbortJob() {}
    };

    // nackStep: the acknowledgement answered with nackByte instead of 0 (0: none).
    CLpdReceiver(CListener& listener, int nackStep = 0, std::uint8_t nackByte = 1);

    void Feed(const std::uint8_t* data, std::size_t size);
    // The replies produced so far, handed over once.
    std::string TakeOutput();

    // Refused or broken: the connection is to be closed once the output is out.
    bool Finished() const { return m_phase == EPhase::FINISHED; }
    bool JobOpen() const { return m_jobOpen; }
    // Between commands: a connection closed here ended its job properly.
    bool AtBoundary() const;

private:
    enum class EPhase
    {
        COMMAND,
        SUBCOMMAND,
        FILE_DATA,
        FILE_END,
        FINISHED,
    };

    void HandleLine();
    void HandleCommand(std::string_view line);
    void HandleSubcommand(std::string_view line);
    void HandleFileEnd(std::uint8_t byte);
    // Sends the next acknowledgement; false when it was the refusal.
    bool Acknowledge();
    void Fail(const std::string& reason);

    CListener& m_listener;
    int m_nackStep;
    std::uint8_t m_nackByte;
    EPhase m_phase = EPhase::COMMAND;
    bool m_jobOpen = false;
    int m_step = 0;
    std::string m_line;
    std::uint8_t m_fileCode = 0;
    std::uint64_t m_fileSize = 0;
    std::vector<std::uint8_t> m_file;
    std::string m_output;
};
