#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

// One accepted TCP connection of a test peer, closed with the object.
class CWinsockConnection
{
public:
    // How the connection ended as the peer saw it: the bytes it read, then a
    // normal close (end of stream), a reset, or nothing within the wait.
    struct End
    {
        std::string bytes;
        bool ended = false;
        bool reset = false;
    };

    explicit CWinsockConnection(std::uintptr_t socket = ~std::uintptr_t{0});
    ~CWinsockConnection();
    CWinsockConnection(CWinsockConnection&& other) noexcept;
    CWinsockConnection& operator=(CWinsockConnection&& other) noexcept;
    CWinsockConnection(const CWinsockConnection&) = delete;
    CWinsockConnection& operator=(const CWinsockConnection&) = delete;

    bool IsOpen() const;
    bool Send(std::string_view bytes);
    // Reads until the client's end of stream or reset, or until wait passes without a byte.
    End ReadUntilEnd(std::chrono::milliseconds wait);
    // Reads until count bytes have come; fewer when the stream ends or wait passes without a byte.
    std::string Read(std::size_t count, std::chrono::milliseconds wait);
    // Ends the connection with a reset instead of a normal close.
    void Reset();
    void Close();

private:
    std::uintptr_t m_socket;
};
