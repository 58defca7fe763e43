#include "services/fiscal/cuilookup.h"

#include "platform/ui/services.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace yrk::services::fiscal {

namespace {

QString negasit(const QString& cui)
{
    return QStringLiteral("CUI ") + cui + QStringLiteral(" negasit!");
}

const QString kConectare = QStringLiteral("Conectarea la site-ul Ministerului de Finante a esuat!");

QString decodeEntities(const QString& text)
{
    static const QRegularExpression entity(QStringLiteral("&(#x?[0-9a-fA-F]+|[a-zA-Z]+);"));
    QString out;
    qsizetype last = 0;
    auto it = entity.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        const QString name = m.captured(1);
        if (name.startsWith(u'#')) {
            bool ok = false;
            const uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                                        : name.mid(1).toUInt(&ok);
            if (ok) {
                const char32_t c = code;
                out += QString::fromUcs4(&c, 1);
            }
        } else if (name == QLatin1String("nbsp")) {
            out += u' ';
        } else if (name == QLatin1String("amp")) {
            out += u'&';
        } else if (name == QLatin1String("lt")) {
            out += u'<';
        } else if (name == QLatin1String("gt")) {
            out += u'>';
        } else if (name == QLatin1String("quot")) {
            out += u'"';
        } else if (name == QLatin1String("apos")) {
            out += u'\'';
        } else {
            out += m.captured(0);
        }
        last = m.capturedEnd();
    }
    out += text.mid(last);
    return out;
}

// A page's text in the character set it declares: the answer's
// Content-Type, else the page's own <meta> (charset, or the http-equiv
// content type), else UTF-8.
QString pageText(const HttpResponse& response)
{
    static const QRegularExpression charsetRe(QStringLiteral(R"(charset\s*=\s*["']?([A-Za-z0-9._:-]+))"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression metaRe(QStringLiteral(R"(<meta\b[^>]*charset\s*=\s*["']?([A-Za-z0-9._:-]+))"),
                                           QRegularExpression::CaseInsensitiveOption);
    QByteArray name;
    if (const auto m = charsetRe.match(QString::fromLatin1(response.contentType)); m.hasMatch())
        name = m.captured(1).toLatin1();
    else if (const auto h = metaRe.match(QString::fromLatin1(response.body.left(4096))); h.hasMatch())
        name = h.captured(1).toLatin1();
    if (!name.isEmpty()) {
        QStringDecoder decoder(name.constData());
        if (decoder.isValid())
            return decoder.decode(response.body);
    }
    return QString::fromUtf8(response.body);
}

struct Tag {
    bool closing = false;
    QString name; // lower case
    QString attributes;
    qsizetype start = 0, end = 0;
};

QList<Tag> tags(const QString& html)
{
    static const QRegularExpression tag(QStringLiteral("<(/?)([a-zA-Z][a-zA-Z0-9]*)([^>]*)>"));
    QList<Tag> out;
    auto it = tag.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out.append(
            Tag{!m.captured(1).isEmpty(), m.captured(2).toLower(), m.captured(3), m.capturedStart(), m.capturedEnd()});
    }
    return out;
}

QString attribute(const QString& attributes, const QString& name)
{
    const QRegularExpression re(
        QStringLiteral("(?:^|\\s)%1\\s*=\\s*(\"([^\"]*)\"|'([^']*)'|([^\\s>]+))").arg(QRegularExpression::escape(name)),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(attributes);
    if (!m.hasMatch())
        return {};
    for (int i = 2; i <= 4; ++i) {
        if (m.capturedStart(i) >= 0)
            return decodeEntities(m.captured(i));
    }
    return {};
}

QDate readDate(const QString& text, bool& ok)
{
    for (const QString& format : {QStringLiteral("dd.MM.yyyy"), QStringLiteral("d.M.yyyy"),
                                  QStringLiteral("dd/MM/yyyy"), QStringLiteral("yyyy-MM-dd")}) {
        const QDate d = QDate::fromString(text, format);
        if (d.isValid()) {
            ok = true;
            return d;
        }
    }
    ok = false;
    return {};
}

} // namespace

