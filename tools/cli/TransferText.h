#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// A transfer for a person to read: "640.0 KiB of 1.3 MiB, 2.1 MiB/s, 1 s left".
// Rate and time left appear once there is something to measure.
std::string TransferText(std::uint64_t sent, std::uint64_t total, std::chrono::milliseconds elapsed);

// A byte count in binary units: "512 B", "1.3 MiB".
std::string ByteText(std::uint64_t bytes);
