#pragma once

#include "ui/framework/Dialog.h"
#include "ui/framework/qt/QtDialogWindow.h"

// The Qt widgets behind a dialog, for tests that drive them as a user does.
inline CQtDialogWindow* WindowOf(const CDialog& dialog)
{
    return CQtDialogWindow::WidgetOf(dialog);
}

inline QWidget* WidgetOf(const CDialog& dialog, int id)
{
    return WindowOf(dialog)->ControlWidget(id);
}

template <class Widget> Widget* WidgetAs(const CDialog& dialog, int id)
{
    return dynamic_cast<Widget*>(WidgetOf(dialog, id));
}
