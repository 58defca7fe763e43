#pragma once
// The routines of the suite's exchanges with outside logistics parties:
// courier consignment notes (AWB) at five couriers, delivery orders to the
// logistics provider that keeps a warehouse's stock, the postal-code lookup
// and the tax authority's VAT-payer register. Nothing here is a screen: the
// suite's sibling programs call the routines.
//
// Every routine reads its account afresh from firma_servicii_web (firm and
// account name). Network calls go through the transports given to the
// object; each call carries its own time-out.

#include "platform/soap/soaptransport.h"
#include "services/couriers/sftptransport.h"
#include "services/http/httptransport.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace yrk::db {
class Connection;
}

namespace yrk::services::couriers {

// One row of firma_servicii_web; every value reads as empty text when the
// row is missing.
struct ContFirma {
    bool found = false;
    QString firma, client_id, client_den, user_name, user_pass, adresa_ip, protocol_transmisie, magazie;
    // protocol_transmisie + "://" + adresa_ip + path
    QString url(const QString& path) const;
};

// The older Fan Courier interface's 30 CSV columns, in the file's order.
struct FanCourierAwbCsv {
    QString pTypeOfService, pBank, pIBAN, pNrOfEnvelopes, pNrOfParcels, pWeight, pPaymentOfShipment, pReimbursement,
        pReimbursementTransportPayment, pDeclaredValue, pContactPerson1, pObservations, pContains, pRecipientName,
        pContactPerson2, pPhone, pFax, pEmail, pCounty, pTown, pStreet, pNumber, pPostalCode, pBlockBuilding, pEntrance,
        pFloor, pFlat, pHeightOfPacket, pWidthOfPacket, pLenghtOfPacket;
    QStringList values() const;
};

// A new note through the Fan Courier token interface.
struct FanCourierAwbApi {
    QString pTipServiciu, pBanca, pIBAN, pPlataExpeditie, pPlataRambursLa, pObservatii, pContinut, pNumeDestinatar,
        pPersoanaContact, pTelefon, pEmail, pJudet, pLocalitatea, pStrada, pNr, pCodPostal, pRestituire, pCentruCost,
        pOptiuni;
    int pNrPlicuri = 0, pNrColete = 0;
    double pGreutate = 0, pCod = 0, pValoareDeclarata = 0, pInaltimePachet = 0, pLatimePachet = 0, pLungimePachet = 0;
};

struct DpdShipment {
    QString name1, name2, street, city, country, pcode, email, phone, remark, weight, num_of_parcel, parcel_type,
        cod_amount, cod_purpose, hins_amount, hins_currency, hins_content, service_id;
};

struct DpdCollection {
    QString partener, pcode, country, city, street, phone, email, info1, info2, rname, rpcode, rcity, rstreet;
};

struct DpdResult {
    QString status, errLog, awb;
};

struct UrgentCurierAwb {
    QString partener, judet, localitate, strada, nrStrada, adresa, persoanaContact, persoanaContactTel,
        persoanaContactEmail;
    int nrColete = 0, nrPlicuri = 0, greutateTotala = 0;
    double valoareDeclarata = 0, valoareRamburs = 0;
    int cinePlateste = 0;
    bool seLivreazaSambata = false;
    QString obs, continutPachet;
};

struct NemoExpresAwb {
    QString recipient, contact_person;
    int postal_code = 0;
    QString address, phone, email, service_type;
    int envelope_nr = 0, package_nr = 0, pallet_nr = 0, weight = 0, volume = 0;
    QString payer, cash_on_delivery_type;
    double cash_on_delivery = 0;
    QString bank, iban;
    double declared_value = 0;
    QString content, special_conditions, observations, extra_1, extra_2;
};

struct MemexLocation {
    QString name, address, city, postCode, countryCode, person, contact, email;
};

struct MemexShipment {
    QString pServiceId;
    MemexLocation shipTo, shipFrom;
    QString pParcelWeight, pParcelD, pParcelW, pParcelS, pNrParcels, pAmount, pInsuranceAmount, pContentDescription;
};

// One row of the postal-code lookup, each value cut at 20 characters.
struct CodPostal {
    QString cod_postal, judet, localitate, sector, adresa;
};

class TfrmProc {
public:
    // `conn`: the company database (not owned). Transports not given are
    // the real ones.
    explicit TfrmProc(db::Connection& conn, std::shared_ptr<HttpTransport> http = {},
                      std::shared_ptr<soap::SoapTransport> soap = {}, std::shared_ptr<SftpTransport> sftp = {});
    ~TfrmProc();

    // ------------------------------------------------------------ shared helpers
    // `pSir` as a CSV field: in double quotes, inner double quotes doubled.
    static QString fncYRKsirCSV(const QString& pSir);
    // The decimal digits of `unSir`, in order.
    static QString ExtrageNumarDinSir(const QString& unSir);
    // The folder the label and upload files go to, with a trailing separator.
    QString fncGetTempDirectory() const;
    // An audit row; obs, tip_doc and nr_doc only when not empty, data_doc
    // only when valid.
    void InsertActiuneBD(const QString& actiune, const QString& emitent, const QString& eu_punct_lucru,
                         const QString& obs, const QDate& data_doc, const QString& tip_doc, const QString& nr_doc);
    // The account of a firm under an account name; found=false when none.
    ContFirma contFirma(const QString& firma, const QString& clientDen) const;

