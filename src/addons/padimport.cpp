#include "addons/padimport.h"

#include "importers/sheetsource.h"
#include "platform/db/connection.h"

#include <vector>

namespace yrk::addons {

namespace {

const char* const kSqlTempPad = R"(
drop table if exists temp_pad;
CREATE TABLE temp_pad(   rand text)
)";
const char* const kSqlCopiePad = R"(
drop table if exists varu_inventar_txt;
create table varu_inventar_txt as select * from temp_pad
)";

} // namespace

bool isPadFileName(const QString& path)
{
    return path.endsWith(QLatin1String(".txt"), Qt::CaseSensitive);
}

int storePadFile(db::Connection& conn, const QString& path)
{
    // The whole file is read before the tables are touched, so that a file
    // that fails half-way changes nothing.
    std::vector<std::vector<QVariant>> rows;
    {
        importers::TextLineReader reader(path);
        QString line;
        while (reader.next(line))
            rows.push_back({line});
    }
    db::Transaction tx(conn);
    conn.execRaw(QString::fromLatin1(kSqlTempPad));
    if (!rows.empty())
        conn.copyIn(QStringLiteral("copy temp_pad (rand) from stdin"), rows);
    conn.execRaw(QString::fromLatin1(kSqlCopiePad));
    tx.commit();
    return int(rows.size());
}

} // namespace yrk::addons
