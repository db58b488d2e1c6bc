#pragma once

#include "platform/ResourceModule.h"

#include <span>

enum class UiLanguage
{
    English,
    Japanese,
};

// The installer's message strings in one language (the build configuration
// strings are not among them).
std::span<const CResourceModule::StringEntry> MessageStrings(UiLanguage language);
