// The installer as it starts, ending at the wizard's first paint.
#include "bench/ui/FirstPaintWatcher.h"
#include "ui/app/RunInstaller.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    CFirstPaintWatcher watcher;
    return RunInstaller();
}
