// Memex: the SOAP 1.2 shipment service, its labels and the log of every
// exchange with it.

#include "services/couriers/frmproc.h"

#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/soap/envelope.h"
#include "platform/soap/soaperror.h"
#include "platform/ui/services.h"

#include <QFile>
#include <QLocale>
#include <QUrl>

namespace yrk::services::couriers {

namespace {

const QString kFirmaMemex = QStringLiteral("Memex");
// The placeholder namespace the service's description declares.
const QString kNamespaceMemex = QStringLiteral("http://tempuri.org/");
const soap::EnvelopeStyle kStyleMemex{soap::SoapVersion::Soap12, false, true};

// Reads the number by C-locale rules, so the machine's regional settings do not change its
// meaning, and writes it back in the envelope's own number format. Surrounding blanks are
// accepted; empty text is refused, with the argument's name in the message.
QString decimalText(const QString& value, const QString& argument)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(value.trimmed(), &ok);
    if (!ok) {
        throw db::UserError(
            QStringLiteral("Valoarea \"%1\" a parametrului %2 nu este un numar zecimal.").arg(value, argument));
    }
    return soap::EnvelopeWriter::doubleText(v);
}

// Accepts zero and positive whole numbers only: "3" gives 3, while "", "2.5" and "-1" are all
// refused with the same message.
int integerValue(const QString& value, const QString& argument)
{
    bool ok = false;
    const int v = value.trimmed().toInt(&ok);
    if (!ok || v < 0)
        throw db::UserError(
            QStringLiteral("Valoarea \"%1\" a parametrului %2 nu este un numar intreg.").arg(value, argument));
    return v;
}

// Called once for the envelope that is sent and once, with masked set, for the copy that is
// logged.
void writeToken(soap::EnvelopeWriter& w, const ContFirma& cont, bool masked)
{
    w.beginElement(QStringLiteral("token"));
    w.textElement(QStringLiteral("UserName"), cont.user_name);
    // The log keeps the exchange, not the account's password.
    w.textElement(QStringLiteral("Password"), masked ? QStringLiteral("***") : cont.user_pass);
    w.endElement();
}

// Sender and recipient share this layout, so a change here affects both; only the enclosing
// element's name differs.
void writeLocation(soap::EnvelopeWriter& w, const QString& element, const MemexLocation& l)
{
    w.beginElement(element);
    w.textElement(QStringLiteral("Name"), l.name);
    w.textElement(QStringLiteral("Address"), l.address);
    w.textElement(QStringLiteral("City"), l.city);
    w.textElement(QStringLiteral("PostCode"), l.postCode);
    w.textElement(QStringLiteral("CountryCode"), QStringLiteral("RO"));
    w.textElement(QStringLiteral("Person"), l.person);
    w.textElement(QStringLiteral("Contact"), l.contact);
    w.textElement(QStringLiteral("Email"), l.email);
    w.endElement();
}

} // namespace

// Posts one request, logging it before it leaves and the answer when one
// comes back (each row commits at once, so a failed call keeps its request).
static soap::XmlElement callMemex(db::Connection& conn, soap::SoapTransport& transport, const QString& address,
                                  const QString& operation, const QByteArray& envelope, const QByteArray& logged,
                                  int timeoutMs)
{
    // One statement serves both rows, told apart by actiune. The text stored here is the masked
    // copy, never the envelope that is posted.
    const QString sql = QStringLiteral("insert into log_soap_memex (actiune, xml) values (:actiune, :xml)");
    conn.exec(sql, {{QStringLiteral("actiune"), QStringLiteral("Request")},
                    {QStringLiteral("xml"), QString::fromUtf8(logged)}});
    // The operation name drives three things: the action is the namespace followed by it, the
    // response element is looked up by it, and the result element is it plus "Result", for example
    // GetLabelResult.
    const QByteArray answer =
        transport.post(QUrl(address), kNamespaceMemex + operation, envelope, timeoutMs, soap::SoapVersion::Soap12);
    // The raw answer is stored before it is parsed, so one that cannot be read still leaves its
    // row in the log.
    conn.exec(sql, {{QStringLiteral("actiune"), QStringLiteral("Response")},
                    {QStringLiteral("xml"), QString::fromUtf8(answer)}});
    const soap::XmlElement response = soap::readResponseElement(answer, operation);
    const soap::XmlElement* result = response.child(operation + QStringLiteral("Result"));
    if (!result)
        throw soap::MalformedMessage(QStringLiteral("Raspunsul Memex la %1 nu contine %1Result.").arg(operation));
    // Returns a copy, because the pointer leads into response, which ends with this function.
    return *result;
}

