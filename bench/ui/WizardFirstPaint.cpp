// The installer as it starts, ending at the wizard's first paint.
#include "bench/ui/FirstPaintWatcher.h"
#include "ui/app/RunInstaller.h"

#include <memory>

int main(int argc, char** argv)
{
    std::unique_ptr<CFirstPaintWatcher> watcher;
    return RunInstaller(argc, argv, [&] { watcher = std::make_unique<CFirstPaintWatcher>(); });
}
