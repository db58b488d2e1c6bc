#pragma once

#include <chrono>
#include <cstdint>

// How one direction of a relayed link misbehaves. Everything off by default:
// the link then only copies bytes.
struct CLinkImpairment
{
    // One way: 150 ms each way makes a 300 ms round trip.
    std::chrono::milliseconds delay{0};
    // TCP bytes; 0: as fast as the ends go. 64 kbit/s is 8000.
    std::uint64_t bytesPerSecond = 0;
    // Datagrams only (a TCP stream loses nothing; its retransmissions are
    // what a delay stands for): chances from 0 to 1, drawn from the link's seed.
    double lossProbability = 0;
    double reorderProbability = 0;
};

// The two ways across the link: the installer stands at its front, the printer behind it.
enum class ELinkDirection
{
    TO_PRINTER,
    TO_INSTALLER,
};
