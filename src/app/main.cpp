#include "core/errorreport.h"
#include "core/startup.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/application.h"
#include "registerall.h"

int main(int argc, char* argv[])
{
    // Reports what an event handler throws instead of ending the program.
    yrk::ui::Application app(argc, argv);
    // Only the main menu's close ends the program, after it has logged out.
    QApplication::setQuitOnLastWindowClosed(false);

    // Every screen is known to the registry by its class name before the menu
    // can open one.
    yrk::app::registerAllForms();
    yrk::grid::DataGrid::setErrorReporter(yrk::core::reportException);

    return yrk::core::runStartup(QApplication::arguments().mid(1));
}
