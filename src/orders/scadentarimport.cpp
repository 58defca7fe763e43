/*
 * Loads a leasing schedule text file into a temporary table as raw lines with their numbers,
 * leaving the parsing to the server. The file is first read and checked in memory, then the table
 * is rebuilt and filled in one transaction on the caller's connection.
 */
#include "scadentarimport.h"

#include "importers/sheetsource.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"

#include <vector>

namespace yrk::orders {

namespace {

// The pg_temp prefix keeps the drop away from a permanent table of the same name.
const char* const kTempScadentar = R"(
drop table if exists pg_temp.temp_scadentar;
create temp table temp_scadentar(   numar_rata integer,  capital_rata double precision,
    dobanda_rata double precision,  asigurare double precision,  val_reziduala double precision,
    data_scadenta_rata date,  rand text,  linie integer)
)";

} // namespace

bool isScheduleFileName(const QString& path)
{
    return path.endsWith(QLatin1String(".txt"), Qt::CaseSensitive);
}

int stageScheduleFile(db::Connection& conn, const QString& path)
{
    // The whole file is read and checked before the staging table is
    // touched, so a refused file leaves nothing half staged.
    std::vector<std::vector<QVariant>> rows;
    {
        importers::TextLineReader reader(path);
        QString line;
        while (reader.next(line)) {
            // A line of 255 passes and one of 256 raises; size() counts UTF-16 units.
            if (line.size() > kLungimeRandScadentar)
                throw db::UserError(QStringLiteral("Linia %1 are %2 caractere; o linie a scadentarului are cel mult "
                                                   "%3 caractere. Nu s-a importat nimic!")
                                        .arg(reader.lineNumber())
                                        .arg(line.size())
                                        .arg(kLungimeRandScadentar));
            rows.push_back({line, reader.lineNumber()});
        }
    }
    db::Transaction tx(conn);
    conn.execRaw(QString::fromLatin1(kTempScadentar));
    // An empty file still leaves a fresh, empty table, and the result is 0.
    if (!rows.empty())
        conn.copyIn(QStringLiteral("copy temp_scadentar (rand, linie) from stdin"), rows);
    tx.commit();
    return int(rows.size());
}

} // namespace yrk::orders
