/*
 * Runs reg.exe with the given arguments, hides its standard output while passing its standard
 * error through, waits up to a minute and reports success only when it exits with status 0.
 */
#include "tests/import/windows/RegCommand.h"

#include <windows.h>

namespace
{
constexpr DWORD REG_WAIT_MS = 60000;
} // namespace

bool CRegCommand::Run(const std::wstring& arguments)
{
    // Kept in a mutable string because CreateProcessW may write into its command-line buffer.
    std::wstring command = L"reg.exe " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    // Its chatter ("The operation completed successfully") is of no use to a test's output.
    startup.hStdOutput = nullptr;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    // Handle inheritance is on so the child can use the standard error handle given to it.
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &process))
        return false;
    DWORD status = 1;
    if (WaitForSingleObject(process.hProcess, REG_WAIT_MS) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process.hProcess, &status))
    {
        // On a timeout or an unreadable exit code the process is stopped and status is forced to
        // 1, so Run returns false.
        TerminateProcess(process.hProcess, 1);
        status = 1;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return status == 0;
}