NrInmatriculare despartireNrInmatriculare(const QString& nr)
{
    const QStringList pieces = nr.split(u'/');
    NrInmatriculare r;
    if (pieces.size() > 0 && !pieces.at(0).isEmpty())
        r.j = pieces.at(0);
    if (pieces.size() > 1 && !pieces.at(1).isEmpty())
        r.nr = pieces.at(1);
    if (pieces.size() > 2 && !pieces.at(2).trimmed().isEmpty())
        r.data = QDate::fromString(pieces.at(2).trimmed() + QStringLiteral("-01-01"), QStringLiteral("yyyy-MM-dd"));
    return r;
}

QList<QStringList> htmlTableRows(const QString& html, int tableIndex)
{
    const QList<Tag> all = tags(html);
    QList<QStringList> rows;
    int tablesSeen = 0;
    int depth = 0; // open tables
    int targetDepth = -1;
    bool inCell = false;
    qsizetype textFrom = 0;
    QString cell;
    for (const Tag& t : all) {
        if (inCell && depth == targetDepth)
            cell += html.mid(textFrom, t.start - textFrom);
        textFrom = t.end;
        if (t.name == QLatin1String("table")) {
            if (!t.closing) {
                ++depth;
                if (targetDepth < 0 && tablesSeen++ == tableIndex)
                    targetDepth = depth;
            } else {
                if (depth == targetDepth) {
                    if (inCell && !rows.isEmpty())
                        rows.last().append(decodeEntities(cell).simplified());
                    return rows;
                }
                --depth;
            }
            continue;
        }
        if (targetDepth < 0 || depth != targetDepth)
            continue;
        const bool cellTag = t.name == QLatin1String("td") || t.name == QLatin1String("th");
        if (t.name == QLatin1String("tr") || cellTag) {
            if (inCell && !rows.isEmpty())
                rows.last().append(decodeEntities(cell).simplified());
            inCell = false;
            cell.clear();
            if (!t.closing && t.name == QLatin1String("tr"))
                rows.append(QStringList());
            if (!t.closing && cellTag) {
                if (rows.isEmpty())
                    rows.append(QStringList());
                inCell = true;
            }
        }
    }
    return rows;
}

CuiLookup::CuiLookup(std::shared_ptr<HttpTransport> transport)
    : m_transport(transport ? std::move(transport) : std::make_shared<CurlHttpTransport>())
{
}