    // AWB store. A new note (tip_awb null for a collection); a cancelled
    // note cleared from the document positions and deleted, in one
    // transaction.
    void inregistreazaAwb(const QString& awb, const QString& firma, const QDate& dataDoc, const QString& tipDoc,
                          const QString& nrDoc, const QString& tipFlux, const std::optional<QString>& tipAwb,
                          const QString& clientDen, const QStringList& colete = {});
    void stergeAwb(const QString& firma, const QString& awb);

    // ------------------------------------------------------------ Fan Courier (fancourier.cpp)
    QString fncFanCourierScrieAWB(const FanCourierAwbCsv& awb, const QString& pClientDen);
    QString fncFanCourierPrintAWB(const QString& pNrAWB, const QString& pClientDen);
    QString fncFanCourierStergeAWB(const QString& pNrAWB, const QString& pClientDen);
    QString GetTokenFanCourierApi(const QString& pUserName, const QString& pUserPass);
    QString fncFanCourierScrieAWBApi(const QString& pClientDen, const FanCourierAwbApi& awb);
    QString fncFanCourierPrintAWBApi(const QString& pNrAWB, const QString& pClientDen, const QString& pPageFormat);
    QString fncFanCourierStergeAWBApi(const QString& pNrAWB, const QString& pClientDen);
    // The last bearer token obtained.
    QString vTokenFanCourier;
    // The token interface's login address; empty: the account's host + "/login".
    QString urlLoginFanCourier;

    // ------------------------------------------------------------ DPD (dpd.cpp)
    DpdResult awbDPD_ins(const QString& clientDen, const DpdShipment& s, const QDate& dataDoc, const QString& tipDoc,
                         const QString& nrDoc);
    QString awbDPD_ins_aducere(const QString& clientDen, const DpdCollection& c, const QDate& dataDoc,
                               const QString& tipDoc, const QString& nrDoc);
    DpdResult awbDPD_del(const QString& clientDen, const QString& nrColet);
    // status, errLog, and in awb the message on the parcels handed over.
    DpdResult awbDPD_dataSend(const QString& clientDen);
    void awbDPD_print_colet(const QString& clientDen, const QString& nrColet);

    // ------------------------------------------------------------ UrgentCurier (urgentcurier.cpp)
    QString awbUrgentCurier_ins(const QString& clientDen, const UrgentCurierAwb& a, const QDate& dataDoc,
                                const QString& tipDoc, const QString& nrDoc);
    void awbUrgentCurier_print(const QString& clientDen, const QString& awb);
    void awbUrgentCurier_del(const QString& clientDen, const QString& awb);

    // ------------------------------------------------------------ NemoExpres (nemoexpres.cpp)
    QString awbNemoExpres_ins(const QString& clientDen, const NemoExpresAwb& a);
    void awbNemoExpres_print(const QString& clientDen, const QString& awb);
    QString awbNemoExpres_del(const QString& clientDen, const QString& awb);
    QPair<QString, QString> awbNemoExpres_status(const QString& clientDen, const QString& awb);

    // ------------------------------------------------------------ Memex (memex.cpp)
    void CreateShipment(const MemexShipment& s);
    void awbMemex_print(const QString& clientDen, const QString& awb);
    QString vPackageNoMemex;

    // ------------------------------------------------------------ DSV (dsv.cpp)
    void trimite_XML_comanda_livrare_DSV(const QDate& dataDoc, const QString& tipDoc, const QString& nrDoc);
    // Returns what was taken over; the message lists the files whose
    // processing failed.
    void preluare_mesaje_DSV();

    // ------------------------------------------------------------ look-ups (lookups.cpp)
    QList<CodPostal> openapi_cauta_cod_postal(const QString& judet, const QString& localitate, const QString& strada);
    // The rows of the last postal-code lookup, sorted by locality, then address.
    QList<CodPostal> dxMemDataCodPostal;
    QString urlCodPostal = QStringLiteral("http://127.0.0.1:18096");
    QString get_by_cif_anaf(const QStringList& cifList, const QDate& dataInterogare, bool& ok, QString& errMsg);
    QString urlAnafTva = QStringLiteral("http://127.0.0.1:18097");

    // Time allowed to each call.
    int timeoutMs = 60000;
    // Boundary of the multipart forms; empty: a random one per request.
    QByteArray multipartBoundary;

    // The text of a failure of any of the clients' layers (network, SOAP,
    // SFTP, database, a refusal).
    static QString failureText(const std::exception& e);

private:
    // "OK" and the note out of the store when the courier's answer is the
    // expected one; otherwise the refusal shown and returned.
    QString fanCancelled(const QString& pNrAWB, const QString& answer, const QString& expected);
    HttpResponse sendHttp(HttpRequest request);
    HttpTransport& http() const;
    soap::SoapTransport& soap() const;
    SftpTransport& sftp() const;

    db::Connection& m_conn;
    std::shared_ptr<HttpTransport> m_http;
    std::shared_ptr<soap::SoapTransport> m_soap;
    std::shared_ptr<SftpTransport> m_sftp;
};

} // namespace yrk::services::couriers
