#pragma once

class CDialogClock;
class CMessageBoxes;
class CPrinterCalls;

// What a dialog reaches the world through, handed to it when it is made: the
// program passes the real ones, tests pass fakes. A dialog passes its own to
// the dialogs it opens.
struct CDialogSeams
{
    CDialogClock& clock;
    CMessageBoxes& messageBoxes;
    CPrinterCalls& printerCalls;
};
