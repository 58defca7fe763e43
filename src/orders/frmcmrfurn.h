#pragma once
// Consignment notes of international road transport (CMR): the notes from a
// date on, listed in the header's grid, their transported articles, and the
// invoice generated from a note on the server together with the documents
// already generated from it. The note's totals are the database's: the list
// is read again after every change of a line.

#include "docbase/documenteditorform.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace yrk::orders {

class TfrmCMRfurn : public docbase::DocumentEditorForm {
    Q_OBJECT
public:
    explicit TfrmCMRfurn(QWidget* parent = nullptr);
    ~TfrmCMRfurn() override;

    static docbase::EditorSpec description();

    // ------------------------------------------------------------ datasets (owned, on pgConn)
    db::Dataset* dsDocCreare = nullptr; // "Facturi asociate": the documents generated from the note

    // ------------------------------------------------------------ controls
    grid::DataGrid* gridDoc = nullptr;    // the notes
    grid::DataGrid* gridCreare = nullptr; // the associated documents
    QDateEdit* dtpCautare = nullptr;      // "Cautare CMR de la"
    QDateEdit* dtpData = nullptr;         // "Data" of the generated document; its minimum reads as empty
    QComboBox* cmbTipDoc = nullptr;       // "Tip document"
    QLineEdit* edtNumar = nullptr;        // "Numar"

    // "Cauta": the notes from the search date on, their lines and documents.
    void Cauta();
    // "GENEREAZA": the document of the chosen date, type and number from the
    // current note.
    void Genereaza();

    // The "Data" of the generation, or an invalid date when none is chosen.
    QDate dataGenerare() const;
    void setDataGenerare(const QDate& d);

protected:
    void buildHeader() override;
    void lookupHeader(const QString& field) override;
    void lookupPosition(const QString& field) override;
    void beforeOpenDocument() override;
    void openDocument() override;
    std::optional<db::Params> showingListParams() override;
    void formClose() override;

private:
    bool m_cautat = false; // the lists stay closed until the first "Cauta"
};

inline TfrmCMRfurn* frmCMRfurn = nullptr;

} // namespace yrk::orders
