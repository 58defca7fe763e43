/*
 * Sends one treasury document, a receipt or a payment, to a remote SOAP service together with the
 * invoices it settles, or cancels it there when it settles none. docFinUpdInsTina decides whether
 * the document is sent at all and in which direction, leaves the document's key and the sign in
 * members, and hands over to send through fncIncasare or fncPlati. Those members must therefore be
 * set before send runs, since it reads the document again by that key. A document that settles
 * both positive and negative invoices goes out as two messages. An empty return text means
 * accepted or nothing to send; any other text is the error for the caller.
 */
#include "services/treasury/tinaexport.h"

#include "platform/db/connection.h"
#include "platform/db/result.h"
#include "platform/soap/envelope.h"
#include "platform/soap/soaperror.h"

#include <QUrl>
#include <cmath>

namespace yrk::services::treasury {

namespace {

// Key of the service's row in web_service. Deleting that row turns the export off without an
// error.
const QString kServiceRow = QStringLiteral("TinaImportDocFin");
const QString kNamespace = QStringLiteral("urn:YrkTinaImport");
const QString kAcceptedTypes =
    QStringLiteral("Ch_INC OP_INC CardINC BO_INC CEC_INC Ch_PL OP_PL CardPL BO_PL CEC_PL PVComp DI_Casa DP_Casa");
// A sum of money at the cent, as the rows hold it.
double centi(double amount)
{
    // Halves round away from zero, so a negative total rounds as the mirror image of a positive
    // one: 10.006 gives 10.01 and -10.006 gives -10.01.
    return std::round(amount * 100.0) / 100.0;
}

// The date TINA reads as "no date".
const QString kZeroDate = QStringLiteral("1899-12-30");

// Run twice per export: first as the on/off check, then in send for the address and the account.
const QString kSqlWebService = QStringLiteral(R"(select * from web_service where web_service = :web_service)");

// The partner is left-joined, so a document whose partner has no row is still found and counts as
// an individual, as does a partner whose flag is null. An individual fills last_name and pnc, a
// legal person company, address, zip_code, fiscal_code and reg_no; the other side's columns stay
// null. reg_no joins three parts with slashes and becomes null when all are missing, because only
// "//" is left. The aliases are the names send reads by, so renaming one here means renaming it
// there.
const QString kSqlDoc = QStringLiteral(R"(
select d.tip_doc as doc_type,
       to_number(d.nr_doc, '9999999999999999999')::bigint as doc_number,
       null::text as doc_series,
       d.data_doc as doc_date,
       d.moneda as currency,
       d.val_mon as value,
       d.cont_banca_eu as bank_account_doc_info,
       d.reprezentind as explanation,
       null::text as comments,
       case when coalesce(p.da_nu_persoana_juridica, false) then 'legalEntity' else 'individual' end as client_type,
       null::text as first_name,
       case when not coalesce(p.da_nu_persoana_juridica, false) then replace(d.partener, '&', '-') end as last_name,
       case when not coalesce(p.da_nu_persoana_juridica, false) then p.cod_cci end as pnc,
       null::text as alias,
       case when p.da_nu_persoana_juridica then replace(d.partener, '&', '-') end as company,
       case when p.da_nu_persoana_juridica then p.adresa end as address,
       case when p.da_nu_persoana_juridica then p.cod_postal_adresa end as zip_code,
       case when p.da_nu_persoana_juridica then p.cod_cci end as fiscal_code,
       case when p.da_nu_persoana_juridica then
            nullif(coalesce(p.reg_comert_jud, '') || '/' || coalesce(p.reg_comert_nr, '') || '/'
                   || coalesce(p.reg_comert_data::text, ''), '//') end as reg_no,
       d.cont_banca as bank_account_client_info,
       d.doc_id_ext as tina_id,
       d.operator
  from doc d
  left join partener p on p.partener = d.partener
 where d.data_doc = :data_doc and d.tip_doc = :tip_doc and d.nr_doc = :nr_doc)");

// The TINA invoices the document settles: its own links, then the
// compensations it makes. `:tina_side` chooses, for the links, whether the
// invoices came from TINA (dsDocFin) or not (dsDocFin1).
const QString kSqlDocFin = QStringLiteral(R"(
select * from (
select f.nr_doc_com, f.data_doc_com, c.data_scadenta, f.val_com as val_mon, c.moneda, f.tip_doc_com,
       c.doc_id_ext, 1 as parte, f.id_doc_fin as ordine
  from doc_fin f
  join doc c on c.data_doc = f.data_doc_com and c.tip_doc = f.tip_doc_com and c.nr_doc = f.nr_doc_com
  join doc d on d.data_doc = f.data_doc_fin and d.tip_doc = f.tip_doc_fin and d.nr_doc = f.nr_doc_fin
 where f.data_doc_fin = :data_doc and f.tip_doc_fin = :tip_doc and f.nr_doc_fin = :nr_doc
   and (coalesce(c.operator, '') = 'Tina') = :tina_side
   and coalesce(d.operator, '') <> 'Tina'
union all
select v.nr_doc_com, v.data_doc_com, c.data_scadenta, v.val_com, c.moneda, v.tip_doc_com,
       c.doc_id_ext, 2, v.id_doc_comp * 2 + v.latura
  from view_doc_comp_as_doc_fin v
  join doc c on c.data_doc = v.data_doc_com and c.tip_doc = v.tip_doc_com and c.nr_doc = v.nr_doc_com
 where v.data_doc_fin = :data_doc and v.tip_doc_fin = :tip_doc and v.nr_doc_fin = :nr_doc
   and c.operator = 'Tina'
) s order by parte, ordine)");

// Adds a row per message sent and does not update earlier ones. The error is cut to 255
// characters; an accepted message gets an empty one.
const QString kSqlOutcome = QStringLiteral(R"(
insert into doc_web_service (data_doc, tip_doc, nr_doc, web_service, metoda, web_service_err)
values (:data_doc, :tip_doc, :nr_doc, 'Tina', :metoda, left(:err, 255)))");

const QString kSqlLog =
    QStringLiteral(R"(select o_genereaza_log_tina(:pdata_doc, :ptip_doc, :pnr_doc, :ptip_cerere, :pcerere))");

QString dateText(const QVariant& v)
{
    // A null or unreadable date becomes kZeroDate, so the date elements of the request are never
    // empty.
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : kZeroDate;
}

QString text(const db::Result& r, const QString& column)
{
    // Reads the first row, so callers check rowCount first. A null column comes back as empty
    // text.
    return r.value(0, column).toString();
}

// A request or an answer as the log keeps it: its lines, each ended by
// CR LF.
QString logText(const QByteArray& bytes)
{
    QString out;
    // A closing line feed leaves an empty last piece, which is dropped: "a\nb\n" logs as two
    // lines, not three. Empty input gives an empty log text.
    QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString line : lines) {
        // Input that already ends its lines with CR LF would otherwise be logged with a doubled
        // CR.
        if (line.endsWith(u'\r'))
            line.chop(1);
        out += line + QStringLiteral("\r\n");
    }
    return out;
}

// One settled invoice, ready for the request: dates and currency are already converted and `value`
// already carries the sign of the direction.
struct Invoice {
    QString tinaId, number, date, dueDate, currency;
    double value = 0;
};

// One request to the service. An empty invoice list makes it a cancellation, and `suffix` keeps
// the second half of a split document apart from the first.
struct Message {
    QList<Invoice> invoices;
    double value = 0;
    QString suffix; // "" or "0"
};

} // namespace

