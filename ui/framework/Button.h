#pragma once

#include "ui/framework/Control.h"

// A push button; a click reaches the dialog's OnCommand with BN_CLICKED.
class CButton : public CControl
{
};