// Checks the values, sends one shipment under the fixed "Vanzari" account and leaves the package
// number in vPackageNoMemex, since nothing is returned. Refusals are thrown as db::UserError. The
// number is assigned only after response code 0, so after an exception it still holds its earlier
// value.
void TfrmProc::CreateShipment(const MemexShipment& s)
{
    const ContFirma cont = contFirma(kFirmaMemex, QStringLiteral("Vanzari"));
    // Every value is checked before anything is sent.
    const int serviceId = integerValue(s.pServiceId, QStringLiteral("pServiceId"));
    const int parcels = integerValue(s.pNrParcels, QStringLiteral("pNrParcels"));
    const QString weight = decimalText(s.pParcelWeight, QStringLiteral("pParcelWeight"));
    const QString d = decimalText(s.pParcelD, QStringLiteral("pParcelD"));
    const QString wi = decimalText(s.pParcelW, QStringLiteral("pParcelW"));
    const QString sh = decimalText(s.pParcelS, QStringLiteral("pParcelS"));
    const QString amount = decimalText(s.pAmount, QStringLiteral("pAmount"));
    const QString insurance = decimalText(s.pInsuranceAmount, QStringLiteral("pInsuranceAmount"));

    // Run twice over the same checked values, so the sent and the logged envelope differ only in
    // the password.
    const auto build = [&](bool masked) {
        soap::EnvelopeWriter w(kNamespaceMemex, QStringLiteral("CreateShipment"), kStyleMemex);
        writeToken(w, cont, masked);
        w.beginElement(QStringLiteral("shipmentRequest"));
        w.textElement(QStringLiteral("ServiceId"), QString::number(serviceId));
        writeLocation(w, QStringLiteral("ShipFrom"), s.shipFrom);
        writeLocation(w, QStringLiteral("ShipTo"), s.shipTo);
        w.beginElement(QStringLiteral("Parcels"));
        // The parcels are identical, so the weight and sizes are those of one parcel, not of the
        // shipment: 3 parcels with weight 2 give three Parcel elements of 2 each. A count of 0
        // leaves Parcels empty.
        for (int i = 0; i < parcels; ++i) {
            w.beginElement(QStringLiteral("Parcel"));
            w.textElement(QStringLiteral("Type"), QStringLiteral("Package"));
            w.textElement(QStringLiteral("Weight"), weight);
            w.textElement(QStringLiteral("D"), d);
            w.textElement(QStringLiteral("W"), wi);
            w.textElement(QStringLiteral("S"), sh);
            w.endElement();
        }
        w.endElement();
        w.beginElement(QStringLiteral("COD"));
        w.textElement(QStringLiteral("Amount"), amount);
        w.endElement();
        w.textElement(QStringLiteral("InsuranceAmount"), insurance);
        w.textElement(QStringLiteral("LabelFormat"), QStringLiteral("PDF"));
        w.textElement(QStringLiteral("ContentDescription"), s.pContentDescription);
        w.endElement();
        return w.finish();
    };

    soap::XmlElement result;
    try {
        // Only SOAP failures are reworded; a database error from writing the log passes through as
        // it is.
        result = callMemex(m_conn, soap(), cont.adresa_ip, QStringLiteral("CreateShipment"), build(false), build(true),
                           timeoutMs);
    } catch (const soap::SoapError& e) {
        throw db::UserError(QStringLiteral("Eroare ") + e.message());
    }
    const soap::XmlElement* code = result.child(QStringLiteral("responseCode"));
    const soap::XmlElement* description = result.child(QStringLiteral("responseDescription"));
    const QString codeText = code ? code->text.trimmed() : QString();
    // A missing responseCode reads as empty text, which is not "0", so an answer without a code
    // counts as a failure.
    if (codeText != QLatin1String("0")) {
        throw db::UserError(QStringLiteral("CodErr: ") + codeText + QStringLiteral(", DescriereErr: ")
                            + (description ? description->text : QString()));
    }
    const soap::XmlElement* package = result.child(QStringLiteral("PackageNo"));
    vPackageNoMemex = package ? package->text.trimmed() : QString();
    ui::dialogs().information(QStringLiteral("AWB: ") + vPackageNoMemex);
}

void TfrmProc::awbMemex_print(const QString& clientDen, const QString& awb)
{
    // The whole job sits inside the try: any standard exception ends in a dialog and does not
    // reach the caller, who gets no sign of the failure.
    try {
        const ContFirma cont = contFirma(kFirmaMemex, clientDen);
        const auto build = [&](bool masked) {
            soap::EnvelopeWriter w(kNamespaceMemex, QStringLiteral("GetLabel"), kStyleMemex);
            writeToken(w, cont, masked);
            w.beginElement(QStringLiteral("getLabelRequest"));
            w.beginElement(QStringLiteral("PackageNo"));
            w.textElement(QStringLiteral("string"), awb);
            w.endElement();
            w.textElement(QStringLiteral("LabelFormat"), QStringLiteral("PDF"));
            w.endElement();
            return w.finish();
        };
        const soap::XmlElement result =
            callMemex(m_conn, soap(), cont.adresa_ip, QStringLiteral("GetLabel"), build(false), build(true), timeoutMs);
        QList<QByteArray> labels;
        // Without LabelData the list stays empty, and the loop below writes and opens nothing.
        if (const soap::XmlElement* data = result.child(QStringLiteral("LabelData"))) {
            for (const soap::XmlElement* label : data->childrenNamed(QStringLiteral("Label"))) {
                const soap::XmlElement* mime = label->child(QStringLiteral("MimeData"));
                // fromBase64 skips characters outside its alphabet by default, so line breaks
                // within the encoded text do no harm.
                labels.append(QByteArray::fromBase64(mime ? mime->text.toLatin1() : QByteArray()));
            }
        }
        // All labels are decoded before the first file is written.
        for (int i = 0; i < labels.size(); ++i) {
            // Numbering starts at 0 for each call, so two labels become awb_memex0.pdf and
            // awb_memex1.pdf, and a later print overwrites them.
            const QString path = fncGetTempDirectory() + QStringLiteral("awb_memex%1.pdf").arg(i);
            QFile f(path);
            // A short write counts as a failure just like a file that cannot be opened, so a
            // partly written label is not shown.
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(labels.at(i)) != labels.at(i).size())
                throw db::UserError(QStringLiteral("Fisierul %1 nu poate fi scris: %2").arg(path, f.errorString()));
            // Closing flushes the buffered bytes; the viewer started next must find the complete
            // file.
            f.close();
            ui::shell().execute(QString(), path);
        }
    } catch (const std::exception& e) {
        ui::dialogs().error(failureText(e));
    }
}

} // namespace yrk::services::couriers
