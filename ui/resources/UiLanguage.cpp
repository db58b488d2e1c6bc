/*
 * Chooses Japanese or English from the system locale, then loads and installs Qt's own Japanese
 * texts; the caller must keep the returned translator alive.
 */
#include "ui/resources/UiLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

UiLanguage SystemUiLanguage()
{
    const QStringList languages = QLocale::system().uiLanguages();
    // Only the first preferred language counts: "ja-JP" first gives Japanese, "en-US" then "ja"
    // gives English.
    if (!languages.isEmpty() && languages.front().startsWith(QLatin1String("ja"), Qt::CaseInsensitive))
        return UiLanguage::Japanese;
    return UiLanguage::English;
}

std::unique_ptr<QTranslator> InstallToolkitTranslation(UiLanguage language)
{
    if (language != UiLanguage::Japanese)
        return nullptr;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    QCoreApplication::installTranslator(translator.get());
    return translator;
}
