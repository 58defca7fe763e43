/*
 * Writes a chosen subset of the data_list dates: each name is checked against a fixed list of
 * columns and bound as a date, then the whole set goes to ListReading::writePeriod in one call.
 */
#include "suite_lists/datalistdates.h"

#include "core/dmyrk.h"
#include "core/listsql.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/params.h"

#include <QStringList>

namespace yrk::suite_lists {

void writeDataListDates(const std::vector<std::pair<const char*, QDate>>& dates)
{
    static const QStringList columns{QStringLiteral("data_incep"),     QStringLiteral("data_sf"),
                                     QStringLiteral("data_incep_f"),   QStringLiteral("data_sf_f"),
                                     QStringLiteral("data_incep_bal"), QStringLiteral("data_sf_bal")};
    db::Params params;
    for (const auto& [name, date] : dates) {
        const QString column = QString::fromLatin1(name);
        // The check stands before the write, so one unknown name leaves data_list untouched, even
        // after valid names.
        if (!columns.contains(column))
            throw db::UserError(QStringLiteral("data_list nu are coloana ") + column);
        params.set(column, date, db::ParamType::Date);
    }
    core::ListReading::writePeriod(*core::dmYRK->conYRK, params);
}

} // namespace yrk::suite_lists
