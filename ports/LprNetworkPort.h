#pragma once

#include "ports/NetworkPort.h"

#include <array>
#include <cstddef>
#include <cstdint>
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
    // One exchange's command goes out of this buffer and its reply comes back into it.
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
    int m_openCodeIndex;
};
