#include "core/errorreport.h"
#include "core/registerforms.h"
#include "core/startup.h"
#include "gridtools/registerforms.h"
#include "invoices/registerforms.h"
#include "nomenclatures/articol/registerforms.h"
#include "nomenclatures/eu/registerforms.h"
#include "nomenclatures/partener/registerforms.h"
#include "nomenclatures/registerforms.h"
#include "payments/registerforms.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/application.h"
#include "services/mail/frmvizualizareemail.h"

int main(int argc, char* argv[])
{
    // Reports what an event handler throws instead of ending the program.
    yrk::ui::Application app(argc, argv);
    // Only the main menu's close ends the program, after it has logged out.
    QApplication::setQuitOnLastWindowClosed(false);

    // Every screen is known to the registry by its class name before the menu
    // can open one.
    yrk::core::registerForms();
    yrk::gridtools::registerForms();
    yrk::nomenclatures::registerForms();
    yrk::nomenclatures::partener::registerForms();
    yrk::nomenclatures::articol::registerForms();
    yrk::nomenclatures::eu::registerForms();
    yrk::services::mail::registerForms();
    yrk::invoices::registerForms();
    yrk::payments::registerForms();
    yrk::grid::DataGrid::setErrorReporter(yrk::core::reportException);

    return yrk::core::runStartup(QApplication::arguments().mid(1));
}
