#include "errorreport.h"

#include "platform/db/error.h"
#include "platform/ui/services.h"

#include <QString>

namespace yrk::core {

void reportException(std::exception_ptr error)
{
    if (!error)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const db::Abort&) {
    } catch (const db::DbError& e) {
        ui::dialogs().error(e.message());
    } catch (const db::UserError& e) {
        ui::dialogs().error(e.message());
    } catch (const std::exception& e) {
        ui::dialogs().error(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ui::dialogs().error(QStringLiteral("Eroare necunoscuta."));
    }
}

} // namespace yrk::core
