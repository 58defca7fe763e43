// Printing through the report service: the routines of TfrmProcedures that
// have a document or a list rendered to PDF and hand the file to the shell,
// each showing its wait with a button that stops it.

#include "frmprocedures.h"

#include "dmyrk.h"
#include "globals.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/soap/soaperror.h"
#include "platform/soap/soaptransport.h"
#include "platform/ui/services.h"
#include "services/yrkwebreport.h"

#include <QDir>
#include <QSaveFile>

namespace yrk::core {

using services::YrkWebReport;

namespace {

// How long the long lists may take on the server.
constexpr int kTimeoutRaportDoiParamMs = 1200000;
// Ten minutes, half of what printRaportDoiParam gets; printConfInstPlata and printRaportDataList
// use it. Prints without a constant of their own pass YrkWebReport::DefaultTimeoutMs.
constexpr int kTimeoutListMs = 600000;

// Reads the connection globals at the moment it is called. The print routines call it inside the
// lambda given to underWay(), so each request carries the values current when that print starts.
services::accessClass accessFor(const QString& pRptNume)
{
    services::accessClass a;
    a.user = gEmitent;
    a.password = gParola;
    a.dataBase = gBazaDate;
    // Has to stay "pdf": the routines below give the result a .pdf name and pass that file to the
    // shell.
    a.fileType = QStringLiteral("pdf");
    a.reportName = pRptNume;
    return a;
}

// A client for one call: the address is set afresh and the time-out is
// passed with the call, so nothing of one print carries over to the next.
YrkWebReport client()
{
    YrkWebReport c;
    c.setUrl(YrkWebReport::serviceUrl(gProtocolRapoarte, gServerRapoarte));
    return c;
}

// Whether the signed-in issuer keeps no password for the report service,
// so that the service refuses every print of his (an issuer of an older
// company that nobody gave one). False when it cannot be told.
bool issuerHasNoReportPassword()
{
    // An empty password in memory settles the question without a query; the database is asked only
    // when this session does hold one.
    if (gParola.isEmpty())
        return true;
    if (!dmYRK || !dmYRK->pgConn)
        return false;
    // coalesce makes a NULL password count the same as an empty one.
    try {
        return dmYRK->pgConn
            ->scalar(QStringLiteral("select coalesce(operator_parola, '') = '' from emitent where emitent = :emitent"),
                     {{QStringLiteral("emitent"), gEmitent}})
            .toBool();
    } catch (const std::exception&) {
        // underWay() asks this while it is already handling a refused login. Letting a database
        // error out would replace that refusal, so a failure here answers false and the service's
        // own message goes on to the user.
        return false;
    }
}

// Turns a name such as "raportul X" into the start of a sentence, "Raportul X". The test for empty
// text is needed because text[0] must not be touched when there is no first character.
QString capitalized(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// One call of the report service, shown while it runs: the clerk sees what
// is printed and may stop it, and the windows keep painting meanwhile. A call
// the clerk stopped ends the print without a further word; one that outlasts
// its time says what was stopped; one the service refused or never answered
// says what was not printed and why, in the service's sentence or the
// program's. The wait is told to the service, whose work ends within it.
template <class F> QByteArray underWay(const QString& what, int timeoutMs, F call)
{
    // Declared before the wait box, whose stop button holds a reference to it. Locals are
    // destroyed in reverse order, so the box and its callback are gone before the object they
    // point to.
    soap::Cancellation cancellation;
    const std::unique_ptr<ui::WaitBox> box =
        ui::waits().show(QStringLiteral("Se tipareste %1 la serviciul de rapoarte...").arg(what),
                         [&cancellation] { cancellation.cancel(); });
    // The call runs to its end inside this function, which is why the print routines can let their
    // lambdas capture parameters by reference. The box stays up until the function is left, by
    // return or by exception.
    try {
        return call(timeoutMs);
    } catch (const soap::TransportError& e) {
        switch (e.kind()) {
        case soap::TransportError::Cancelled:
            // Abort replaces the transport error so that a stop asked for by the clerk does not
            // travel on as a failure with a message to show.
            throw db::Abort();
        case soap::TransportError::Timeout:
            // The kind stays Timeout, so a caller that tells the kinds apart still can; only the
            // sentence changes. Milliseconds are rounded up to whole seconds: 600000 gives 600,
            // while 1500 would give 2 rather than 1.
            throw soap::TransportError(soap::TransportError::Timeout,
                                       QStringLiteral("Serviciul de rapoarte nu a terminat %1 in %2 secunde; "
                                                      "tiparirea a fost oprita. Incercati din nou mai tarziu.")
                                           .arg(what)
                                           .arg((timeoutMs + 999) / 1000));
        case soap::TransportError::Unreachable:
        case soap::TransportError::HttpStatus:
            // Kind and HTTP status are copied into the new error and only the text gains the name
            // of what was not printed. Both texts go into one arg() call, so a percent sign
            // followed by a digit in the service's message is not taken for a placeholder.
            throw soap::TransportError(e.kind(),
                                       QStringLiteral("%1 nu a fost tiparit: %2").arg(capitalized(what), e.message()),
                                       e.httpStatus());
        case soap::TransportError::NotConfigured:
            // Passed on unchanged, since its own message already concerns the missing setting and
            // not this particular print.
            throw;
        }
        // Reached only for a kind that has no case above; the error then goes on as it came
        // instead of the function ending without a result.
        throw;
    } catch (const services::Exception& e) {
        // The order matters: the database is queried only after the service has answered with the
        // refused-login message. Any other service error, or a refusal where a password does
        // exist, is rethrown untouched.
        if (e.message() == YrkWebReport::RefusedLogin && issuerHasNoReportPassword()) {
            // A single arg() fills both occurrences of %1, so the issuer is named twice from one
            // argument.
            throw db::UserError(QStringLiteral("Emitentul %1 nu are parola pentru serviciul de rapoarte, asa ca nu "
                                               "poate tipari. Cereti administratorului o parola de rapoarte pentru "
                                               "emitentul %1.")
                                    .arg(gEmitent));
        }
        throw;
    }
}

// Gives the words underWay() puts in its messages. Type "CEC_PL" and number "15" give "documentul
// CEC_PL nr. 15"; with an empty type, as printFoaieParcurs and printDocFaraTip pass, it is
// "documentul nr. 15". It starts in lower case because it also stands in mid-sentence;
// capitalized() handles the other use.
QString documentName(const QString& tipDoc, const QString& nrDoc)
{
    return tipDoc.isEmpty() ? QStringLiteral("documentul nr. %1").arg(nrDoc)
                            : QStringLiteral("documentul %1 nr. %2").arg(tipDoc, nrDoc);
}

QString reportName(const QString& report)
{
    return QStringLiteral("raportul %1").arg(report);
}

// Shared by the four prints that name a document by date, type and number. The caller converts the
// date first, because some of them use atMidnight and others atNoon.
services::parametersClass documentParams(const QDateTime& dataDoc, const QString& pTipDoc, const QString& pNrDoc,
                                         bool pDaNuMarcheazaListarea)
{
    services::parametersClass p;
    p.dataDoc = dataDoc;
    p.tipDoc = pTipDoc;
    p.nrDoc = pNrDoc;
    // The flag is passed on as it is, without inversion: true asks for the listing to be marked.
    p.marcheazaListare = pDaNuMarcheazaListarea;
    return p;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Written aside and renamed over the old file, so a failed write never
    // leaves half a PDF behind (nor destroys the previous one).
    QSaveFile file(path);
    // The tests run in this order and stop at the first failure. A short write therefore never
    // reaches commit(), the step that puts the new file in place of the old one; without commit()
    // QSaveFile discards what it wrote.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw db::UserError(QStringLiteral("Fisierul %1 nu poate fi scris: %2")
                                .arg(QDir::toNativeSeparators(path), file.errorString()));
}

// Writes the PDF and opens it `copies` times; the text of the last failed
// opening followed by where the PDF was written (so the user can open it
// himself), empty when all succeeded.
QString deliver(const QByteArray& pdf, const QString& path, const QString& verb, int copies,
                const QString& parameters = {})
{
    // Written once, before the loop, so every copy opens the same file. A failed write throws and
    // nothing is opened; with zero copies the file is still written and the result is empty.
    writeFile(path, pdf);
    QString error;
    for (int i = 0; i < copies; ++i) {
        // A failed opening does not end the loop, so the remaining copies are still tried. If the
        // second of three fails, its text is what comes back even though the third succeeded.
        const QString text = TfrmProcedures::shellErrorText(ui::shell().execute(verb, path, parameters));
        if (!text.isEmpty())
            error = text;
    }
    // The path is added once, after the loop, and only to a real error: callers read an empty
    // result as success.
    if (!error.isEmpty())
        error += QStringLiteral("\nFisierul PDF a fost scris in %1").arg(QDir::toNativeSeparators(path));
    return error;
}

} // namespace

// Supplies the wording only. It states that nothing was printed, so it fits only where the print
// was given up before producing anything.
QString printLockedMessage()
{
    return QStringLiteral("Alt utilizator tine blocate acum datele de tiparit; nu s-a tiparit nimic. Incercati din nou "
                          "peste putin timp.");
}

QString TfrmProcedures::defaultFolderExpFacturi()
{
#ifdef Q_OS_WIN
    // The closing separator is part of the value, because file names are appended to such a folder
    // directly. The folder is only named here, not created.
    return QStringLiteral(R"(C:\ExpFacturi\)");
#else
    return QDir::homePath() + QStringLiteral("/ExpFacturi/");
#endif
}

// Removes the characters Windows forbids in file names, without putting anything in their place:
// "Factura 12/A" becomes "Factura 12A". Both slashes are among them, so the result cannot point
// into another folder. Callers pass the name without its extension, since ".pdf" is added
// afterwards.
QString TfrmProcedures::cleanFileName(const QString& name)
{
    QString clean = name;
    for (const QChar c : QStringLiteral(R"(<>:"/\|?*)"))
        clean.remove(c);
    return clean;
}

// Translates the failure codes of the Windows ShellExecute call, which reports success with a
// value above 32. An unlisted code gives an empty text, and deliver() takes that as a successful
// opening, so a further failure code has to be added here to be noticed.
QString TfrmProcedures::shellErrorText(int code)
{
    switch (code) {
    case 0:
        return QStringLiteral("Insuficienta memorie sau insuficiente resurse pentru executarea operatiei");
    case 2:
        return QStringLiteral("Fisierul solicitat nu a fost transmis sau nu a fost salvat pe hard sau");
    case 3:
        return QStringLiteral("Calea specificata pentru a gasi fisierul nu exista");
    case 5:
        return QStringLiteral("Accesul la fisier nu este permis");
    case 8:
        return QStringLiteral("Memorie insuficienta pentru completarea operatiei solicitate");
    case 11:
        return QStringLiteral("Executabilul asociat tipului de raport solicitat nu exista");
    case 26:
        return QStringLiteral("Fisierul nu este partajabil intre aplicatii sau utilizatori");
    case 27:
        return QStringLiteral("Asocierea intre fisier si utilitarul ce il deschide este eronata sau incompleta");
    case 28:
        return QStringLiteral("Tranzactia DDE esuata pentru ca timpul in care trebuia sa se desfasoare a expirat");
    case 29:
        return QStringLiteral("Tranzactia DDE a esuat.");
    case 30:
        return QStringLiteral(
            "Tranzactia DDE nu poate fi completata sau este in curs de desfasurare o alta tranzactie");
    case 31:
        return QStringLiteral("Nu exista nici o aplicatie asociata acestui tip de fisier") + u'\n'
               + QStringLiteral(
                   "Aceasta eroare poate aparea si daca incercati sa tipariti un fisier ce nu este tiparibil");
    case 32:
        return QStringLiteral("DLL-ul asociat utilitarului nu exista");
    default:
        return {};
    }
}

// Returns an empty text when the PDF was opened and the shell's error text otherwise; failures of
// the service or of writing the file arrive as exceptions instead. The other print routines keep
// to the same contract.
QString TfrmProcedures::printDoc(const QDate& pDataDoc, const QString& pTipDoc, const QString& pNrDoc,
                                 bool pDaNuMarcheazaListarea, const QString& pRptNume)
{
    const QByteArray pdf = underWay(documentName(pTipDoc, pNrDoc), YrkWebReport::DefaultTimeoutMs, [&](int timeoutMs) {
        return client().printDoc(
            accessFor(pRptNume),
            documentParams(YrkWebReport::atMidnight(pDataDoc), pTipDoc, pNrDoc, pDaNuMarcheazaListarea), timeoutMs);
    });
    // The name is fixed and shared with printFoaieParcurs and printDocFaraTip, so each of these
    // prints replaces the file of the one before.
    return deliver(pdf, fncGetTempDirectory() + QStringLiteral("rpt.pdf"), QStringLiteral("open"), 1);
}

// Lets the caller choose the file name, the shell verb and the number of copies, where printDoc
// fixes all three. The date also goes through atNoon here and through atMidnight in printDoc, so
// the two requests are not interchangeable.
QString TfrmProcedures::printDocNume(const QDate& pDataDoc, const QString& pTipDoc, const QString& pNrDoc,
                                     bool pDaNuMarcheazaListarea, const QString& pRptNume, const QString& pFileName,
                                     const QString& pPrintOpen, int pNrExemplare)
{
    const QByteArray pdf = underWay(documentName(pTipDoc, pNrDoc), YrkWebReport::DefaultTimeoutMs, [&](int timeoutMs) {
        return client().printDoc(
            accessFor(pRptNume),
            documentParams(YrkWebReport::atNoon(pDataDoc), pTipDoc, pNrDoc, pDaNuMarcheazaListarea), timeoutMs);
    });
    return deliver(pdf, fncGetTempDirectory() + cleanFileName(pFileName) + QStringLiteral(".pdf"), pPrintOpen,
                   pNrExemplare);
}

// Differs from printDocNume in two ways: the date goes through atMidnight, and a fixed parameter
// string accompanies every opening of the file.
QString TfrmProcedures::printDocNumeDuplex(const QDate& pDataDoc, const QString& pTipDoc, const QString& pNrDoc,
                                           bool pDaNuMarcheazaListarea, const QString& pRptNume,
                                           const QString& pFileName, const QString& pPrintOpen, int pNrExemplare)
{
    const QByteArray pdf = underWay(documentName(pTipDoc, pNrDoc), YrkWebReport::DefaultTimeoutMs, [&](int timeoutMs) {
        return client().printDoc(
            accessFor(pRptNume),
            documentParams(YrkWebReport::atMidnight(pDataDoc), pTipDoc, pNrDoc, pDaNuMarcheazaListarea), timeoutMs);
    });
    return deliver(pdf, fncGetTempDirectory() + cleanFileName(pFileName) + QStringLiteral(".pdf"), pPrintOpen,
                   pNrExemplare, QStringLiteral("27 &l1S"));
}

QString TfrmProcedures::printDocNumeSlv(const QDate& pDataDoc, const QString& pTipDoc, const QString& pNrDoc,
                                        bool pDaNuMarcheazaListarea, const QString& pRptNume, const QString& pFileName,
                                        const QString& pPrintOpen, int pNrExemplare)
{
    const QByteArray pdf = underWay(documentName(pTipDoc, pNrDoc), YrkWebReport::DefaultTimeoutMs, [&](int timeoutMs) {
        return client().printDoc(
            accessFor(pRptNume),
            documentParams(YrkWebReport::atMidnight(pDataDoc), pTipDoc, pNrDoc, pDaNuMarcheazaListarea), timeoutMs);
    });
    // The one print kept outside the temporary directory. The name is joined straight to
    // folderExpFacturi, which must therefore end in a separator: "C:\ExpFacturi\" and "F15" give
    // "C:\ExpFacturi\F15.pdf".
    return deliver(pdf, folderExpFacturi + cleanFileName(pFileName) + QStringLiteral(".pdf"), pPrintOpen, pNrExemplare);
}

QString TfrmProcedures::printFoaieParcurs(const QDate& pDataDoc, const QString& pNrDoc, const QString& pRptNume)
{
    // Only date and number are filled in; type and listing flag keep the defaults of
    // parametersClass, which is why documentParams() is not used.
    services::parametersClass p;
    p.dataDoc = YrkWebReport::atNoon(pDataDoc);
    p.nrDoc = pNrDoc;
    const QByteArray pdf = underWay(documentName({}, pNrDoc), YrkWebReport::DefaultTimeoutMs, [&](int timeoutMs) {
        return client().printFoaieParcurs(accessFor(pRptNume), p, timeoutMs);
    });
    return deliver(pdf, fncGetTempDirectory() + QStringLiteral("rpt.pdf"), QStringLiteral("open"), 1);
}

// Sends the same fields as printFoaieParcurs but calls a different operation of the service, so
// the report name has to suit this one.
QString TfrmProcedures::printDocFaraTip(const QDate& pDataDoc, const QString& pNrDoc, const QString& pRptNume)
{
    services::parametersClass p;
    p.dataDoc = YrkWebReport::atNoon(pDataDoc);
    p.nrDoc = pNrDoc;
    const QByteArray pdf = underWay(documentName({}, pNrDoc), YrkWebReport::DefaultTimeoutMs, [&](int timeoutMs) {
        return client().printDocFaraTip(accessFor(pRptNume), p, timeoutMs);
    });
    return deliver(pdf, fncGetTempDirectory() + QStringLiteral("rpt.pdf"), QStringLiteral("open"), 1);
}

QString TfrmProcedures::printRaportUnParam(const QString& pNrDoc, const QString& pRptNume, const QString& pFileName,
                                           const QString& pPrintOpen, int pNrExemplare)
{
    services::parametersClass p;
    // The report's single parameter travels in the document-number field, and no date is set.
    // Messages name the report rather than a document for the same reason.
    p.nrDoc = pNrDoc;
    const QByteArray pdf = underWay(reportName(pRptNume), YrkWebReport::DefaultTimeoutMs, [&](int timeoutMs) {
        return client().printRaportUnParam(accessFor(pRptNume), p, timeoutMs);
    });
    return deliver(pdf, fncGetTempDirectory() + cleanFileName(pFileName) + QStringLiteral(".pdf"), pPrintOpen,
                   pNrExemplare);
}

// Title and condition go to the service as given, without a parameter object. This print has the
// longest limit, 1200000 ms, so its time-out message speaks of 1200 seconds.
QString TfrmProcedures::printRaportDoiParam(const QString& pTitluRaport, const QString& pWhere, const QString& pRptNume,
                                            const QString& pFileName, const QString& pPrintOpen, int pNrExemplare)
{
    const QByteArray pdf = underWay(reportName(pRptNume), kTimeoutRaportDoiParamMs, [&](int timeoutMs) {
        return client().printRaportDoiParam(accessFor(pRptNume), pTitluRaport, pWhere, timeoutMs);
    });
    return deliver(pdf, fncGetTempDirectory() + cleanFileName(pFileName) + QStringLiteral(".pdf"), pPrintOpen,
                   pNrExemplare);
}

QString TfrmProcedures::printConfInstPlata(const QDate& pData, const QString& pNumeLista, const QString& pPartener,
                                           const QString& /*pWhere*/, const QString& pRptNume, const QString& pFileName,
                                           const QString& pPrintOpen, int pNrExemplare)
{
    // This operation takes a parameter class of its own, with a list date, list name and partner
    // instead of a document's type and number.
    services::parametersClassListaDocCuData p;
    p.dataList = YrkWebReport::atMidnight(pData);
    p.numeLista = pNumeLista;
    p.partener = pPartener;
    const QByteArray pdf = underWay(reportName(pRptNume), kTimeoutListMs, [&](int timeoutMs) {
        return client().printConfInstPlata(accessFor(pRptNume), p, timeoutMs);
    });
    return deliver(pdf, fncGetTempDirectory() + cleanFileName(pFileName) + QStringLiteral(".pdf"), pPrintOpen,
                   pNrExemplare);
}

// Takes three start and end date pairs. The six dates have the same type and are told apart only
// by position, as are the neighbouring strings, so the compiler will not notice two swapped
// arguments.
QString TfrmProcedures::printRaportDataList(const QDate& pDataIncep, const QDate& pDataSf, const QDate& pDataIncepFin,
                                            const QDate& pDataSfFin, const QDate& pDataIncepBal,
                                            const QDate& pDataSfBal, const QString& pMonedaRaportare,
                                            double pCursRaportare, const QString& pTitluRaport, const QString& pWhere,
                                            const QString& pRptNume, const QString& pFileName,
                                            const QString& pPrintOpen, int pNrExemplare)
{
    services::paramDataList p;
    // All six dates go through the same conversion, which keeps both ends of each interval at the
    // same time of day.
    p.dataIncep = YrkWebReport::atNoon(pDataIncep);
    p.dataSf = YrkWebReport::atNoon(pDataSf);
    p.dataIncepFin = YrkWebReport::atNoon(pDataIncepFin);
    p.dataSfFin = YrkWebReport::atNoon(pDataSfFin);
    p.dataIncepBal = YrkWebReport::atNoon(pDataIncepBal);
    p.dataSfBal = YrkWebReport::atNoon(pDataSfBal);
    p.monedaRaportare = pMonedaRaportare;
    p.cursRaportare = pCursRaportare;
    p.titluRaport = pTitluRaport;
    p.whereClause = pWhere;
    const QByteArray pdf = underWay(reportName(pRptNume), kTimeoutListMs, [&](int timeoutMs) {
        return client().printRaportDataList(accessFor(pRptNume), p, timeoutMs);
    });
    return deliver(pdf, fncGetTempDirectory() + cleanFileName(pFileName) + QStringLiteral(".pdf"), pPrintOpen,
                   pNrExemplare);
}

} // namespace yrk::core