// The connection is held by reference and must outlive the export; the transport may be empty.
TinaExport::TinaExport(db::Connection& conn, std::shared_ptr<soap::SoapTransport> transport)
    : m_conn(conn), m_transport(std::move(transport))
{
}

soap::SoapTransport& TinaExport::transport() const
{
    // The shared transport steps in when none was given.
    return m_transport ? *m_transport : soap::transport();
}

QString TinaExport::docType(bool collection, const QString& tipDoc, bool negativ)
{
    // Each direction has its own map from the document type to the service's word. A type absent
    // from the chosen map gives an empty text.
    static const QHash<QString, QString> incasare = {
        {QStringLiteral("Ch_INC"), QStringLiteral("receipt")},
        {QStringLiteral("OP_INC"), QStringLiteral("paymentOrder")},
        {QStringLiteral("CardINC"), QStringLiteral("creditCard")},
        {QStringLiteral("BO_INC"), QStringLiteral("promissoryNote")},
        {QStringLiteral("CEC_INC"), QStringLiteral("cheque")},
        {QStringLiteral("PVComp"), QStringLiteral("tradeExchange")},
    };
    static const QHash<QString, QString> plata = {
        {QStringLiteral("Ch_PL"), QStringLiteral("receipt")},
        {QStringLiteral("OP_PL"), QStringLiteral("paymentOrder")},
        {QStringLiteral("CardPL"), QStringLiteral("creditCard")},
        {QStringLiteral("BO_PL"), QStringLiteral("promissoryNote")},
        {QStringLiteral("CEC_PL"), QStringLiteral("cheque")},
    };
    // A payment order sent the other way round keeps its kind.
    if (collection && tipDoc == QLatin1String("OP_PL") && negativ)
        return QStringLiteral("paymentOrder");
    // Needed because OP_INC has no entry in the payments map, just as OP_PL has none in the
    // collections map.
    if (!collection && tipDoc == QLatin1String("OP_INC") && negativ)
        return QStringLiteral("paymentOrder");
    return (collection ? incasare : plata).value(tipDoc);
}

