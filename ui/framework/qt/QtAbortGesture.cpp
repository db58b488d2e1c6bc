/*
 * Checks a double-click event for the abort gesture; modifiers held beyond Ctrl and Shift do not
 * prevent a match.
 */
#include "ui/framework/qt/QtAbortGesture.h"

#include <QMouseEvent>

bool IsAbortGesture(const QMouseEvent& event)
{
    constexpr Qt::KeyboardModifiers keys = Qt::ShiftModifier | Qt::ControlModifier;
    return event.type() == QEvent::MouseButtonDblClick && event.button() == Qt::RightButton &&
           (event.buttons() & Qt::LeftButton) && (event.modifiers() & keys) == keys;
}
