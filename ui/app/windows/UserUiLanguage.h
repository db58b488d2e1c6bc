#pragma once

#include "identity/StringTables.h"

// Japanese when the primary language of the language ID is Japanese,
// English for every other.
UiLanguage UiLanguageOf(unsigned short languageId);
// The language of the user's interface, as Windows says.
UiLanguage UserUiLanguage();
