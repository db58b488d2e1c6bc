#pragma once

#include "identity/StringTables.h"

#include <memory>

class QTranslator;

// Japanese when the user interface language is Japanese, English otherwise,
// as the environment says (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG).
UiLanguage SystemUiLanguage();

// The toolkit's own texts (Yes, No, OK of message boxes) in that language;
// installed in the application while the result lives. Null for English or
// when the translation is not installed.
std::unique_ptr<QTranslator> InstallToolkitTranslation(UiLanguage language);
