#pragma once

#include "ui/framework/DialogTemplate.h"
#include "identity/StringTables.h"

// The installer's three dialog layouts. The wizard has an English and a
// Japanese layout; the About box and the send status dialog one each.
const CDialogTemplate& AboutBoxTemplate();
const CDialogTemplate& WizardTemplate(UiLanguage language);
const CDialogTemplate& SendStatusTemplate();
