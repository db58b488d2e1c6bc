#include "ui/resources/UiLanguage.h"

#include <QLocale>

UiLanguage SystemUiLanguage()
{
    const QStringList languages = QLocale::system().uiLanguages();
    if (!languages.isEmpty() && languages.front().startsWith(QLatin1String("ja"), Qt::CaseInsensitive))
        return UiLanguage::Japanese;
    return UiLanguage::English;
}
