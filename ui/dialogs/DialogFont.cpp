/*
 * The font is built once as a function-local static, so its initialisation is thread-safe, and an
 * empty family counts as no font.
 */
#include "ui/dialogs/DialogFont.h"

#include <QFontDatabase>
#include <QWidget>

#include <optional>

const QFont* GetDialogFont()
{
    static const std::optional<QFont> font = []() -> std::optional<QFont> {
        QFont general = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        if (general.family().isEmpty())
            return std::nullopt;
        return general;
    }();
    return font ? &*font : nullptr;
}

void ApplyDialogFont(QWidget* dialog, const QFont* font)
{
    if (!dialog || !font)
        return;
    dialog->setFont(*font);
    for (QObject* child : dialog->children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            widget->setFont(*font);
}