QString TinaExport::documentId(const QDate& date, const QString& tipDoc, const QString& nrDoc)
{
    // The day is written without a leading zero while the month keeps its own: the 5th of March
    // with OP_INC and 123 ends in "-03-5OP_INC123". A cancellation finds the document by this id,
    // so changing the format would cut the link to documents already sent.
    return date.toString(QStringLiteral("yyyy-MM-")) + QString::number(date.day()) + tipDoc + nrDoc;
}

QString TinaExport::currencyCode(const QString& moneda)
{
    // The match is exact: "Lei" becomes RON, anything else is merely put in capitals, so "Eur"
    // gives "EUR".
    return moneda == QLatin1String("Lei") ? QStringLiteral("RON") : moneda.toUpper();
}

QString TinaExport::entityEscape(const QString& text)
{
    QString s = text;
    // The ampersand must go first. Replaced later, it would also hit the ampersands of the other
    // entities and turn "&lt;" into "&amp;lt;".
    s.replace(u'&', QStringLiteral("&amp;"));
    s.replace(u'"', QStringLiteral("&quot;"));
    s.replace(u'\'', QStringLiteral("&apos;"));
    s.replace(u'<', QStringLiteral("&lt;"));
    s.replace(u'>', QStringLiteral("&gt;"));
    return s;
}

