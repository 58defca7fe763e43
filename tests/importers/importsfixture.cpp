/*
 * Prepares what an import action needs and reads back what it did. startAll() starts the program
 * on its database and makes a folder for the test's files; openInvoice() then writes an invoice,
 * opens its header and positions as linked datasets and puts both into the context handed to the
 * action. The query helpers use the program's own connection, because temporary tables are visible
 * only there. stopAll() takes everything down in reverse.
 */
#include "importsfixture.h"

#include "core/dmyrk.h"
#include "platform/db/connection.h"
#include "platform/xlsx/writer.h"

#include <QFile>

namespace yrk::test {

void ImportsFixture::startAll(const QString& emitent)
{
    registerAllForms();
    start(emitent);
    m_files = std::make_unique<QTemporaryDir>();
}

void ImportsFixture::stopAll()
{
    // The context holds plain pointers to both datasets, so it is emptied first. The positions go
    // before the header, which is their master, and both go before stop() because they work on the
    // program's connection.
    m_ctx = {};
    m_poz.reset();
    m_header.reset();
    stop();
    m_files.reset();
}

void ImportsFixture::openInvoice(const QString& nr, const QDate& date, const QString& partener)
{
    exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, emitent, eu_punct_lucru) "
                        "values ('%1', 'FactFI', '%2', '%3', 'Lei', 1, 'YRK', 'Sediu Bucuresti')")
             .arg(date.toString(Qt::ISODate), nr, partener));
    m_header = std::make_unique<db::Dataset>(core::dmYRK->pgConn);
    m_header->setSql(
        QStringLiteral("select * from doc where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc"));
    m_header->setParam(QStringLiteral("data_doc"), date);
    m_header->setParam(QStringLiteral("tip_doc"), QStringLiteral("FactFI"));
    m_header->setParam(QStringLiteral("nr_doc"), nr);
    m_header->open();
    m_poz = std::make_unique<db::Dataset>(core::dmYRK->pgConn);
    m_poz->setSql(QStringLiteral("select * from doc_poz where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc "
                                 "= :nr_doc order by scv"));
    // The key of the positions comes from the header's current row, so the header has to be open
    // first.
    m_poz->setMaster(
        m_header.get(),
        {{"data_doc", "data_doc", "data_doc"}, {"tip_doc", "tip_doc", "tip_doc"}, {"nr_doc", "nr_doc", "nr_doc"}});
    m_poz->setUpdateTable(QStringLiteral("doc_poz"), {QStringLiteral("data_doc"), QStringLiteral("tip_doc"),
                                                      QStringLiteral("nr_doc"), QStringLiteral("scv")});
    m_poz->open();
    m_ctx = {};
    m_ctx.formName = QStringLiteral("frmFurnizorFactFI");
    m_ctx.header = m_header.get();
    m_ctx.positions = m_poz.get();
    m_refreshes = 0;
    // Called by the action when it has changed the data. The count lets a test check that it
    // happened; the positions are closed and reopened so that new rows are read.
    m_ctx.refresh = [this] {
        ++m_refreshes;
        m_header->refresh();
        m_poz->close();
        m_poz->open();
    };
}

QString ImportsFixture::path(const QString& name) const
{
    return m_files->filePath(name);
}

QString ImportsFixture::xlsx(const QString& name, const std::vector<QVariantList>& rows)
{
    const QString p = path(name);
    xlsx::Writer w(p);
    w.addSheet(QStringLiteral("Foaie1"));
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            w.write(int(r), c, rows[r][c]);
    w.close();
    return p;
}

QString ImportsFixture::file(const QString& name, const QByteArray& bytes)
{
    const QString p = path(name);
    QFile f(p);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return p;
}

QStringList ImportsFixture::table(const QString& name)
{
    // ctid is the physical place of a row, which follows load order as long as rows are only
    // inserted.
    return sessionRows(QStringLiteral("select t.* from %1 t order by t.ctid").arg(name));
}

int ImportsFixture::sharedCount(const QString& name)
{
    // The schema is named because a temporary table of the same name would otherwise be found
    // first.
    return value(QStringLiteral("select count(*) from public.%1").arg(name)).toInt();
}

QStringList ImportsFixture::sessionRows(const QString& sql)
{
    const db::Result r = core::dmYRK->pgConn->execRaw(sql);
    QStringList out;
    for (int row = 0; row < r.rowCount(); ++row) {
        QStringList cols;
        for (int c = 0; c < r.columnCount(); ++c)
            cols << (r.isNull(row, c) ? QStringLiteral("<null>") : r.text(row, c));
        out << cols.join(u'|');
    }
    return out;
}

void ImportsFixture::sessionExec(const QString& sql)
{
    core::dmYRK->pgConn->execRaw(sql);
}

QStringList ImportsFixture::said()
{
    QStringList out;
    // Emptied after reading, so each call reports only what was said since the previous one.
    for (const DialogCall& c : dialogs().calls())
        if (c.kind != QLatin1String("openFile"))
            out << c.kind + QStringLiteral(": ") + c.text;
    dialogs().clear();
    return out;
}

void ImportsFixture::addRates(const QString& moneda, const QDate& from, const QDate& to, double rate)
{
    // One row per day, both ends included: 1 to 3 March gives three. A day that already has a rate
    // keeps it.
    exec(QStringLiteral("insert into curs (data_curs, moneda, curs_bnr) select d::date, '%1', %2 from "
                        "generate_series(date '%3', date '%4', interval '1 day') d on conflict do nothing")
             .arg(moneda)
             .arg(rate)
             .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate)));
}

} // namespace yrk::test
