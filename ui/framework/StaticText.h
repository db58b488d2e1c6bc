#pragma once

#include "ui/framework/Control.h"

// A label or value line: plain text, wrapped, at the top left of its rectangle.
class CStaticText : public CControl
{
};
