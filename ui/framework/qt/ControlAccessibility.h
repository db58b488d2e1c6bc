#pragma once

// What assistive technology is told about the framework's controls where
// Qt's own description falls short: a drop-down list is called by its
// accessible name rather than by its selected item, and an address field
// is a named group of its four parts. Installed once per process; the
// controls call it as they are made.
void InstallControlAccessibility();
