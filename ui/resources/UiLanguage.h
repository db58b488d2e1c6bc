#pragma once

#include "ui/resources/StringTables.h"

// Japanese when the user interface language is Japanese, English otherwise,
// as the environment says (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG).
UiLanguage SystemUiLanguage();
