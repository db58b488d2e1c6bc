// The shipped-size image through each network port beside a plain socket
// write of the same bytes, to sinks on loopback that discard what they
// receive (every iteration ends when the sink has seen the connection
// close), the LPD port also beside a minimal client of the same exchange,
// and through each port to the printer emulator.
#include "bench/ports/LoopbackSink.h"
#include "bench/ports/MinimalLpdClient.h"
#include "bench/support/SideBySide.h"
#include "ports/LprNetworkPort.h"
#include "ports/MegaNetworkPort.h"
#include "ports/OpenCodeTable.h"
#include "tests/platform/net/LoopbackAddress.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/PrinterEmulatorProcess.h"
#include "tools/emulator/TranscriptEvents.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <type_traits>
#include <vector>

namespace
{
// A sink count below this value counts as a failed transfer.
constexpr std::uint32_t IMAGE_SIZE = 1342131;
constexpr std::uint16_t PLAIN_PORT = 5100;
constexpr std::uint16_t LPD_PORT = 515;
// The LPD port / a minimal client of the same exchange: what the port costs
// beyond the protocol's own acknowledgements.
constexpr double LPD_RATIO_AIM = 1.05;

std::uint32_t BenchAddress()
{
    return LoopbackAddress(20, 6, 1);
}

// In text form for CanBindPrivileged and the emulator; ToEmulator parses it with inet_pton for the
// ports.
const char* const EMULATOR_ADDRESS = "127.20.6.2";

const std::vector<std::uint8_t>& Image()
{
    // Built once, on the first call, and shared by every benchmark, so every transfer sends the
    // same bytes.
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
    // If connect fails, ok is false, nothing is sent, and the socket is still closed.
    bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0;
    const std::uint8_t* next = Image().data();
    for (std::size_t left = Image().size(); ok && left > 0;)
    {
        // send may take fewer bytes than offered, so the loop advances by what was sent.
        // MSG_NOSIGNAL turns a closed peer into an error return rather than SIGPIPE.
        const ssize_t sent = ::send(fd, next, left, MSG_NOSIGNAL);
        ok = sent > 0;
        next += ok ? sent : 0;
        left -= ok ? static_cast<std::size_t>(sent) : 0;
    }
    ::close(fd);
    return ok;
}

// An iteration succeeds only when send reports success and the next connection to end carried at
// least IMAGE_SIZE bytes. LPD counts also include the command lines, and a timeout's -1 is always
// too small.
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
        // Waiting for the sink means each iteration lasts until the receiver has drained the data
        // and seen the close, not just until the sender's last write.
        if (!send() || sink.WaitForConnection() < IMAGE_SIZE)
        {
            state.SkipWithError("transfer failed");
            return;
        }
    }
    // Counts only image bytes, not the LPD commands or the acknowledgements.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * IMAGE_SIZE);
}

void BM_PlainSocketWrite(benchmark::State& state)
{
    CLoopbackSink sink(BenchAddress(), PLAIN_PORT, false);
    RunTransfers(state, sink, [] { return PlainWrite(BenchAddress()); });
}

void BM_RawTcpPortSendData(benchmark::State& state)
{
    // The sink listens on the port's own DATA_TCP_PORT, so the port connects to the sink.
    CLoopbackSink sink(BenchAddress(), CMegaNetworkPort::DATA_TCP_PORT, false);
    CMegaNetworkPort port(BenchAddress());
    // A SendData result of 0 is taken as failure.
    RunTransfers(state, sink, [&] { return port.SendData(Image().data(), IMAGE_SIZE, 0) != 0; });
}

void BM_LprPortSendData(benchmark::State& state)
{
    CLoopbackSink sink(BenchAddress(), LPD_PORT, true);
    CLprNetworkPort port(BenchAddress(), COpenCodeTable::CODE_B);
    RunTransfers(state, sink, [&] { return port.SendData(Image().data(), IMAGE_SIZE, 0) != 0; });
}

void BM_MinimalLpdClient(benchmark::State& state)
{
    CLoopbackSink sink(BenchAddress(), LPD_PORT, true);
    const CMinimalLpdClient client(BenchAddress(), LPD_PORT);
    // The client cuts the data at CPort::DEFAULT_CHUNK_SIZE.
    RunTransfers(state, sink, [&] { return client.Send(Image().data(), IMAGE_SIZE, CPort::DEFAULT_CHUNK_SIZE); });
}

