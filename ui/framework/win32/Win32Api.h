#pragma once

/*
 * The platform's headers for the Windows backend. The framework names its
 * own constants as the platform does (IDOK, MB_OK, WS_TABSTOP ...), and the
 * platform's are macros: the framework's headers come first, the template
 * styles whose values differ are kept under names of their own, and only
 * then are the platform's macros defined. Every backend file includes this
 * header before any other of the platform's.
 */
#include "ui/framework/ComboBox.h"
#include "ui/framework/Dialog.h"
#include "ui/framework/DialogTemplate.h"
#include "ui/framework/MessageBoxes.h"

namespace TemplateStyle
{
constexpr unsigned TAB_STOP = WS_TABSTOP;
constexpr unsigned DEFAULT_BUTTON = BS_DEFPUSHBUTTON;
constexpr unsigned SORTED = CBS_SORT;
constexpr unsigned SYSTEM_MENU = DS_SYSMENU;
} // namespace TemplateStyle

namespace SharedValue
{
constexpr int ANSWERS[] = {IDOK, IDCANCEL, IDYES, IDNO};
constexpr unsigned BOX_TYPES[] = {
    MB_OK, MB_YESNO, MB_ICONSTOP, MB_ICONQUESTION, MB_ICONEXCLAMATION, MB_ICONINFORMATION, MB_DEFBUTTON2};
constexpr int NOTIFICATIONS[] = {BN_CLICKED, CBN_SELCHANGE, CB_ERR};
} // namespace SharedValue

#include <windows.h>

#include <commctrl.h>

// The values the backend hands between the framework and the platform unchanged.
static_assert(SharedValue::ANSWERS[0] == IDOK && SharedValue::ANSWERS[1] == IDCANCEL &&
              SharedValue::ANSWERS[2] == IDYES && SharedValue::ANSWERS[3] == IDNO);
static_assert(SharedValue::BOX_TYPES[0] == MB_OK && SharedValue::BOX_TYPES[1] == MB_YESNO &&
              SharedValue::BOX_TYPES[2] == MB_ICONSTOP && SharedValue::BOX_TYPES[3] == MB_ICONQUESTION &&
              SharedValue::BOX_TYPES[4] == MB_ICONEXCLAMATION && SharedValue::BOX_TYPES[5] == MB_ICONINFORMATION &&
              SharedValue::BOX_TYPES[6] == MB_DEFBUTTON2);
static_assert(SharedValue::NOTIFICATIONS[0] == BN_CLICKED && SharedValue::NOTIFICATIONS[1] == CBN_SELCHANGE &&
              SharedValue::NOTIFICATIONS[2] == CB_ERR);
