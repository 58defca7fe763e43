// UrgentCurier: its SOAP 1.2 integration service (login, new note, labels,
// cancellation).

#include "services/couriers/frmproc.h"

#include "platform/db/error.h"
#include "platform/soap/envelope.h"
#include "platform/soap/soaperror.h"
#include "platform/ui/services.h"

#include <QFile>
#include <QUrl>

namespace yrk::services::couriers {

namespace {

const QString kFirma = QStringLiteral("UrgentCurier");
const QString kNamespace = QStringLiteral("UrgentCurier");
const soap::EnvelopeStyle kStyle{soap::SoapVersion::Soap12, false, true};
const int kPriceTable = 23800;

} // namespace

// One call of the service: the envelope as built, the answer's result text.
static soap::XmlElement callUrgent(soap::SoapTransport& transport, const ContFirma& cont, const QString& operation,
                                   const QByteArray& envelope, int timeoutMs)
{
    const QByteArray answer = transport.post(QUrl(cont.url(QString())), kNamespace + u'/' + operation, envelope,
                                             timeoutMs, soap::SoapVersion::Soap12);
    const soap::XmlElement response = soap::readResponseElement(answer, operation);
    const soap::XmlElement* result = response.child(operation + QStringLiteral("Result"));
    if (!result) {
        throw soap::MalformedMessage(
            QStringLiteral("Raspunsul UrgentCurier la %1 nu contine %1Result.").arg(operation));
    }
    return *result;
}

static QString loginUrgent(soap::SoapTransport& transport, const ContFirma& cont, int timeoutMs)
{
    soap::EnvelopeWriter w(kNamespace, QStringLiteral("LoginUser"), kStyle);
    w.textElement(QStringLiteral("Username"), cont.user_name);
    w.textElement(QStringLiteral("Password"), cont.user_pass);
    return callUrgent(transport, cont, QStringLiteral("LoginUser"), w.finish(), timeoutMs).text;
}

static QByteArray barCodesEnvelope(const QString& operation, const QString& token, const QString& awb)
{
    soap::EnvelopeWriter w(kNamespace, operation, kStyle);
    w.textElement(QStringLiteral("Token"), token);
    w.beginElement(QStringLiteral("BarCodes"));
    w.textElement(QStringLiteral("string"), awb);
    w.endElement();
    return w.finish();
}

QString TfrmProc::awbUrgentCurier_ins(const QString& clientDen, const UrgentCurierAwb& a, const QDate& dataDoc,
                                      const QString& tipDoc, const QString& nrDoc)
{
    const ContFirma cont = contFirma(kFirma, clientDen);
    QString token;
    try {
        token = loginUrgent(soap(), cont, timeoutMs);
    } catch (const std::exception& e) {
        ui::dialogs().error(failureText(e));
    }
    try {
        soap::EnvelopeWriter w(kNamespace, QStringLiteral("NewAwb"), kStyle);
        w.textElement(QStringLiteral("Token"), token);
        w.beginElement(QStringLiteral("Awb"));
        w.beginElement(QStringLiteral("Sender"));
        w.textElement(QStringLiteral("LocationId"), QStringLiteral("0"));
        w.nilElement(QStringLiteral("CountyId"));
        w.nilElement(QStringLiteral("LocalityId"));
        w.nilElement(QStringLiteral("StreetId"));
        w.endElement();
        w.beginElement(QStringLiteral("Recipient"));
        w.nilElement(QStringLiteral("LocationId"));
        w.textElement(QStringLiteral("Name"), a.partener);
        w.nilElement(QStringLiteral("CountyId"));
        w.textElement(QStringLiteral("CountyName"), a.judet);
        w.nilElement(QStringLiteral("LocalityId"));
        w.textElement(QStringLiteral("LocalityName"), a.localitate);
        w.nilElement(QStringLiteral("StreetId"));
        w.textElement(QStringLiteral("StreetName"), a.strada);
        w.textElement(QStringLiteral("BuildingNumber"), a.nrStrada);
        w.textElement(QStringLiteral("Address"), QStringLiteral("strada ") + a.strada + QStringLiteral(", nr.")
                                                     + a.nrStrada + QStringLiteral(", ") + a.adresa);
        w.textElement(QStringLiteral("ContactPerson"), a.persoanaContact);
        w.textElement(QStringLiteral("PhoneNumber"), a.persoanaContactTel);
        w.textElement(QStringLiteral("Email"), a.persoanaContactEmail);
        w.endElement();
        w.textElement(QStringLiteral("Parcels"), QString::number(a.nrColete));
        w.textElement(QStringLiteral("Envelopes"), QString::number(a.nrPlicuri));
        w.textElement(QStringLiteral("TotalWeight"), QString::number(a.greutateTotala));
        // XML decimals always with a point, whatever the workstation writes.
        w.textElement(QStringLiteral("DeclaredValue"), soap::EnvelopeWriter::doubleText(a.valoareDeclarata));
        w.textElement(QStringLiteral("CashRepayment"), soap::EnvelopeWriter::doubleText(a.valoareRamburs));
        w.textElement(QStringLiteral("BankRepayment"), QStringLiteral("0"));
        w.textElement(QStringLiteral("OtherRepayment"), QString());
        w.textElement(QStringLiteral("OpenPackage"), QStringLiteral("false"));
        w.textElement(QStringLiteral("PriceTableId"), QString::number(kPriceTable));
        w.textElement(QStringLiteral("ShipmentPayer"), QString::number(a.cinePlateste));
        w.textElement(QStringLiteral("SaturdayDelivery"), soap::EnvelopeWriter::boolText(a.seLivreazaSambata));
        w.textElement(QStringLiteral("Observations"), a.obs);
        w.textElement(QStringLiteral("PackageContent"), a.continutPachet);
        w.textElement(QStringLiteral("CustomString"), QStringLiteral("1"));
        w.textElement(QStringLiteral("ValidationDate"), QStringLiteral("0001-01-01T00:00:00"));
        w.endElement();
        const QString awb = callUrgent(soap(), cont, QStringLiteral("NewAwb"), w.finish(), timeoutMs).text.trimmed();
        if (awb.isEmpty())
            throw db::UserError(QStringLiteral("serviciul nu a intors numarul AWB"));
        inregistreazaAwb(awb, kFirma, dataDoc, tipDoc, nrDoc, QStringLiteral("trimitere"), QString(), clientDen);
        return awb;
    } catch (const std::exception& e) {
        throw db::UserError(QStringLiteral("Mesaj eroare de la UrgentCurier la generare AWB=") + failureText(e));
    }
}

void TfrmProc::awbUrgentCurier_print(const QString& clientDen, const QString& awb)
{
    try {
        const ContFirma cont = contFirma(kFirma, clientDen);
        const QString token = loginUrgent(soap(), cont, timeoutMs);
        const soap::XmlElement result =
            callUrgent(soap(), cont, QStringLiteral("PrintLabels"),
                       barCodesEnvelope(QStringLiteral("PrintLabels"), token, awb), timeoutMs);
        const QByteArray pdf = QByteArray::fromBase64(result.text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (pdf.isEmpty() && !result.text.trimmed().isEmpty())
            throw soap::MalformedMessage(QStringLiteral("Eticheta primita de la UrgentCurier nu este base64."));
        const QString path = fncGetTempDirectory() + QStringLiteral("awb_urgent.pdf");
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(pdf) != pdf.size())
            throw db::UserError(QStringLiteral("Fisierul %1 nu poate fi scris: %2").arg(path, f.errorString()));
        f.close();
        ui::shell().execute(QString(), path);
    } catch (const std::exception& e) {
        ui::dialogs().error(failureText(e));
    }
}

void TfrmProc::awbUrgentCurier_del(const QString& clientDen, const QString& awb)
{
    try {
        const ContFirma cont = contFirma(kFirma, clientDen);
        const QString token = loginUrgent(soap(), cont, timeoutMs);
        const soap::XmlElement result =
            callUrgent(soap(), cont, QStringLiteral("DeleteAwb"),
                       barCodesEnvelope(QStringLiteral("DeleteAwb"), token, awb), timeoutMs);
        if (result.text.trimmed() == QLatin1String("true"))
            stergeAwb(kFirma, awb);
        else
            ui::dialogs().warning(QStringLiteral("UrgentCurier nu mai permite stergerea AWB=") + awb);
    } catch (const std::exception& e) {
        ui::dialogs().error(failureText(e));
    }
}

} // namespace yrk::services::couriers
