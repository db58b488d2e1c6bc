#pragma once

#include "platform/ResourceModule.h"

// The program's own resources: the build configuration strings 200 to 205,
// the scrambled firmware (type "FIRMWARE", ID 220) and its image key.
const CResourceModule& ProgramModule();