RaspunsOpenApi CuiLookup::CuiOpenAPI(const QString& pCui)
{
    RaspunsOpenApi r;
    QByteArray body;
    try {
        HttpRequest request;
        request.method = HttpMethod::Get;
        request.url = urlOpenApi + QStringLiteral("api/companies/") + UrlQuery::encode(pCui) + QStringLiteral(".xml");
        request.timeoutMs = timeoutMs;
        const HttpResponse response = m_transport->send(request);
        // The registry answers a code it does not know with "not found";
        // any other failure says nothing about the code.
        if (response.status != 404) {
            requireSuccess(request, response);
            body = response.body;
        }
    } catch (const HttpTransportError& e) {
        r.raspunsMsgErr = QStringLiteral("Registrul firmelor nu a putut fi contactat: ") + e.message();
        ui::dialogs().warning(r.raspunsMsgErr);
        return r;
    }
    // The first element of each name anywhere in the document.
    QHash<QString, QString> first;
    QXmlStreamReader xml(body);
    QStringList open;
    QHash<QString, QString> text;
    bool haveRoot = false;
    while (!body.isEmpty() && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            haveRoot = true;
            open.append(xml.name().toString());
            if (!first.contains(open.last()))
                text.insert(open.last(), QString());
            break;
        case QXmlStreamReader::Characters:
            if (!open.isEmpty() && !first.contains(open.last()))
                text[open.last()] += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            if (!open.isEmpty()) {
                const QString name = open.takeLast();
                if (!first.contains(name))
                    first.insert(name, text.value(name));
            }
            break;
        case QXmlStreamReader::DTD:
            xml.raiseError(QStringLiteral("DTD"));
            break;
        default:
            break;
        }
    }
    if (body.isEmpty() || xml.hasError() || !haveRoot) {
        r.raspunsMsgErr = negasit(pCui);
        ui::dialogs().warning(r.raspunsMsgErr);
        return r;
    }
    r.raspunsCui = first.value(QStringLiteral("cif"));
    r.raspunsAdresa = first.value(QStringLiteral("address"));
    r.raspunsLocalitate = first.value(QStringLiteral("city"));
    r.raspunsNume = first.value(QStringLiteral("name"));
    r.raspunsTelefon = first.value(QStringLiteral("phone"));
    r.raspunsNrInmatriculare = first.value(QStringLiteral("registration-id"));
    const NrInmatriculare parts = despartireNrInmatriculare(r.raspunsNrInmatriculare);
    r.raspunsJ = parts.j;
    r.raspunsNr = parts.nr;
    r.raspunsData = parts.data;
    r.raspunsNrAutorizatie = first.value(QStringLiteral("authorization-number"));
    r.raspunsJudet = first.value(QStringLiteral("state"));
    const QString vat = first.value(QStringLiteral("vat")).trimmed().toLower();
    if (vat == QLatin1String("true")) {
        r.raspunsPlatitoareTVA = true;
    } else if (!vat.isEmpty() && vat != QLatin1String("false")) {
        r.raspunsMsgErr = QStringLiteral("Valoarea \"%1\" a platitorului de TVA nu este true sau false.")
                              .arg(first.value(QStringLiteral("vat")));
        ui::dialogs().warning(r.raspunsMsgErr);
        return r;
    }
    r.raspunsCodPostal = first.value(QStringLiteral("zip"));
    return r;
}

RaspunsMfin CuiLookup::readResultPage(const QString& pCui, const HttpResponse& page)
{
    RaspunsMfin r;
    const QList<QStringList> rows = htmlTableRows(pageText(page), 4);
    if (rows.size() <= 1) {
        r.errMsg = negasit(pCui);
        return r;
    }
    const auto value = [&](int row) {
        return row < rows.size() && rows.at(row).size() > 1 ? rows.at(row).at(1).trimmed() : QString();
    };
    QString* texts[] = {
        &r.partener,  &r.adresa,  &r.judetul, &r.nrRegCom,       &r.actAutorizatie,
        &r.codPostal, &r.telefon, &r.fax,     &r.stareSocietate, &r.observatiiPrivindSocietateaComerciala};
    for (int i = 0; i < 10; ++i)
        *texts[i] = value(i);
    QDate* dates[] = {&r.impozitPeProfit,
                      &r.impozitPeVeniturileMicrointreprinderilor,
                      &r.accize,
                      &r.taxaPeValoareaAdaugata,
                      &r.contributiaDeAsigurariSociale,
                      &r.contributiaDeAsigurarePentruAccidenteDeMuncaSiBoliProfesionale,
                      &r.contributiaDeAsigurariPentruSomaj,
                      &r.contributiaAngajatorilorPentruFondulDeGarantarePentruPlataCreantelorSociale,
                      &r.contributiaPentruAsigurariDeSanatate,
                      &r.contributiiPentruConcediiSiIndemnizatiiDeLaPersoaneJuridiceSauFizice,
                      &r.taxaJocuriDeNoroc,
                      &r.impozitPeVeniturileDinSalariiSiAsimilateSalariilor,
                      &r.impozitPeConstructii,
                      &r.impozitLaTiteiulSiLaGazeleNaturaleDinProductiaInterna,
                      &r.redeventeMiniereVenituriDinConcesiuniSiInchirieri,
                      &r.redeventePetroliere};
    for (int i = 0; i < 16; ++i) {
        const QString t = value(12 + i);
        if (t.isEmpty() || t == QLatin1String("NU"))
            continue;
        bool ok = false;
        const QDate d = readDate(t, ok);
        if (!ok) {
            r.errMsg = QStringLiteral("Data \"%1\" de pe randul %2 al paginii Ministerului de Finante nu poate fi "
                                      "citita.")
                           .arg(t)
                           .arg(12 + i);
            return r;
        }
        *dates[i] = d;
    }
    r.esteOk = true;
    return r;
}

