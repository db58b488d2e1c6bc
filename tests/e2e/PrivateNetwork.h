#pragma once

#include <string>

// Moves the calling process, and so everything it starts later, into a
// network namespace of its own with only the loopback interface up. The
// installer's single-instance lock (an abstract socket) and the printer
// ports are then private to one test run, whatever else runs on the
// machine. Needs CAP_SYS_ADMIN; false, with why filled in, otherwise.
bool EnterPrivateNetwork(std::string& why);
