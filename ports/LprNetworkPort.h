#pragma once

#include "ports/NetworkPort.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

// A printer that takes everything as data files of LPD print jobs on TCP:
// one receive-job command per connection, then one data file per transfer.
class CLprNetworkPort : public CNetworkPort
{
public:
    static constexpr const wchar_t* STATUS_OID = L".1.3.6.1.4.1.47781.2.2.2.1.24.1";

    static constexpr const char* SERVICE_NAME = "printer";
    static constexpr const char* SERVICE_PROTOCOL = "tcp";
    static constexpr std::uint16_t DEFAULT_TCP_PORT = 515;

    // Receive a job for queue "%lp1 x"; the percent sign is part of the operand.
    static constexpr std::array<std::uint8_t, 8> RECEIVE_JOB_COMMAND = {0x02, '%', 'l', 'p', '1', ' ', 'x', '\n'};
    // Receive data file: code, decimal byte count, space, name, line feed.
    static constexpr std::uint8_t DATA_FILE_CODE = 0x03;
    static constexpr std::string_view DATA_FILE_NAME = "x";
    // Ends every data file; the printer acknowledges it like a command.
    static constexpr std::uint8_t END_OF_FILE = 0x00;
    // Abandons the job, so that nothing of it is printed or installed.
    static constexpr std::array<std::uint8_t, 2> ABORT_JOB_SUBCOMMAND = {0x01, '\n'};
    // Room for one data-file subcommand.
    static constexpr std::size_t WORKING_BUFFER_SIZE = 64;

    // openCodeIndex 0 sends open code A, any other value open code B.
    CLprNetworkPort(std::uint32_t address, int openCodeIndex)
        : CNetworkPort(address), m_openCodeIndex(openCodeIndex)
    {
    }

    int QueryStatus(std::wstring& text) override;
    int EnterUpdateMode() override;
    int SendData(const std::uint8_t* data, std::uint32_t size, std::uint32_t chunk) override;
    const char* GetOpenCode() override;

protected:
    // Connects and opens one job. Non-zero when the printer accepted it.
    int OpenLpdJob(CTcpSocket& socket);
    // Transfers count bytes as one data file of the open job. Non-zero when acknowledged.
    int SendLpdDataFile(CTcpSocket& socket, const std::uint8_t* data, std::uint32_t count);

private:
    // Sends what must go out before a reply, remembering whether the stream then stands between commands.
    bool SendCommandBytes(CTcpSocket& socket, std::initializer_list<std::span<const std::uint8_t>> pieces);
    // The one-byte reply to what was just sent; anything more is a protocol error.
    bool ReadAcknowledgement(CTcpSocket& socket);
    // Ends a job that did not complete: the abort subcommand where the stream
    // allows one, then a reset (the socket's close).
    void AbandonJob(CTcpSocket& socket);

    int m_openCodeIndex;
    // During an operation: every byte sent so far ended a command or a data file.
    bool m_betweenCommands = false;
};
