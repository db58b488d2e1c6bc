/*
 * Maps a Windows language ID to the interface language, looking only at its primary language.
 */
#include "ui/app/windows/UserUiLanguage.h"

#include "ui/framework/win32/Win32Api.h"

UiLanguage UiLanguageOf(unsigned short languageId)
{
    return PRIMARYLANGID(languageId) == LANG_JAPANESE ? UiLanguage::Japanese : UiLanguage::English;
}

UiLanguage UserUiLanguage()
{
    return UiLanguageOf(GetUserDefaultUILanguage());
}
