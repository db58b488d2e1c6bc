#pragma once

#include <QObject>

// Ends the process at the first paint of a window's contents, printing the
// time since the process started: what a user waits for before seeing it.
class CFirstPaintWatcher : public QObject
{
public:
    CFirstPaintWatcher();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