RaspunsMfin CuiLookup::CuiMfinNew(const QString& pCui)
{
    try {
        HttpRequest request;
        request.method = HttpMethod::Get;
        request.url =
            urlMfin + QStringLiteral("infocodfiscal.html?")
            + UrlQuery().add(QStringLiteral("captcha"), QStringLiteral("null")).add(QStringLiteral("cod"), pCui).text();
        request.timeoutMs = timeoutMs;
        const HttpResponse response = m_transport->send(request);
        requireSuccess(request, response);
        return readResultPage(pCui, response);
    } catch (const HttpTransportError& e) {
        RaspunsMfin r;
        r.errMsg = kConectare + u' ' + e.message();
        return r;
    }
}

RaspunsMfin CuiLookup::CuiMfin(const QString& pCui)
{
    RaspunsMfin failed;
    failed.errMsg = kConectare;
    try {
        HttpRequest request;
        request.method = HttpMethod::Get;
        request.url = urlMfin + QStringLiteral("infocodfiscal.html");
        request.timeoutMs = timeoutMs;
        HttpResponse response = m_transport->send(request);
        requireSuccess(request, response);
        const QString page = pageText(response);

        // The form that holds the code box, and its submit button.
        QString action, method = QStringLiteral("get");
        UrlQuery fields;
        bool inForm = false, haveCode = false, haveSubmit = false;
        QString formAction, formMethod;
        for (const Tag& t : tags(page)) {
            if (t.name == QLatin1String("form")) {
                if (!t.closing) {
                    inForm = true;
                    formAction = attribute(t.attributes, QStringLiteral("action"));
                    formMethod = attribute(t.attributes, QStringLiteral("method")).toLower();
                    fields = UrlQuery();
                } else if (haveCode) {
                    break;
                } else {
                    inForm = false;
                }
                continue;
            }
            if (t.closing || t.name != QLatin1String("input"))
                continue;
            const QString name = attribute(t.attributes, QStringLiteral("name"));
            const QString type = attribute(t.attributes, QStringLiteral("type")).toUpper();
            if (type == QLatin1String("SUBMIT")) {
                haveSubmit = haveSubmit || haveCode || inForm;
                continue;
            }
            if (!haveCode && name.toUpper() == QLatin1String("COD")) {
                haveCode = true;
                action = formAction;
                method = formMethod.isEmpty() ? QStringLiteral("get") : formMethod;
                fields.add(name, pCui);
            } else if (!name.isEmpty()) {
                fields.add(name, attribute(t.attributes, QStringLiteral("value")));
            }
        }
        if (!haveCode || !haveSubmit)
            return failed;

        const QUrl base(request.url);
        const QString target = base.resolved(QUrl(action.isEmpty() ? QStringLiteral("infocodfiscal.html") : action))
                                   .toString(QUrl::RemoveQuery);
        HttpRequest submit;
        submit.timeoutMs = timeoutMs;
        if (method == QLatin1String("post")) {
            submit.method = HttpMethod::Post;
            submit.url = target;
            submit.contentType = QByteArrayLiteral("application/x-www-form-urlencoded");
            submit.body = fields.text().toLatin1();
        } else {
            submit.method = HttpMethod::Get;
            submit.url = target + u'?' + fields.text();
        }
        response = m_transport->send(submit);
        requireSuccess(submit, response);
        return readResultPage(pCui, response);
    } catch (const HttpTransportError& e) {
        failed.errMsg = kConectare + u' ' + e.message();
        return failed;
    }
}

} // namespace yrk::services::fiscal