// Filters first, then picks the direction. The silent exits return empty text, just as success
// does, so the caller cannot tell "not concerned" from "accepted"; a missing document or a type
// outside the accepted list returns a message.
QString TinaExport::docFinUpdInsTina(const QDate& data_doc, const QString& tip_doc, const QString& nr_doc)
{
    if (m_conn.exec(kSqlWebService, {{QStringLiteral("web_service"), kServiceRow}}).rowCount() == 0)
        return {};
    // send and its two wrappers take no key; they read it from these members.
    lclDataDoc = data_doc;
    lclTipDoc = tip_doc;
    lclNrDoc = nr_doc;
    const QString key = QStringLiteral("data_doc=%1 tip_doc=%2 nr_doc=%3")
                            .arg(data_doc.toString(QStringLiteral("dd.MM.yyyy")), tip_doc, nr_doc);
    const db::Params params{{QStringLiteral("data_doc"), data_doc},
                            {QStringLiteral("tip_doc"), tip_doc},
                            {QStringLiteral("nr_doc"), nr_doc}};
    const db::Result doc = m_conn.exec(kSqlDoc, params);
    if (doc.rowCount() == 0)
        return QStringLiteral("Web_Service err(YRK): ") + key + QStringLiteral(" inexistent in doc");
    // A document that came from the service is not sent back to it.
    if (text(doc, QStringLiteral("operator")) == QLatin1String("Tina"))
        return {};

    // The same query runs twice, differing in which of the document's own links it takes: those to
    // invoices with operator Tina, or the others.
    db::Params tina = params;
    tina.set(QStringLiteral("tina_side"), true);
    db::Params other = params;
    other.set(QStringLiteral("tina_side"), false);
    const db::Result docFin = m_conn.exec(kSqlDocFin, tina);
    const db::Result docFin1 = m_conn.exec(kSqlDocFin, other);
    // A document that settles only foreign invoices does not concern the service. One with no
    // links at all passes, because it may have been sent earlier and must now be cancelled.
    if (docFin.rowCount() == 0 && docFin1.rowCount() > 0)
        return {};
    if (!kAcceptedTypes.contains(tip_doc)) {
        return QStringLiteral("Web_Service err(YRK): ") + key
               + QStringLiteral(" nu se poate face conversia la tipul de document din serviciul WEB");
    }

    // The first row decides for the whole document. The query puts the document's own links before
    // the compensations, so a link wins when both exist.
    const QString tipDocCom =
        docFin.rowCount() > 0 ? docFin.value(0, QStringLiteral("tip_doc_com")).toString() : QString();
    // "PVC" is there for PVComp, whose name has no INC but which is handled as a collection.
    const bool incoming = tip_doc.contains(QLatin1String("INC")) || tip_doc.contains(QLatin1String("PVC"));
    const bool outgoing = !incoming && tip_doc.contains(QLatin1String("PL"));
    // DI_Casa and DP_Casa are in the accepted list but match neither direction, so they end here
    // without an error.
    if (!incoming && !outgoing)
        return {};
    // A document that settles nothing any more is cancelled as what it is;
    // otherwise the kind of the invoices it settles decides.
    if (docFin.rowCount() == 0) {
        // send finds no invoices either and therefore builds cancellations; the sign has to be set
        // all the same, as the member could still hold the value of an earlier document.
        sw_semn = QStringLiteral("pozitiv");
        return incoming ? fncIncasare() : fncPlati();
    }
    if (incoming) {
        // An incoming document on customer invoices is an ordinary collection. On other invoices
        // it is money coming back, sent as a payment with the sign turned: 100 received goes out
        // as a payment of -100.
        const bool customerInvoice = tipDocCom == QLatin1String("FactCI");
        sw_semn = customerInvoice ? QStringLiteral("pozitiv") : QStringLiteral("negativ");
        return customerInvoice ? fncIncasare() : fncPlati();
    }
    // The mirror case: a payment on supplier invoices stays a payment, on others it becomes a
    // negative collection.
    const bool supplierInvoice = tipDocCom == QLatin1String("FactFI");
    sw_semn = supplierInvoice ? QStringLiteral("pozitiv") : QStringLiteral("negativ");
    return supplierInvoice ? fncPlati() : fncIncasare();
}

QString TinaExport::fncIncasare()
{
    return send(true);
}

QString TinaExport::fncPlati()
{
    return send(false);
}

