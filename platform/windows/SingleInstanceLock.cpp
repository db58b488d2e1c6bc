#include "platform/SingleInstanceLock.h"

#include <windows.h>

#include <string>

bool TakeSingleInstanceLock(std::string_view name)
{
    // Names of this program's locks are ASCII; a wider name would need a code page to mean anything.
    std::wstring wideName;
    for (const char c : name)
    {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
        wideName.push_back(static_cast<wchar_t>(c));
    }

    /*
     * Whoever made the mutex first holds the lock; a later process opens the
     * same object and is told it already existed. The handle is never
     * closed: the lock lives as long as the process.
     */
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, wideName.c_str());
    if (mutex == nullptr)
        return false;
    if (GetLastError() == ERROR_ALREADY_EXISTS)
    {
        CloseHandle(mutex);
        return false;
    }
    return true;
}
