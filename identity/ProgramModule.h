#pragma once

#include "platform/ResourceModule.h"
#include "identity/StringTables.h"

// The program's own resources: the build configuration strings 200 to 205,
// the scrambled firmware (type "FIRMWARE", ID 220) and its image key.
const CResourceModule& ProgramModule();

// The same with the installer's message strings in one language: the module
// the installer runs with.
const CResourceModule& InstallerModule(UiLanguage language);
