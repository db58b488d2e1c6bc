#pragma once

#include "tests/ui/support/ManualClock.h"
#include "ui/framework/DialogSeams.h"

// A dialog's seams for a test: the manual clock, its inline printer calls,
// and the test's message boxes.
inline CDialogSeams TestSeams(CManualClock& clock, CMessageBoxes& boxes)
{
    return {clock, boxes, clock.PrinterCalls()};
}
