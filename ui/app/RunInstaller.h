#pragma once

#include <functional>

// Everything the installer does, from before its QApplication exists: the
// interface language and its resources, the wizard's loads that need no
// window (started to run beside the toolkit's own start-up), the
// application, its names and icon, then start-up and the wizard.
// onApplication runs as soon as the QApplication exists. Returns the process
// exit status.
int RunInstaller(int& argc, char** argv, const std::function<void()>& onApplication = {});
