#pragma once

// Whether a CWaitCursor lives: the dialogs then answer the platform's
// question for a cursor with the busy one.
bool WaitCursorShown();
