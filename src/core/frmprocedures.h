#pragma once
// Routines many screens share: the unposted-edit guard, the temporary folder,
// print-template combo filling and the loading of tab-separated text files.
// The printing routines of the report service belong to this class too and
// go in frmprocedures_print.cpp.

#include "platform/db/dataset.h"
#include "platform/db/error.h"

#include <QDate>
#include <QObject>
#include <QString>

class QComboBox;

namespace yrk::core {

// What a print says when another user's lock stops what it reads or writes.
QString printLockedMessage();

// Runs `print`, all a print does (its reading and writing, then its call of
// the report service): another user's lock on what it needs ends it with a
// print's sentence, never a save's, which would speak of values kept on the
// screen.
template <class F> void guardPrint(F&& print)
{
    try {
        print();
    } catch (const db::DbError& e) {
        if (e.sqlState() == QLatin1String("55P03"))
            throw db::UserError(printLockedMessage());
        throw;
    }
}

class TfrmProcedures : public QObject {
    Q_OBJECT
public:
    explicit TfrmProcedures(QObject* parent = nullptr);

    // Print templates of the report service (owned).
    db::Dataset* dsRaportTipizate = nullptr;
    db::Dataset* dsRaportTipizateLike = nullptr;

    // Stops the calling operation when `dsD` holds an unposted record: tells
    // the user to post or cancel it, then throws db::Abort.
    void VerificareDs(const db::Dataset& dsD);

    // The temporary folder of the print files, with its trailing separator:
    // a folder of the user's own that nobody else can open (mode 0700),
    // created when missing. Raises db::UserError when it cannot be made.
    QString fncGetTempDirectory() const;

    // Replaces the combo's items with the report-service template names of a
    // template kind: exactly `pTipizat` when `pDaNuTipizatStrict`, otherwise
    // every kind that begins with it (any case) and has one more character.
    // Returns true when at least one template was found.
    bool umpleComboBoxTipizate(QComboBox* pComboBox, const QString& pTipizat, bool pDaNuTipizatStrict,
                               bool pDaNuValuta);

    // Loads every line after the first (a header) of a text file into the
    // one-column table `pNumeTabelaTmp` (rand text), recreated first. With
    // `pDaNuDialog` the user picks the file. Returns false when the user
    // cancels or the file has no data line (the user is told). A file that
    // cannot be read raises db::UserError before the table is touched.
    bool fncPreluareFisierTabDelimited(const QString& pNumeFisier, bool pDaNuDialog, const QString& pNumeTabelaTmp);

    // Writes an empty file named `pNumeFisier` (relative to the current
    // folder); nothing is fetched. Returns true.
    bool fisierBilantScurt(int pAn, const QString& pPerioada, const QString& pNumeFisier);

    // ------------------------------------------------------------ printing through the report service
    // (frmprocedures_print.cpp) Each routine asks the report service to
    // render one report as PDF for the issuing company (user gEmitent,
    // password gParola, database gBazaDate, report pRptNume), writes the
    // bytes to a file and opens it through the shell with the verb, once per
    // copy (0 copies: the file only). The result is the text of the last
    // shell failure, empty when every opening succeeded. A fault of the
    // service or of the network, or a file that cannot be written, raises
    // before anything is written or opened.
    //
    // While the service works, a box (ui::waits()) says what is printed,
    // with a button that stops the call: the windows keep painting, and a
    // stopped print raises db::Abort (nothing to say, nothing written). A
    // call that outlasts its time raises a TransportError saying so.
    //
    // File names are stripped of < > : " / \ | ? * and get ".pdf"; the file
    // goes to the temporary folder, except for printDocNumeSlv
    // (folderExpFacturi) and the three routines that always write "rpt.pdf".

    // "rpt.pdf", opened once with "open"; the date is sent at 00:00.
    QString printDoc(const QDate& pDataDoc, const QString& pTipDoc, const QString& pNrDoc, bool pDaNuMarcheazaListarea,
                     const QString& pRptNume);
    // The document's date is sent at noon.
    QString printDocNume(const QDate& pDataDoc, const QString& pTipDoc, const QString& pNrDoc,
                         bool pDaNuMarcheazaListarea, const QString& pRptNume, const QString& pFileName,
                         const QString& pPrintOpen, int pNrExemplare);
    // As printDocNume, the date at 00:00, the shell also given "27 &l1S"
    // (double-sided printing for the program registered for PDF files).
    QString printDocNumeDuplex(const QDate& pDataDoc, const QString& pTipDoc, const QString& pNrDoc,
                               bool pDaNuMarcheazaListarea, const QString& pRptNume, const QString& pFileName,
                               const QString& pPrintOpen, int pNrExemplare);
    // As printDocNume, the date at 00:00, the file in folderExpFacturi.
    QString printDocNumeSlv(const QDate& pDataDoc, const QString& pTipDoc, const QString& pNrDoc,
                            bool pDaNuMarcheazaListarea, const QString& pRptNume, const QString& pFileName,
                            const QString& pPrintOpen, int pNrExemplare);
    // "rpt.pdf", opened once with "open"; date (noon) and number only.
    QString printFoaieParcurs(const QDate& pDataDoc, const QString& pNrDoc, const QString& pRptNume);
    QString printDocFaraTip(const QDate& pDataDoc, const QString& pNrDoc, const QString& pRptNume);
    QString printRaportUnParam(const QString& pNrDoc, const QString& pRptNume, const QString& pFileName,
                               const QString& pPrintOpen, int pNrExemplare);
    // Title and WHERE text go to the service as they are; waits up to 20 minutes.
    QString printRaportDoiParam(const QString& pTitluRaport, const QString& pWhere, const QString& pRptNume,
                                const QString& pFileName, const QString& pPrintOpen, int pNrExemplare);
    // The list at a date (00:00) for a partner; pWhere is not sent. Waits up to 10 minutes.
    QString printConfInstPlata(const QDate& pData, const QString& pNumeLista, const QString& pPartener,
                               const QString& pWhere, const QString& pRptNume, const QString& pFileName,
                               const QString& pPrintOpen, int pNrExemplare);
    // The six period dates (each at noon), reporting currency and rate, title
    // and WHERE text. Waits up to 10 minutes.
    QString printRaportDataList(const QDate& pDataIncep, const QDate& pDataSf, const QDate& pDataIncepFin,
                                const QDate& pDataSfFin, const QDate& pDataIncepBal, const QDate& pDataSfBal,
                                const QString& pMonedaRaportare, double pCursRaportare, const QString& pTitluRaport,
                                const QString& pWhere, const QString& pRptNume, const QString& pFileName,
                                const QString& pPrintOpen, int pNrExemplare);

    // The folder printDocNumeSlv writes into (it must exist), with its
    // trailing separator.
    QString folderExpFacturi = defaultFolderExpFacturi();
    static QString defaultFolderExpFacturi(); // C:\ExpFacturi\ on Windows, ~/ExpFacturi/ elsewhere
    // The file name as the print routines write it: the characters Windows
    // refuses in a name removed.
    static QString cleanFileName(const QString& name);
    // The message for a shell result, empty for success and unknown codes.
    static QString shellErrorText(int code);
};

// The shared instance; reach it through procedures(), which creates it on
// first use (owned by the application object).
inline TfrmProcedures* frmProcedures = nullptr;
TfrmProcedures& procedures();

// The lines of a text file as the suppliers send them: UTF-8, or the
// Romanian Windows code page when the bytes are not valid UTF-8. A trailing
// line break gives no extra empty line.
QStringList readTextFileLines(const QByteArray& bytes);

} // namespace yrk::core
