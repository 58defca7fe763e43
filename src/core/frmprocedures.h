#pragma once
// Routines many screens share: the unposted-edit guard, the temporary folder,
// print-template combo filling and the loading of tab-separated text files.
// The printing routines of the report service belong to this class too and
// go in frmprocedures_print.cpp.

#include "platform/db/dataset.h"

#include <QObject>
#include <QString>

class QComboBox;

namespace yrk::core {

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

    // The temporary folder, with its trailing separator.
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
