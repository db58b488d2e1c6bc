// A minimal Qt program for comparison: one dialog with as many widgets as the
// wizard, ending at its first paint.
#include "bench/ui/FirstPaintWatcher.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    CFirstPaintWatcher watcher;
    QDialog dialog;
    dialog.setFixedSize(313, 226);
    for (int i = 0; i < 7; ++i)
        (new QLabel(QStringLiteral("Label %1").arg(i), &dialog))->move(10, 10 + 20 * i);
    auto* list = new QComboBox(&dialog);
    list->addItem(QStringLiteral("User Input (Fill in IP address below)"));
    list->move(10, 150);
    (new QLineEdit(&dialog))->move(10, 180);
    for (int i = 0; i < 3; ++i)
        (new QPushButton(QStringLiteral("Button %1").arg(i), &dialog))->move(60 + 80 * i, 200);
    return dialog.exec();
}
