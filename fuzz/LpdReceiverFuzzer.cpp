// What an LPD client sends the printer emulator on TCP 515, cut into pieces the
// way reads would cut it.
#include "tools/emulator/LpdReceiver.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace
{
class CIgnoringListener : public CLpdReceiver::CListener
{
public:
    void OnReceiveJob(std::string_view) override {}
    void OnSubcommand(std::uint8_t, std::uint64_t, std::string_view) override {}
    void OnDataFile(const std::vector<std::uint8_t>&) override {}
    void OnControlFile(const std::vector<std::uint8_t>&) override {}
    void OnAcknowledge(int, std::uint8_t) override {}
    void OnProtocolError(std::string_view) override {}
};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // The first byte picks the refused step (0: none), the second the piece size.
    const int nackStep = data[0] % 16;
    const std::size_t piece = std::size_t{data[1]} + 1;
    data += 2;
    size -= 2;

    CIgnoringListener listener;
    CLpdReceiver receiver(listener, nackStep);
    for (std::size_t at = 0; at < size && !receiver.Finished(); at += piece)
    {
        receiver.Feed(data + at, std::min(piece, size - at));
        receiver.TakeOutput();
    }
    receiver.AtBoundary();
    return 0;
}
