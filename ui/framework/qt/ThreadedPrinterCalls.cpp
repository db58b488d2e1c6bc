#include "ui/framework/qt/ThreadedPrinterCalls.h"

#include <QEventLoop>
#include <QMetaObject>

#include <exception>
#include <thread>

void CThreadedPrinterCalls::Run(const std::function<void()>& call)
{
    QEventLoop loop;
    std::exception_ptr failure;
    std::thread worker([&] {
        try
        {
            call();
        }
        catch (...)
        {
            // Handed to the interface thread, where the call was made.
            failure = std::current_exception();
        }
        // Queued, so a quit that comes before exec() still ends it.
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}
