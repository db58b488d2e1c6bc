#pragma once

#include "platform/ResourceModule.h"

#include <span>

// Strings 200 to 205, generated at configure time from the build identity.
std::span<const CResourceModule::StringEntry> BuildStrings();
