#pragma once

#include <string_view>

// Takes the machine-wide lock of that name for the rest of the process's
// life: an abstract Unix-domain socket, which the kernel releases when the
// process ends however it ends, so no file can go stale. False when another
// process holds it, or no socket can be made.
bool TakeSingleInstanceLock(std::string_view name);
