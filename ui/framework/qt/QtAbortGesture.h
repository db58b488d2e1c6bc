#pragma once

class QMouseEvent;

// The hidden gesture that aborts an installation: a right-button double
// click while Ctrl, Shift and the left button are held.
bool IsAbortGesture(const QMouseEvent& event);