// One transfer to the sink in milliseconds, or a negative value when it failed.
template <typename Send>
double TimedTransfer(CLoopbackSink& sink, Send send)
{
    // The measured time includes the wait for the sink to report the closed connection.
    const auto start = std::chrono::steady_clock::now();
    if (!send() || sink.WaitForConnection() < IMAGE_SIZE)
        return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_LprPortBesideMinimalClient(benchmark::State& state)
{
    CLoopbackSink sink(BenchAddress(), LPD_PORT, true);
    if (!sink.Error().empty())
    {
        state.SkipWithError(sink.Error().c_str());
        return;
    }
    CLprNetworkPort port(BenchAddress(), COpenCodeTable::CODE_B);
    const CMinimalLpdClient client(BenchAddress(), LPD_PORT);
    const auto byPort = [&] { return port.SendData(Image().data(), IMAGE_SIZE, 0) != 0; };
    const auto byClient = [&] { return client.Send(Image().data(), IMAGE_SIZE, CPort::DEFAULT_CHUNK_SIZE); };
    CSideBySide pairs("client", "port");
    for (auto _ : state)
    {
        double portTime = 0;
        // The port runs before the client when SubjectFirst() is true and after it otherwise; the
        // client's transfer always sits between those two places.
        if (pairs.SubjectFirst())
            portTime = TimedTransfer(sink, byPort);
        const double clientTime = TimedTransfer(sink, byClient);
        if (!pairs.SubjectFirst())
            portTime = TimedTransfer(sink, byPort);
        // A negative time from either transfer means it failed, and the whole benchmark is
        // skipped.
        if (portTime < 0 || clientTime < 0)
        {
            state.SkipWithError("transfer failed");
            return;
        }
        pairs.Add(clientTime, portTime);
        // Both transfers are added and converted from milliseconds to seconds, the unit
        // SetIterationTime expects.
        state.SetIterationTime((clientTime + portTime) / 1000);
    }
    pairs.ReportRatio(state, "ms", LPD_RATIO_AIM);
}

/*
 * The emulator takes the image as print data, outside update mode, so every
 * iteration is the same transfer. An iteration ends when the emulator has
 * recorded the end of the transfer's stream: nothing acknowledges raw TCP,
 * and a sender running ahead would only fill the emulator's queue.
 */
template <typename Port>
void ToEmulator(benchmark::State& state, const char* kind, const char* channel)
{
    std::string why;
    // The emulator listens on privileged printer ports, so the benchmark is skipped where its
    // address cannot bind them.
    if (!CLoopbackPorts::CanBindPrivileged(EMULATOR_ADDRESS, why))
    {
        state.SkipWithError(why.c_str());
        return;
    }
    CPrinterEmulatorProcess emulator(EMULATOR_ADDRESS, {"--kind", kind});
    if (!emulator.Start())
    {
        state.SkipWithError(emulator.Error().c_str());
        return;
    }
    // Only stream-closed events on this port's channel end an iteration: "raw_data" for raw TCP
    // and "lpd" for LPD.
    const auto onChannel = [channel](const CTranscriptEntry& entry) { return entry.Get("channel") == channel; };
    in_addr address{};
    inet_pton(AF_INET, EMULATOR_ADDRESS, &address);
    // if constexpr compiles only the constructor call that matches Port; the LPD port also takes a
    // code table.
    Port port = [&] {
        if constexpr (std::is_same_v<Port, CLprNetworkPort>)
            return Port(address.s_addr, COpenCodeTable::CODE_B);
        else
            return Port(address.s_addr);
    }();
    for (auto _ : state)
    {
        if (port.SendData(Image().data(), IMAGE_SIZE, 0) == 0 ||
            !emulator.WaitForNextEvent(TranscriptEvent::STREAM_CLOSED, onChannel))
        {
            state.SkipWithError("transfer failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * IMAGE_SIZE);
}

void BM_RawTcpPortToEmulator(benchmark::State& state)
{
    ToEmulator<CMegaNetworkPort>(state, "Ethernet3", "raw_data");
}

void BM_LprPortToEmulator(benchmark::State& state)
{
    ToEmulator<CLprNetworkPort>(state, "Ethernet2", "lpd");
}
}

// Real time, because the work also happens in the sink's thread and in other processes, which the
// benchmark thread's CPU time would miss.
BENCHMARK(BM_PlainSocketWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawTcpPortSendData)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LprPortSendData)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MinimalLpdClient)->Unit(benchmark::kMillisecond)->UseRealTime();
// Reports the times passed to SetIterationTime, which are the sum of both timed transfers.
BENCHMARK(BM_LprPortBesideMinimalClient)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_RawTcpPortToEmulator)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LprPortToEmulator)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
