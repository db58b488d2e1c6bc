#pragma once

// Everything the installer does once its QApplication exists: the program's
// names and icon, the interface language, its resources, then start-up and
// the wizard. Returns the process exit status.
int RunInstaller();
