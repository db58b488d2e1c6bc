/*
 * Once installed on the application object, the filter ends the process with status 0 at the first
 * paint of a top-level window.
 */
#include "bench/ui/FirstPaintWatcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

CFirstPaintWatcher::CFirstPaintWatcher()
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool CFirstPaintWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
    {
        // _Exit skips stream flushing, so stdout is flushed by hand first.
        std::fflush(stdout);
        std::_Exit(0);
    }
    return false;
}
