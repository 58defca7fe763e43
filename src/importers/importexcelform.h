#pragma once
// The Excel-to-staging import frame: a window that loads a supplier's sheet
// into the importer's staging table ("Importa Fisier Excel") and then lets a
// server function of the company database turn the staged rows into
// documents or positions. Every importer of this shape is this one class
// with its own description; a member class exists only for what departs
// from it (the month and year boxes of one importer).

#include "docbase/documentcontext.h"
#include "stagingloader.h"

#include "platform/db/params.h"
#include "platform/ui/form.h"

#include <QString>

class QLabel;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace yrk::importers {

// How an importer is used.
enum class ImportKind {
    Menu,        // opened from the menu; its button creates documents for the issuer
    ModalLoader, // shown modally by an editor: it only loads, then closes with OK
    Direct,      // shown beside an editor: its button imports into the document shown there
};

// What the generation button does with a failure of its server call.
enum class FailureStyle {
    Message,  // a message box: the prefix followed by the server's text
    ErrorBox, // the error box: the prefix followed by the server's text
    Uncaught, // the error box with the server's own text
    Perr,     // the call answers an error text in `perr`; a non-null one is shown in the error box
};

struct ImportExcelSpec {
    QString className;
    StagingTable table;
    ImportKind kind = ImportKind::Menu;
    QString loadButton = QStringLiteral("cxButton1"); // object name of "Importa Fisier Excel"
    QString noFileText = QStringLiteral("Nu s-a ales nici un fisier...");
    bool loadMessage = true; // "Fisierul Excel a fost importat!" after a completed load
    QString sampleCaption;   // the sample link's text; empty: no link
    QString sampleFile;      // the sample's file name among the published models

    // The second button and its server call (named parameters :pemitent,
    // :pdatadoc / :pdata_doc, :ptipdoc / :ptip_doc, :pnrdoc / :pnr_doc,
    // :pluna, :pan).
    QString actionButton = QStringLiteral("cxButton2");
    QString actionCaption;
    QString call;
    QString success; // empty: nothing is shown
    // The call answers how many documents it made; the success text only
    // when it made some.
    bool successWhenCounted = false;
    QString errorPrefix;
    FailureStyle failure = FailureStyle::Message;
    // The partner code a wholesaler's generation needs in furnizori_import_facturi.
    QString wholesalerCode;
    // A modal loader that stays open after a load and returns OK by its own button.
    bool okButton = false;
};

class ImportExcelForm : public ui::Form {
    Q_OBJECT
public:
    explicit ImportExcelForm(ImportExcelSpec spec, QWidget* parent = nullptr);

    QString formName() const override { return m_spec.className; }
    const ImportExcelSpec& spec() const { return m_spec; }

    QPushButton* btnLoad = nullptr;         // "Importa Fisier Excel"
    QPushButton* btnAction = nullptr;       // generation / import (nullptr for a modal loader)
    QPushButton* btnOk = nullptr;           // "OK" of a loader that stays open
    QLabel* labelYRKhelp = nullptr;         // the sample link (nullptr without a sample)
    QTableWidget* dxSpreadSheet1 = nullptr; // the staged columns and the first rows
    QLabel* lblStatus = nullptr;

    // Number of header columns of the last completed load.
    int nrCol() const { return m_nrCol; }
    long loadedRows() const { return m_rows; }
    // Whether a load completed since the form was last shown.
    bool loadCompleted() const { return m_loaded; }
    // Whether the window shows rows staged by a load of its own: the
    // generation button is on only then. A refused load or a new showing
    // empties the window; a file whose rows are staged is named above them.
    bool holdsStagedRows() const { return m_staged; }
    const QString& stagedFile() const { return m_stagedFile; }

    // The document a direct importer imports into: the editor's context,
    // whose current key is read when the button is pressed.
    void setDocument(const docbase::DocumentContext& ctx) { m_document = ctx; }

    // "Importa Fisier Excel": asks for a file and loads it (reports its own
    // failures; true when the load completed).
    bool loadFile();
    // The second button (reports its own failures).
    void runAction();

protected:
    void formShow() override;
    // Checks and parameters a member adds to the call; throws to stop.
    virtual void prepareCall(db::Params& params);
    QVBoxLayout* extras() const { return m_extras; }

private:
    void load(const QString& path);
    // The window and the staging table hold nothing loaded.
    void forgetLoad(bool emptyTable);
    void updateActionButton();
    void generate();
    void directImport();
    void openSample();

    ImportExcelSpec m_spec;
    docbase::DocumentContext m_document;
    QVBoxLayout* m_extras = nullptr;
    int m_nrCol = 0;
    long m_rows = 0;
    bool m_loaded = false;
    bool m_staged = false;
    QString m_stagedFile;
    bool m_busy = false;
};

// The one departing member: the month and the year the invoices belong to.
class TfrmImportDedadodidevori_FactFI_excel : public ImportExcelForm {
    Q_OBJECT
public:
    explicit TfrmImportDedadodidevori_FactFI_excel(QWidget* parent = nullptr);
    class QLineEdit* cxTextEdit1 = nullptr; // month
    class QLineEdit* cxTextEdit2 = nullptr; // year

protected:
    void formShow() override;
    void prepareCall(db::Params& params) override;
};

// The month (1 to 12) and year (2013 to 2030) the invoices of a journal
// belong to: an empty or out-of-range value is told to the user and stops the
// import (db::Abort); a value that is no whole number raises db::UserError.
void checkMonthYear(const QString& luna, const QString& an);

// "Import (Specific)": a button per supplier with an importer of its own.
class TfrmImportSpecificFurn : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmImportSpecificFurn(QWidget* parent = nullptr);
    QPushButton* cxButton1 = nullptr; // "Facturi Furnizori DIZEVARUVED"
};

} // namespace yrk::importers
