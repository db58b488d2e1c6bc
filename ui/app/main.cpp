#include "ui/app/RunInstaller.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    return RunInstaller();
}
