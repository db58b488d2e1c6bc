// Prints the interface language the installer would choose here: "ja" or "en".
#include "ui/resources/UiLanguage.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    std::printf("%s\n", SystemUiLanguage() == UiLanguage::Japanese ? "ja" : "en");
    return 0;
}
