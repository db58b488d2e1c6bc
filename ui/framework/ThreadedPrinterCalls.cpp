#include "ui/framework/ThreadedPrinterCalls.h"

#include <QEventLoop>
#include <QMetaObject>

#include <thread>

void CThreadedPrinterCalls::Run(const std::function<void()>& call)
{
    QEventLoop loop;
    std::thread worker([&] {
        call();
        // Queued, so a quit that comes before exec() still ends it.
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
}
