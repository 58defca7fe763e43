/*
 * Sets up the group of databases that the tests run against and takes it down again. startGroup
 * starts the program on its own company database, then creates the copies for the second company
 * and the management, and last rewrites the management rows and repoints the program's management
 * connection. That order matters, because the rows need the names and host of databases that
 * already exist. The static helpers send raw SQL to whichever database they are given, and valueIn
 * reads through rowsIn.
 */
#include "holdingfixture.h"

#include "core/dmyrk.h"
#include "platform/db/connection.h"

namespace yrk::test {

namespace {

// A variable that is set but empty counts as unset and gives the fallback.
QString envOr(const char* name, const char* fallback)
{
    const QByteArray v = qgetenv(name);
    return v.isEmpty() ? QString::fromLatin1(fallback) : QString::fromLocal8Bit(v);
}

} // namespace

void HoldingFixture::startGroup()
{
    registerAllForms();
    start();
    m_company2 = std::make_unique<TestDatabase>(envOr("YRK_TEST_TEMPLATE2", "yrk2_tpl"));
    // the other company's books closed as the demo closes them: its
    // documents are listed from its accounting lock date on
    m_company2->execRaw(QString::fromLatin1(kBlocareDemo));
    m_mgm = std::make_unique<TestDatabase>(envOr("YRK_TEST_TEMPLATE_MGM", "yrk_mgm_tpl"));
    m_mgm->exec(QStringLiteral(R"(
update schema_name
   set schema_name = case schema_name when 'yrk1' then :db1 else :db2 end, ip_adr_interna = :host
)"),
                db::Params()
                    .set(QStringLiteral("db1"), db().name())
                    .set(QStringLiteral("db2"), m_company2->name())
                    .set(QStringLiteral("host"), db().params().host));
    // This is the program's own connection object, so its session is closed before it gets the
    // parameters of the test's copy.
    db::Connection& mgmConn = *core::dmYRK->pgConnMgm;
    mgmConn.close();
    mgmConn.setParams(m_mgm->params());
}

void HoldingFixture::stopGroup()
{
    // The program stops first, while the databases its connections point at still exist.
    stop();
    m_company2.reset();
    m_mgm.reset();
}

void HoldingFixture::execIn(TestDatabase& db, const QString& sql)
{
    db.execRaw(sql);
}

QStringList HoldingFixture::rowsIn(TestDatabase& db, const QString& sql)
{
    const db::Result r = db.execRaw(sql);
    QStringList out;
    for (int row = 0; row < r.rowCount(); ++row) {
        QStringList cols;
        for (int c = 0; c < r.columnCount(); ++c)
            cols << (r.isNull(row, c) ? QStringLiteral("<null>") : r.text(row, c));
        out << cols.join(u'|');
    }
    return out;
}

// Gives the first row's text up to its first '|', so a value containing '|' is cut there. No rows
// give a null string, a null value gives "<null>".
QString HoldingFixture::valueIn(TestDatabase& db, const QString& sql)
{
    const QStringList r = rowsIn(db, sql);
    return r.isEmpty() ? QString() : r.first().section(u'|', 0, 0);
}

void HoldingFixture::addInvoice(const QString& nr, int positions)
{
    const db::Params key = db::Params().set(QStringLiteral("nr"), nr);
    db().exec(QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, jurnal, conts_doc, conta_doc)
values (date '2024-03-15', 'FactFI', :nr, 'VORANO LOGISTIC SRL', 'Lei', 1, 'JC', '401', '401')
)"),
              key);
    // With n = 0 generate_series yields no rows, so the invoice stays without positions.
    db().exec(QStringLiteral(R"(
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva)
select date '2024-03-15', 'FactFI', :nr, g, 'Apa minerala Montebrun 0.5L', 'BUC', 1, 1.6, 9
  from generate_series(1, :n) g
)"),
              db::Params(key).set(QStringLiteral("n"), positions, db::ParamType::Int4));
}

} // namespace yrk::test
