/*
 * Runs a blocking call on a worker thread while the calling thread pumps only paint, timer, posted
 * and sent messages, waking for the done event or new such messages. An exception from the call,
 * and any quit request seen meanwhile, are handed back once the worker has finished.
 */
#include "ui/framework/win32/Win32PrinterCalls.h"

#include "ui/framework/win32/Win32Api.h"

#include <exception>
#include <stdexcept>
#include <thread>

namespace
{
// Posted messages include timers; keyboard and mouse input stays queued.
constexpr UINT NO_INPUT = PM_QS_PAINT | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE;
constexpr DWORD WAKE_WITHOUT_INPUT = QS_PAINT | QS_TIMER | QS_POSTMESSAGE | QS_SENDMESSAGE;
} // namespace

void CWin32PrinterCalls::Run(const std::function<void()>& call)
{
    // Manual reset, so the event stays signalled once the worker sets it.
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!done)
        throw std::runtime_error("no event for a printer call");
    std::exception_ptr failure;
    std::thread worker(
        [&]
        {
            try
            {
                call();
            }
            catch (...)
            {
                // Handed to the window's thread, where the call was made.
                failure = std::current_exception();
            }
            SetEvent(done);
        });

    bool quit = false;
    int quitCode = 0;
    for (;;)
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | NO_INPUT))
        {
            if (message.message == WM_QUIT)
            {
                quit = true;
                quitCode = int(message.wParam);
                // The quit is only remembered, so the wait goes on until the call finishes.
                continue;
            }
            DispatchMessageW(&message);
        }
        if (MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, WAKE_WITHOUT_INPUT) == WAIT_OBJECT_0)
            break;
    }
    worker.join();
    CloseHandle(done);
    // A quit request is for the outermost loop.
    if (quit)
        PostQuitMessage(quitCode);
    if (failure)
        std::rethrow_exception(failure);
}
