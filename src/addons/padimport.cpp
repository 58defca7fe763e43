#include "addons/padimport.h"

#include "importers/copystream.h"
#include "importers/sheetsource.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"

namespace yrk::addons {

namespace {

// Both tables are made anew, as the server function expects them, and both
// filled by COPY: a table filled from the other (create ... as select)
// writes its rows one by one and took as long as the copy itself.
const char* const kSqlTabele = R"(
drop table if exists temp_pad;
CREATE TABLE temp_pad(   rand text);
drop table if exists varu_inventar_txt;
create table varu_inventar_txt (rand text)
)";

const char* const kSqlImportPad = R"(SELECT * FROM o_varu_import_pad_txt(:pdatadoc, :ptipdoc, :pnrdoc))";

} // namespace

bool isPadFileName(const QString& path)
{
    return path.endsWith(QLatin1String(".txt"), Qt::CaseSensitive);
}

int storePadFile(db::Connection& conn, const QString& path)
{
    // Opened before the tables are touched; a file that fails half-way ends
    // the copy with an error and the transaction keeps the last import.
    importers::TextLineReader reader(path);
    db::Transaction tx(conn);
    conn.execRaw(QString::fromLatin1(kSqlTabele));
    // The rows as sent to temp_pad, sent again to varu_inventar_txt: a
    // terminal's file is a few megabytes at most.
    QByteArray rows;
    long n = 0;
    {
        importers::CopyStream copy(conn, QStringLiteral("copy temp_pad (rand) from stdin"));
        reader.copyLines(copy, &rows);
        n = copy.finish();
    }
    {
        importers::CopyStream copy(conn, QStringLiteral("copy varu_inventar_txt (rand) from stdin"));
        copy.addRaw(rows.constData(), rows.size());
        copy.finish();
    }
    tx.commit();
    return int(n);
}

QString importPadFile(db::Connection& conn, const QString& path, const PadInventory& inventory,
                      const std::function<void(int lines)>& stored)
{
    db::Transaction tx(conn);
    const int n = storePadFile(conn, path);
    if (stored)
        stored(n);
    QString refusal;
    {
        // The server's refusal undoes only its own step: the lines stay.
        db::Transaction step(conn);
        try {
            conn.exec(QString::fromLatin1(kSqlImportPad), {{QStringLiteral("pdatadoc"), inventory.dataDoc},
                                                           {QStringLiteral("ptipdoc"), inventory.tipDoc},
                                                           {QStringLiteral("pnrdoc"), inventory.nrDoc}});
            step.commit();
        } catch (const db::DbError& e) {
            if (!conn.isOpen())
                throw;
            refusal = db::userMessage(e);
        }
    }
    tx.commit();
    return refusal;
}

} // namespace yrk::addons
