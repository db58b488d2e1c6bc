#pragma once

#include <string_view>

// Takes the lock of that name for the rest of the process's life, one the
// system releases when the process ends however it ends, so nothing can go
// stale: on Linux an abstract Unix-domain socket, machine-wide; on Windows a
// named mutex, in the namespace of the user's session unless the name starts
// with "Global\". False when another process holds it, or it cannot be made.
bool TakeSingleInstanceLock(std::string_view name);