// Reads the document and its invoices afresh, sorts them into one or two messages, then builds,
// posts and records each in turn. `collection` chooses the operation and element names, while the
// sign comes from sw_semn; the two are independent, which is how a refund can travel in the
// opposite direction.
QString TinaExport::send(bool collection)
{
    const db::Result service = m_conn.exec(kSqlWebService, {{QStringLiteral("web_service"), kServiceRow}});
    if (service.rowCount() == 0)
        return {};
    const QString address = text(service, QStringLiteral("wsdl_address"));
    const QString user = text(service, QStringLiteral("user_name"));
    const QString password = text(service, QStringLiteral("passw"));

    const db::Params params{{QStringLiteral("data_doc"), lclDataDoc},
                            {QStringLiteral("tip_doc"), lclTipDoc},
                            {QStringLiteral("nr_doc"), lclNrDoc}};
    const db::Result doc = m_conn.exec(kSqlDoc, params);
    if (doc.rowCount() == 0) {
        return QStringLiteral("Web_Service err(YRK): data_doc=%1 tip_doc=%2 nr_doc=%3 inexistent in doc")
            .arg(lclDataDoc.toString(QStringLiteral("dd.MM.yyyy")), lclTipDoc, lclNrDoc);
    }
    // Only the Tina side is asked for, so links to other invoices never reach the request;
    // compensations come along in either case.
    db::Params tina = params;
    tina.set(QStringLiteral("tina_side"), true);
    const db::Result docFin = m_conn.exec(kSqlDocFin, tina);

    const bool negativ = sw_semn == QLatin1String("negativ");
    // Applied to the invoice values and to the message totals alike, so that both keep the same
    // direction.
    const double sign = negativ ? -1.0 : 1.0;
    QList<Invoice> positive, negative, all;
    double valPozitiv = 0, valNegativ = 0;
    for (int r = 0; r < docFin.rowCount(); ++r) {
        Invoice inv;
        inv.tinaId = docFin.value(r, QStringLiteral("doc_id_ext")).toString();
        inv.number = docFin.value(r, QStringLiteral("nr_doc_com")).toString();
        inv.date = dateText(docFin.value(r, QStringLiteral("data_doc_com")));
        inv.dueDate = dateText(docFin.value(r, QStringLiteral("data_scadenta")));
        inv.currency = currencyCode(docFin.value(r, QStringLiteral("moneda")).toString());
        // The halves are split by the amount as stored, before the sign is turned. With "negativ"
        // an invoice of 100 still belongs to the positive half, though it is sent as -100. Zero
        // counts as positive.
        const double amount = docFin.value(r, QStringLiteral("val_mon")).toDouble();
        inv.value = amount * sign;
        all.append(inv);
        // the halves' totals are sums of money: kept at the cent, not at a binary tail
        if (amount >= 0) {
            positive.append(inv);
            valPozitiv = centi(valPozitiv + amount);
        } else {
            negative.append(inv);
            valNegativ = centi(valNegativ + amount);
        }
    }
    QList<Message> messages;
    // True when exactly one half has invoices: one message then carries them all, with the
    // document's own value rather than the sum of the invoices. Otherwise there are two messages.
    // Invoices of 100, 50.25 and -30 give 150.25 under the plain id and -30 under the id with "0"
    // added. With no invoices both halves are empty, and both ids are cancelled, since the
    // document may have been sent split before.
    if (positive.isEmpty() != negative.isEmpty())
        messages.append(Message{all, doc.value(0, QStringLiteral("value")).toDouble() * sign, QString()});
    else
        messages = {Message{positive, valPozitiv * sign, QString()},
                    Message{negative, valNegativ * sign, QStringLiteral("0")}};

    // These values are the same for both halves; only the id, the number, the total and the
    // invoices differ.
    const QString docTypeText = docType(collection, lclTipDoc, negativ);
    const QString baseId = documentId(lclDataDoc, lclTipDoc, lclNrDoc);
    const QVariant number = doc.value(0, QStringLiteral("doc_number"));
    const QString currency = currencyCode(text(doc, QStringLiteral("currency")));
    const QString docDate = dateText(doc.value(0, QStringLiteral("doc_date")));

    // The order matters: the plain id goes first, and the loop is left as soon as a message is not
    // accepted.
    for (const Message& m : messages) {
        // Decided per message by its own list, not by the document.
        const bool cancel = m.invoices.isEmpty();
        const QString operation =
            collection ? (cancel ? QStringLiteral("docIncasareCancel") : QStringLiteral("docIncasareInsert"))
                       : (cancel ? QStringLiteral("docPlataCancel") : QStringLiteral("docPlataInsert"));
        // The log keeps the request as sent, save the account's password.
        const auto build = [&](bool masked) {
            soap::EnvelopeWriter w(kNamespace, operation, soap::EnvelopeStyle{soap::SoapVersion::Soap11, true, false});
            w.beginStruct(QStringLiteral("auth"), QStringLiteral("auth"));
            w.typedElement(QStringLiteral("username"), QStringLiteral("string"), user);
            w.typedElement(QStringLiteral("password"), QStringLiteral("string"),
                           masked ? QStringLiteral("***") : password);
            // Each beginStruct or beginArray needs its own endElement; one too few would nest the
            // following parts inside this one.
            w.endElement();
            const QString id = baseId + m.suffix;
            // A cancellation carries nothing but the login and the id.
            if (cancel) {
                w.typedElement(QStringLiteral("documentId"), QStringLiteral("string"), id);
            } else {
                w.beginStruct(collection ? QStringLiteral("incDocInfo") : QStringLiteral("plDocInfo"),
                              collection ? QStringLiteral("incDocInfo") : QStringLiteral("plDocInfo"));
                w.typedElement(QStringLiteral("documentId"), QStringLiteral("string"), id);
                w.typedElement(QStringLiteral("docType"), QStringLiteral("string"), docTypeText);
                QString numberText;
                if (!number.isNull()) {
                    // The second half needs a number of its own. A collection's number is a long,
                    // so it is multiplied by ten; a payment's is text, so "0" is appended. Number
                    // 123 becomes 1230 either way.
                    numberText = collection && !m.suffix.isEmpty() ? QString::number(number.toLongLong() * 10)
                                                                   : number.toString() + m.suffix;
                }
                // A missing number is sent as 0 for a collection, because a long cannot be empty,
                // and as empty text for a payment.
                w.typedElement(QStringLiteral("docNumber"),
                               collection ? QStringLiteral("long") : QStringLiteral("string"),
                               collection && numberText.isEmpty() ? QStringLiteral("0") : numberText);
                if (collection)
                    w.typedElement(QStringLiteral("docSeries"), QStringLiteral("string"), QString());
                w.typedElement(QStringLiteral("docDate"), QStringLiteral("date"), docDate);
                w.typedElement(QStringLiteral("currency"), QStringLiteral("string"), currency);
                w.typedElement(QStringLiteral("value"), QStringLiteral("double"),
                               soap::EnvelopeWriter::doubleText(m.value));
                w.typedElement(QStringLiteral("bankAccount"), QStringLiteral("string"),
                               text(doc, QStringLiteral("bank_account_doc_info")));
                w.typedElement(QStringLiteral("explanations"), QStringLiteral("string"),
                               text(doc, QStringLiteral("explanation")));
                w.typedElement(QStringLiteral("comments"), QStringLiteral("string"), QString());
                w.endElement();

                // Copies one column of the document's row into a string element; a null column is
                // sent as an empty element.
                const auto field = [&](const QString& name, const QString& column) {
                    w.typedElement(name, QStringLiteral("string"), text(doc, column));
                };
                w.beginStruct(collection ? QStringLiteral("clientInfo") : QStringLiteral("supplierInfo"),
                              collection ? QStringLiteral("clientInfo") : QStringLiteral("supplierInfo"));
                // The client's kind and personal data belong to the collection's structure; the
                // supplier's structure starts at alias.
                if (collection) {
                    field(QStringLiteral("clientType"), QStringLiteral("client_type"));
                    field(QStringLiteral("firstName"), QStringLiteral("first_name"));
                    field(QStringLiteral("lastName"), QStringLiteral("last_name"));
                    field(QStringLiteral("PNC"), QStringLiteral("pnc"));
                }
                field(QStringLiteral("alias"), QStringLiteral("alias"));
                w.typedElement(QStringLiteral("company"), QStringLiteral("string"),
                               entityEscape(text(doc, QStringLiteral("company"))));
                w.typedElement(QStringLiteral("prefix"), QStringLiteral("string"), QString());
                w.typedElement(QStringLiteral("suffix"), QStringLiteral("string"), QString());
                field(QStringLiteral("address"), QStringLiteral("address"));
                field(QStringLiteral("zipCode"), QStringLiteral("zip_code"));
                field(QStringLiteral("fiscalCode"), QStringLiteral("fiscal_code"));
                field(QStringLiteral("regNo"), QStringLiteral("reg_no"));
                field(QStringLiteral("bankAccount"), QStringLiteral("bank_account_client_info"));
                w.endElement();

                const QString item = collection ? QStringLiteral("clInvoice") : QStringLiteral("fnInvoice");
                // The declared length must equal the number of items the loop below writes.
                w.beginArray(collection ? QStringLiteral("clInvoices") : QStringLiteral("fnInvoices"), item,
                             int(m.invoices.size()));
                for (const Invoice& inv : m.invoices) {
                    w.beginStruct(QStringLiteral("item"), item);
                    // An invoice without an external id sends 0, again because the element is
                    // declared as a long.
                    w.typedElement(QStringLiteral("tinaId"), QStringLiteral("long"),
                                   inv.tinaId.isEmpty() ? QStringLiteral("0") : inv.tinaId);
                    w.typedElement(QStringLiteral("number"), QStringLiteral("string"), inv.number);
                    w.typedElement(QStringLiteral("date"), QStringLiteral("date"), inv.date);
                    w.typedElement(QStringLiteral("dueDate"), QStringLiteral("date"), inv.dueDate);
                    w.typedElement(QStringLiteral("totalValue"), QStringLiteral("double"),
                                   soap::EnvelopeWriter::doubleText(inv.value));
                    w.typedElement(QStringLiteral("currency"), QStringLiteral("string"), inv.currency);
                    w.endElement();
                }
                w.endElement();
            }
            return w.finish();
        };
        // Holds the real password and goes to the transport alone; the log gets a second build of
        // the same message with the password masked.
        const QByteArray request = build(false);

        const auto log = [&](const QString& kind, const QByteArray& bytes) {
            m_conn.exec(kSqlLog, {{QStringLiteral("pdata_doc"), lclDataDoc},
                                  {QStringLiteral("ptip_doc"), lclTipDoc},
                                  {QStringLiteral("pnr_doc"), lclNrDoc},
                                  {QStringLiteral("ptip_cerere"), kind},
                                  {QStringLiteral("pcerere"), logText(bytes)}});
        };
        // The service's address decides whether requests are logged. The entry is written before
        // the call, so it does not depend on an answer arriving.
        if (address.contains(QLatin1String("tina/plugins")))
            log(QStringLiteral("C"), build(true));

        QString errorCode;
        QString message;
        try {
            // The SOAP action is the namespace, a "#" and the operation name.
            const QByteArray answer =
                transport().post(QUrl(address), QStringLiteral("urn:YrkTinaImport#") + operation, request, timeoutMs);
            // Logged before parsing, so an answer that cannot be read is still kept for
            // inspection.
            if (address.contains(QLatin1String("/tina/")))
                log(QStringLiteral("R"), answer);
            const soap::XmlElement response = soap::readResponseElement(answer, operation);
            // The result is the first child, whatever its name. The pointers below lead into
            // `response`, so the texts are copied out before the block ends.
            const soap::XmlElement* result = response.children.isEmpty() ? nullptr : &response.children.first();
            const soap::XmlElement* code = result ? result->child(QStringLiteral("errorCode")) : nullptr;
            // An answer without a code must not pass for success, so it is raised as an error.
            if (!code) {
                throw soap::MalformedMessage(
                    QStringLiteral("Raspunsul serviciului TINA la %1 nu contine codul de eroare.").arg(operation));
            }
            errorCode = code->text.trimmed();
            // From here to the end of the block this local hides the helper function text().
            const soap::XmlElement* text = result->child(QStringLiteral("message"));
            message = text ? text->text : QString();
        } catch (const soap::SoapError& e) {
            // A failed exchange takes the same path as a refusal: it gets a code other than "0",
            // is recorded and ends the export.
            errorCode = QStringLiteral("99");
            message = e.message();
        }
        // The comparison is with the exact text "0", which is why the code was trimmed above.
        const bool accepted = errorCode == QLatin1String("0");
        // Any message that comes with an accepted answer is dropped, so that an empty error in
        // doc_web_service stands for success.
        const QString error = accepted ? QString() : message;
        // Written before the check below, so a refused message leaves its row too. A split
        // document gets one row per half.
        m_conn.exec(kSqlOutcome, {{QStringLiteral("data_doc"), lclDataDoc},
                                  {QStringLiteral("tip_doc"), lclTipDoc},
                                  {QStringLiteral("nr_doc"), lclNrDoc},
                                  {QStringLiteral("metoda"), operation},
                                  {QStringLiteral("err"), error}});
        // A refused first message stops the export: TINA is not told the
        // second half of a document whose first half it does not hold.
        if (!accepted)
            return error.isEmpty() ? QStringLiteral("Eroare %1 de la serviciul TINA.").arg(errorCode) : error;
    }
    // Every message was accepted. Because empty text means success, a refusal without a message of
    // its own was returned above as a sentence built from its code.
    return {};
}

} // namespace yrk::services::treasury
