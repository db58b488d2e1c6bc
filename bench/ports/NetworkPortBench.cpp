// The shipped-size image through each network port beside a plain socket
// write of the same bytes, all to sinks on loopback that discard what they
// receive. Every iteration ends when the sink has seen the connection close.
#include "bench/ports/LoopbackSinks.h"
#include "ports/LprNetworkPort.h"
#include "ports/MegaNetworkPort.h"
#include "ports/OpenCodeTable.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace
{
constexpr std::uint32_t IMAGE_SIZE = 1342131;
constexpr std::uint16_t PLAIN_PORT = 5100;
constexpr std::uint16_t LPD_PORT = 515;

std::uint32_t BenchAddress()
{
    return htonl(0x7F140601); // 127.20.6.1
}

const std::vector<std::uint8_t>& Image()
{
    static const std::vector<std::uint8_t> s_image = [] {
        std::vector<std::uint8_t> bytes(IMAGE_SIZE);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 24);
        return bytes;
    }();
    return s_image;
}

bool PlainWrite(std::uint32_t address)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(PLAIN_PORT);
    peer.sin_addr.s_addr = address;
    bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0;
    const std::uint8_t* next = Image().data();
    for (std::size_t left = Image().size(); ok && left > 0;)
    {
        const ssize_t sent = ::send(fd, next, left, MSG_NOSIGNAL);
        ok = sent > 0;
        next += ok ? sent : 0;
        left -= ok ? static_cast<std::size_t>(sent) : 0;
    }
    ::close(fd);
    return ok;
}

template <typename Send>
void RunTransfers(benchmark::State& state, CLoopbackSink& sink, Send send)
{
    if (!sink.Error().empty())
    {
        state.SkipWithError(sink.Error().c_str());
        return;
    }
    for (auto _ : state)
    {
        if (!send() || sink.WaitForConnection() < IMAGE_SIZE)
        {
            state.SkipWithError("transfer failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * IMAGE_SIZE);
}

void BM_PlainSocketWrite(benchmark::State& state)
{
    CLoopbackSink sink(BenchAddress(), PLAIN_PORT, false);
    RunTransfers(state, sink, [] { return PlainWrite(BenchAddress()); });
}

void BM_RawTcpPortSendData(benchmark::State& state)
{
    CLoopbackSink sink(BenchAddress(), CMegaNetworkPort::DATA_TCP_PORT, false);
    CMegaNetworkPort port(BenchAddress());
    RunTransfers(state, sink, [&] { return port.SendData(Image().data(), IMAGE_SIZE, 0) != 0; });
}

void BM_LprPortSendData(benchmark::State& state)
{
    CLoopbackSink sink(BenchAddress(), LPD_PORT, true);
    CLprNetworkPort port(BenchAddress(), COpenCodeTable::CODE_B);
    RunTransfers(state, sink, [&] { return port.SendData(Image().data(), IMAGE_SIZE, 0) != 0; });
}
}

BENCHMARK(BM_PlainSocketWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawTcpPortSendData)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LprPortSendData)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
