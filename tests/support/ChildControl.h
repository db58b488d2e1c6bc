#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>

// Child processes a test starts: forked so they end with the test, and
// bounded waits for a line on a pipe they write and for their end.
namespace ChildControl
{
using Clock = std::chrono::steady_clock;

// fork(), with the child ended by SIGTERM should the test die first: the
// child's own code runs where this returns 0.
pid_t ForkTiedChild();

// Reads fd until what came contains marker, the writer closes the pipe, or
// the deadline passes; returns everything read.
std::string ReadUntil(int fd, std::string_view marker, Clock::time_point deadline);

// Reaps pid if it ends by the deadline: its wait status, with ended set.
// -1 when it still runs (ended false) or is not a child (ended true).
int WaitForExit(pid_t pid, Clock::time_point deadline, bool& ended);
} // namespace ChildControl
