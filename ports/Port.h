#pragma once

#include <cstdint>
#include <functional>
#include <string>

// One printer reached over one transport. Every operation opens what it needs
// and closes it before returning; results are non-zero for success, 0 for failure.
class CPort
{
public:
    virtual ~CPort() = default;

    // Fills text (passed empty) with the printer's status text.
    virtual int QueryStatus(std::wstring& text) = 0;
    // Sends this port kind's update-mode entry.
    virtual int EnterUpdateMode() = 0;
    // Sends size bytes in pieces of at most chunk bytes (0: DEFAULT_CHUNK_SIZE).
    virtual int SendData(const std::uint8_t* data, std::uint32_t size, std::uint32_t chunk) = 0;
    // The NUL-terminated open code this kind of printer expects, or null.
    virtual const char* GetOpenCode() = 0;

    static constexpr std::uint32_t DEFAULT_CHUNK_SIZE = 102400;

    // Told after each piece SendData has passed on, with the bytes so far and
    // the whole size; a front end shows the transfer with it. Passed on is not
    // arrived: SendData's own result still says whether the printer has it.
    using ProgressObserver = std::function<void(std::uint32_t sent, std::uint32_t size)>;
    void SetProgressObserver(ProgressObserver observer) { m_progressObserver = std::move(observer); }

protected:
    CPort() = default;
    CPort(const CPort&) = delete;
    CPort& operator=(const CPort&) = delete;

    void ReportProgress(std::uint32_t sent, std::uint32_t size) const
    {
        if (m_progressObserver)
            m_progressObserver(sent, size);
    }

private:
    ProgressObserver m_progressObserver;
};
