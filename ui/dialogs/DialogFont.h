#pragma once

#include <QFont>

class QWidget;

// The font every dialog draws its texts in: the desktop's general font,
// made on first use and kept for the life of the process. Null when the
// desktop names none.
const QFont* GetDialogFont();

// Gives the font to the dialog and its direct children only.
void ApplyDialogFont(QWidget* dialog, const QFont* font);
