/*
 * Gives each dialog its timers as QTimer children of its window, found again by an object name
 * made from the timer ID. Setting an ID again reuses its timer, and all the timers go with the
 * window.
 */
#include "ui/framework/qt/QtDialogClock.h"

#include "ui/framework/Dialog.h"
#include "ui/framework/qt/QtDialogWindow.h"

#include <QTimer>

#include <chrono>
#include <thread>

namespace
{
QString TimerName(std::uintptr_t id)
{
    return QStringLiteral("corvane-timer-%1").arg(quint64(id));
}
} // namespace

std::uintptr_t CQtDialogClock::SetTimer(CDialog& dialog, std::uintptr_t id, unsigned milliseconds)
{
    // ID 0 is refused and reported as a failed start.
    if (id == 0)
        return 0;
    QWidget* window = CQtDialogWindow::WidgetOf(dialog);
    auto* timer = window->findChild<QTimer*>(TimerName(id), Qt::FindDirectChildrenOnly);
    if (!timer)
    {
        timer = new QTimer(window);
        timer->setObjectName(TimerName(id));
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, window, [&dialog, id] { dialog.DeliverTimer(id); });
    }
    timer->start(int(milliseconds));
    return timer->isActive() ? id : 0;
}

void CQtDialogClock::KillTimer(CDialog& dialog, std::uintptr_t id)
{
    QWidget* window = CQtDialogWindow::WidgetOf(dialog);
    if (auto* timer = window->findChild<QTimer*>(TimerName(id), Qt::FindDirectChildrenOnly))
        timer->stop();
}

void CQtDialogClock::Sleep(unsigned milliseconds)
{
    // Blocks the calling thread, so no events, timers included, are handled meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
