/*
 * Asks a SOAP service for two reports, one request each, and replaces a table named by the caller
 * with the rows of both answers. Both answers are fetched and parsed into memory before the first
 * drop, so a failed call or an unreadable number leaves the old table alone. The amounts have no
 * names once parsed: one constant list fixes their order for parsing, for the create statement and
 * for the insert. The table name cannot be a bound parameter, so it is checked, folded and quoted
 * before it is joined into SQL text.
 */
#include "services/treasury/stimafetch.h"

#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/result.h"
#include "platform/soap/envelope.h"
#include "platform/soap/soaperror.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>

namespace yrk::services::treasury {

namespace {

// Key of the service's row in web_service; without that row the fetch stops before any request.
const QString kServiceRowStima = QStringLiteral("StimaSoft R38R39");
// The provider's description declares no namespace of its own.
const QString kNamespaceStima = QStringLiteral("http://schemas.xmlsoap.org/wsdl/");

// Answer elements and the columns they fill, in the table's order.
struct Column {
    const char* element;
    const char* column;
};
// The position in this list ties everything together: readRows appends the amounts in this order
// and the insert binds them by the same index. The column names go into the SQL text and serve as
// parameter names too, so they must stay plain identifiers. Elements say "euro" where columns say
// "eur".
const Column kAmounts[] = {
    {"intrari_lei_pf", "intrari_lei_pf"}, {"intrari_usd_pf", "intrari_usd_pf"}, {"intrari_euro_pf", "intrari_eur_pf"},
    {"intrari_lei_pj", "intrari_lei_pj"}, {"intrari_usd_pj", "intrari_usd_pj"}, {"intrari_euro_pj", "intrari_eur_pj"},
    {"iesiri_lei_pf", "iesiri_lei_pf"},   {"iesiri_usd_pf", "iesiri_usd_pf"},   {"iesiri_euro_pf", "iesiri_eur_pf"},
    {"iesiri_lei_pj", "iesiri_lei_pj"},   {"iesiri_usd_pj", "iesiri_usd_pj"},   {"iesiri_euro_pj", "iesiri_eur_pj"},
};

// `amounts` holds one value per entry of kAmounts, in the same order.
struct Row {
    QString cont, contNume, sursa;
    QList<double> amounts;
};

// An absent element reads like an empty one. For the three text fields that is accepted; for an
// amount the empty text then fails the number check in readRows.
QString childText(const soap::XmlElement& row, const QString& name)
{
    const soap::XmlElement* e = row.child(name);
    return e ? e->text : QString();
}

// The rows of one answer: envelope, body, answer, result, the data-set part
// after the schema, the data set, one element per row.
QList<Row> readRows(const QByteArray& answer, const QString& operation)
{
    const soap::XmlElement response = soap::readResponseElement(answer, operation);
    const auto missing = [&](const QString& what) {
        return db::UserError(QStringLiteral("Raspunsul %1 nu are forma asteptata: lipseste %2.").arg(operation, what));
    };
    if (response.children.isEmpty())
        throw missing(operation + QStringLiteral("Result"));
    const soap::XmlElement& result = response.children.first();
    // The parts are taken by position, not by name: the first child is the schema, the second
    // holds the data.
    if (result.children.size() < 2)
        throw missing(QStringLiteral("partea de date de dupa schema"));
    const soap::XmlElement& part = result.children.at(1);
    QList<Row> rows;
    if (part.children.isEmpty())
        return rows; // a data set without rows is written as an empty part
    const soap::XmlElement& dataSet = part.children.first();
    // Counts from 1, so the error message names the row as a person would count it.
    int n = 0;
    for (const soap::XmlElement& r : dataSet.children) {
        ++n;
        Row row;
        row.cont = childText(r, QStringLiteral("cont")).trimmed();
        row.contNume = childText(r, QStringLiteral("cont_nume"));
        row.sursa = childText(r, QStringLiteral("sursa_nume")).trimmed();
        for (const Column& c : kAmounts) {
            const QString t = childText(r, QString::fromLatin1(c.element)).trimmed();
            // The C locale makes the point the decimal sign whatever the machine's settings are:
            // "1234.5" reads as 1234.5 everywhere.
            bool ok = false;
            const double v = QLocale::c().toDouble(t, &ok);
            // One bad amount refuses the whole answer instead of storing a zero that would look
            // like a real figure.
            if (!ok) {
                throw db::UserError(QStringLiteral("Raspunsul %1, randul %2 (cont \"%3\"): valoarea %4 \"%5\" nu este "
                                                   "un numar.")
                                        .arg(operation)
                                        .arg(n)
                                        .arg(row.cont, QString::fromLatin1(c.element), t));
            }
            row.amounts.append(v);
        }
        rows.append(row);
    }
    return rows;
}

// The caller's name as the database reads it unquoted: an optional schema
// and a table, each a plain identifier folded to lower case, then quoted
// part by part ("TmpStima" is tmp_stima's sibling tmpstima, and
// "public.tmp_stima" the table tmp_stima of schema public).
QString tableName(const db::Connection& conn, const QString& name)
{
    // Blanks around the name are allowed but stay outside the captures. Anything else, such as a
    // quote, an inner blank or a second dot, fails the match.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*([A-Za-z_][A-Za-z0-9_$]*)(?:\.([A-Za-z_][A-Za-z0-9_$]*))?\s*$)"));
    const QRegularExpressionMatch m = pattern.match(name);
    if (!m.hasMatch()) {
        throw db::UserError(
            QStringLiteral("Numele tabelei pentru rapoartele R38 si R39 (\"%1\") nu este un nume de tabela valid.")
                .arg(name));
    }
    // Group 1 is the schema when a dot follows, otherwise the table itself. The parts are quoted
    // separately so that the dot still separates them.
    QString quoted = conn.quoteIdentifier(m.captured(1).toLower());
    if (m.hasCaptured(2))
        quoted += u'.' + conn.quoteIdentifier(m.captured(2).toLower());
    return quoted;
}

} // namespace

// The connection is kept by reference and must outlive this object.
StimaFetch::StimaFetch(db::Connection& conn, std::shared_ptr<soap::SoapTransport> transport)
    : m_conn(conn), m_transport(std::move(transport))
{
}

soap::SoapTransport& StimaFetch::transport() const
{
    // Without a transport of its own, the object uses the shared one.
    return m_transport ? *m_transport : soap::transport();
}

QString StimaFetch::dataEndText(const QDate& date)
{
    // The offset is the one in force on that very date, so a zone with summer time gives different
    // texts in January and July.
    const QDateTime local(date, QTime(0, 0), QTimeZone::systemTimeZone());
    const int offset = local.offsetFromUtc();
    QString zone = QStringLiteral("Z");
    if (offset != 0) {
        // The sign is written separately, so the division works on a positive number: -12600
        // seconds are 210 minutes, hence "-03:30".
        const int minutes = std::abs(offset) / 60;
        zone = QStringLiteral("%1%2:%3")
                   .arg(offset < 0 ? QStringLiteral("-") : QStringLiteral("+"))
                   .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                   .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    }
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00.000") + zone;
}

void StimaFetch::StimaGetR38R39(const QDate& pDataEnd, const QString& pNumeTabelaTemp)
{
    const db::Result service = m_conn.exec(QStringLiteral("select * from web_service where web_service = :web_service"),
                                           {{QStringLiteral("web_service"), kServiceRowStima}});
    if (service.rowCount() == 0) {
        throw db::UserError(QStringLiteral("In tabela web_service nu este configurat serviciul \"StimaSoft R38R39\"."));
    }
    if (pNumeTabelaTemp.trimmed().isEmpty())
        throw db::UserError(QStringLiteral("Numele tabelei pentru rapoartele R38 si R39 lipseste."));
    // Checked before any call, so that a wrong name costs no ten-minute wait.
    tableName(m_conn, pNumeTabelaTemp);
    const QUrl address(service.value(0, QStringLiteral("wsdl_address")).toString());

    // Collects both reports, R38 first. An exception in either round leaves before the table is
    // touched.
    QList<Row> rows;
    for (const QString& operation : {QStringLiteral("Get_R38"), QStringLiteral("Get_R39")}) {
        soap::EnvelopeWriter w(kNamespaceStima, operation, soap::EnvelopeStyle{soap::SoapVersion::Soap12, false, true});
        w.textElement(QStringLiteral("dataEnd"), dataEndText(pDataEnd));
        const QByteArray answer =
            transport().post(address, kNamespaceStima + operation, w.finish(), timeoutMs, soap::SoapVersion::Soap12);
        rows += readRows(answer, operation);
    }

    const QString table = tableName(m_conn, pNumeTabelaTemp);
    // Drop, create and all inserts belong to one transaction, so no reader is left with a
    // half-filled table.
    db::Transaction tx(m_conn);
    m_conn.exec(QStringLiteral("drop table if exists ") + table);
    QString create = QStringLiteral("create table ") + table
                     + QStringLiteral(" (stima_cont character varying(20), stima_cont_nume character varying(500), "
                                      "stima_sursa character varying(100)");
    QString columns = QStringLiteral("stima_cont, stima_cont_nume, stima_sursa");
    QString values = QStringLiteral(":cont, :cont_nume, :sursa");
    // Builds the column definitions, the column list and the placeholders in one pass, so the
    // three cannot drift apart; data_end is added last to each.
    for (const Column& c : kAmounts) {
        create += QStringLiteral(", %1 double precision").arg(QString::fromLatin1(c.column));
        columns += QStringLiteral(", ") + QString::fromLatin1(c.column);
        values += QStringLiteral(", :") + QString::fromLatin1(c.column);
    }
    create += QStringLiteral(", data_end date)");
    m_conn.exec(create);
    const QString insert =
        QStringLiteral("insert into %1 (%2, data_end) values (%3, :data_end)").arg(table, columns, values);
    for (const Row& r : rows) {
        db::Params p{{QStringLiteral("cont"), r.cont},
                     {QStringLiteral("cont_nume"), r.contNume},
                     {QStringLiteral("sursa"), r.sursa},
                     {QStringLiteral("data_end"), pDataEnd}};
        // Relies on readRows having appended an amount for every entry of kAmounts.
        for (int i = 0; i < int(std::size(kAmounts)); ++i)
            p.set(QString::fromLatin1(kAmounts[i].column), r.amounts.at(i), db::ParamType::Float8);
        m_conn.exec(insert, p);
    }
    // Reached with no rows as well: the table then exists, but empty.
    tx.commit();
}

} // namespace yrk::services::treasury
