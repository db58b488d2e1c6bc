/*
 * Lets platform backends, as subclasses, reach CDialog's protected handlers, since only this base
 * class is its friend.
 */
#include "ui/framework/DialogWindow.h"

#include "ui/framework/Dialog.h"

void CDialogWindow::Command(CDialog& dialog, int id, int notification)
{
    dialog.OnCommand(id, notification);
}

void CDialogWindow::Ok(CDialog& dialog)
{
    dialog.OnOK();
}

void CDialogWindow::Cancel(CDialog& dialog)
{
    dialog.OnCancel();
}

void CDialogWindow::SysCommand(CDialog& dialog, unsigned command)
{
    dialog.OnSysCommand(command);
}

void CDialogWindow::Help(CDialog& dialog)
{
    dialog.OnHelp();
}

void CDialogWindow::AbortGesture(CDialog& dialog)
{
    dialog.OnAbortGesture();
}

// Unlike Cancel, this may be held during a printer call or dropped once ended.
void CDialogWindow::CloseRequest(CDialog& dialog)
{
    dialog.OnCloseRequest();
}
