#pragma once
// What the benchmarks share about their statements: the plan of a statement
// with the indexes it reads (a sequential scan of a large table flagged), the
// baseline fetch through libpq alone, and the baseline load of a file through
// COPY.

#include "platform/db/connection.h"
#include "platform/db/params.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <libpq-fe.h>
#include <vector>

namespace yrk::bench {

// Prints the plan of `sql` and the indexes it uses; a sequential scan of one
// of `largeTables` is flagged.
inline void explain(db::Connection& conn, const char* title, const QString& sql, const db::Params& params,
                    const QStringList& largeTables = {QStringLiteral("doc"), QStringLiteral("doc_poz")})
{
    const db::Result r = conn.exec(QStringLiteral("explain (analyze, buffers, costs off) ") + sql, params);
    QStringList lines;
    QStringList indexes;
    static const QRegularExpression indexUse(QStringLiteral("(Index Only Scan|Index Scan|Bitmap Index Scan)"
                                                            "(?: Backward)? (?:using|on) (\\w+)"));
    static const QRegularExpression seqScan(QStringLiteral("Seq Scan on (\\w+)"));
    QStringList scanned;
    for (int i = 0; i < r.rowCount(); ++i) {
        const QString line = r.text(i, 0);
        lines << line;
        const auto m = indexUse.match(line);
        if (m.hasMatch() && !indexes.contains(m.captured(2)))
            indexes << m.captured(2);
        const auto s = seqScan.match(line);
        if (s.hasMatch() && largeTables.contains(s.captured(1)) && !scanned.contains(s.captured(1)))
            scanned << s.captured(1);
    }
    const QString flag =
        scanned.isEmpty() ? QString() : QStringLiteral("  (sequential scan of %1!)").arg(scanned.join(u','));
    std::printf("\n--- plan: %s\n    indexes used: %s%s\n", title,
                indexes.isEmpty() ? "none" : indexes.join(QStringLiteral(", ")).toUtf8().constData(),
                flag.toUtf8().constData());
    for (const QString& l : lines)
        std::printf("    %s\n", l.toUtf8().constData());
}

// A statement fetched through libpq alone, every value of every row read
// once: what the server and the transfer take, without the program's
// dataset. Returns the number of rows.
class BareFetch {
public:
    BareFetch(db::Connection& conn, const QString& sql, const db::Params& params = {}) : m_conn(conn)
    {
        const db::TranslatedSql t = db::translateParams(sql);
        m_sql = t.sql.toUtf8();
        for (const QString& name : t.names) {
            const db::Param* param = params.find(name);
            m_wire.push_back(param ? db::toWire(param->value, param->type) : db::WireValue{});
        }
        for (const db::WireValue& w : m_wire) {
            m_values.push_back(w.isNull ? nullptr : w.text.constData());
            m_types.push_back(w.oid);
        }
    }

    int operator()()
    {
        PGresult* r = PQexecParams(m_conn.handle(), m_sql.constData(), int(m_values.size()), m_types.data(),
                                   m_values.data(), nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK)
            std::fprintf(stderr, "bare fetch failed: %s\n", PQresultErrorMessage(r));
        const int rows = PQntuples(r);
        qsizetype bytes = 0;
        for (int i = 0; i < rows; ++i)
            for (int c = 0; c < PQnfields(r); ++c)
                bytes += qsizetype(std::strlen(PQgetvalue(r, i, c)));
        PQclear(r);
        static volatile qsizetype sink;
        sink = bytes;
        return rows;
    }

private:
    db::Connection& m_conn;
    QByteArray m_sql;
    std::vector<db::WireValue> m_wire;
    std::vector<const char*> m_values;
    std::vector<Oid> m_types;
};

// The floor of a load: a file's bytes sent to the server through COPY into
// `table` (`columns`), made anew, with COPY's `options` (none: its text
// format), in one transaction.
inline void copyFile(db::Connection& conn, const char* table, const char* columns, const char* options,
                     const QString& path)
{
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("drop table if exists %1").arg(QLatin1String(table)));
    conn.exec(QStringLiteral("create table %1 (%2)").arg(QLatin1String(table), QLatin1String(columns)));
    QString copy = QStringLiteral("copy %1 from stdin").arg(QLatin1String(table));
    if (*options)
        copy += QStringLiteral(" (%1)").arg(QLatin1String(options));
    PGresult* res = PQexec(conn.handle(), copy.toUtf8().constData());
    PQclear(res);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    while (!f.atEnd()) {
        const QByteArray chunk = f.read(1 << 18);
        PQputCopyData(conn.handle(), chunk.constData(), int(chunk.size()));
    }
    PQputCopyEnd(conn.handle(), nullptr);
    while (PGresult* r = PQgetResult(conn.handle()))
        PQclear(r);
    tx.commit();
}

} // namespace yrk::bench
