#include "core/registerforms.h"
#include "core/startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Only the main menu's close ends the program, after it has logged out.
    QApplication::setQuitOnLastWindowClosed(false);

    yrk::core::registerForms();

    return yrk::core::runStartup(QApplication::arguments().mid(1));
}
