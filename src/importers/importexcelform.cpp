/*
 * Loads a spreadsheet into a staging table and then runs a server call that turns the staged rows
 * into documents or positions. One window class serves many importers: an `ImportExcelSpec`
 * decides its buttons, table, call and messages, and a subclass adds input through `extras()` and
 * `prepareCall`. Control runs from `loadFile` through `load` to `runAction`, which picks
 * `generate` or `directImport`. Three flags steer it: `m_busy` blocks a second load, `m_staged`
 * enables the action button, and `m_loaded` lets the OK button close the window. The end of the
 * file holds one such subclass and a small launcher window.
 */
#include "importexcelform.h"

#include "core/pg.h"
#include "sheetsource.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "nomenclatures/nomenclatureform.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/ui/services.h"

#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace yrk::importers {

namespace {

const QString kLoaded = QStringLiteral("Fisierul Excel a fost importat!");
const QString kNoRows = QStringLiteral("Fisierul Excel nu are nici un rand de date, doar capul de tabel: nu s-a "
                                       "importat nimic.");

// Binds the values a call names; the calls spell the key either way.
void bindKey(db::Params& p, const QString& sql, const docbase::DocumentKey& k)
{
    // Sets a value only if the call text contains the name after a colon, so a call written with
    // `:pdata_doc` gets that spelling and not `pdatadoc`. The test is a plain substring search: a
    // name that begins another one would be bound for both.
    auto setIf = [&](const char* name, const QVariant& v) {
        const QString n = QString::fromLatin1(name);
        if (sql.contains(u':' + n))
            p.set(n, v);
    };
    setIf("pdatadoc", k.dataDoc);
    setIf("pdata_doc", k.dataDoc);
    setIf("ptipdoc", k.tipDoc);
    setIf("ptip_doc", k.tipDoc);
    setIf("pnrdoc", k.nrDoc);
    setIf("pnr_doc", k.nrDoc);
}

} // namespace

// `spec` is moved from in the initializer list, so the body must read `m_spec` only.
ImportExcelForm::ImportExcelForm(ImportExcelSpec spec, QWidget* parent) : ui::Form(parent), m_spec(std::move(spec))
{
    // Drops the leading T of the class name: "TfrmImport" would show as "frmImport".
    setWindowTitle(m_spec.className.mid(1));
    auto* l = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    btnLoad = new QPushButton(QStringLiteral("Importa Fisier Excel"), this);
    btnLoad->setObjectName(m_spec.loadButton);
    connect(btnLoad, &QPushButton::clicked, this, [this] {
        const bool ok = loadFile();
        // A modal loader without its own OK button closes right after the load, and its result
        // tells the opener whether the load succeeded. With `okButton` the window stays open and
        // the user confirms.
        if (m_spec.kind == ImportKind::ModalLoader && !m_spec.okButton && isModal())
            setModalResult(ok ? ui::ModalResult::Ok : ui::ModalResult::Cancel);
    });
    top->addWidget(btnLoad);
    top->addStretch(1);
    if (!m_spec.sampleCaption.isEmpty()) {
        labelYRKhelp = new QLabel(this);
        labelYRKhelp->setObjectName(QStringLiteral("labelYRKhelp"));
        // The target "sample" is only a token that makes the text clickable; `openSample` builds
        // the real address. The caption is escaped so that its characters are not read as markup.
        labelYRKhelp->setText(QStringLiteral("<a href=\"sample\">%1</a>").arg(m_spec.sampleCaption.toHtmlEscaped()));
        labelYRKhelp->setCursor(Qt::PointingHandCursor);
        connect(labelYRKhelp, &QLabel::linkActivated, this, [this] { openSample(); });
        top->addWidget(labelYRKhelp);
    }
    l->addLayout(top);

    // Added empty at this point so that whatever a subclass puts in later appears between the load
    // button and the table.
    m_extras = new QVBoxLayout;
    l->addLayout(m_extras);

    dxSpreadSheet1 = new QTableWidget(this);
    dxSpreadSheet1->setObjectName(QStringLiteral("dxSpreadSheet1"));
    // The table is a view of rows already staged; an edit here would not reach the staging table.
    dxSpreadSheet1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->addWidget(dxSpreadSheet1, 1);
    lblStatus = new QLabel(this);
    l->addWidget(lblStatus);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    // Without a caption `btnAction` stays null, which is why later code tests it before use.
    if (!m_spec.actionCaption.isEmpty()) {
        btnAction = new QPushButton(m_spec.actionCaption, this);
        btnAction->setObjectName(m_spec.actionButton);
        connect(btnAction, &QPushButton::clicked, this, [this] { runAction(); });
        bottom->addWidget(btnAction);
    }
    if (m_spec.okButton) {
        btnOk = new QPushButton(QStringLiteral("OK"), this);
        btnOk->setObjectName(QStringLiteral("OK"));
        connect(btnOk, &QPushButton::clicked, this, [this] {
            // Only what this showing loaded is imported: an OK before any load
            // would hand the editor an earlier load, possibly another user's.
            if (!m_loaded) {
                ui::dialogs().information(QStringLiteral("Incarcati intai fisierul Excel!"));
                return;
            }
            setModalResult(ui::ModalResult::Ok);
        });
        bottom->addWidget(btnOk);
    }
    l->addLayout(bottom);
    resize(900, 600);
    updateActionButton();
}

void ImportExcelForm::formShow()
{
    // A window shown anew starts empty: rows shown or staged by an earlier
    // showing are not this one's to generate.
    m_loaded = false;
    // A running load processes events, so the window can be shown in the middle of one. The load
    // then keeps its state and fills the table itself. Otherwise only the window is reset; the
    // staging table is left alone.
    if (!m_busy)
        forgetLoad(false);
}

// Resets the window's record of a load, except `m_loaded`, which `formShow` and `loadFile` clear
// themselves. `emptyTable` also clears the staging table, as is done after a refused file.
void ImportExcelForm::forgetLoad(bool emptyTable)
{
    // `clear` removes cells and headers but keeps the table's size, so the counts are set to 0 as
    // well.
    dxSpreadSheet1->clear();
    dxSpreadSheet1->setColumnCount(0);
    dxSpreadSheet1->setRowCount(0);
    lblStatus->clear();
    m_nrCol = 0;
    m_rows = 0;
    m_staged = false;
    m_stagedFile.clear();
    if (emptyTable) {
        // A database error is only logged here. Letting it out would replace the error that made
        // `loadFile` call this.
        try {
            emptyStaging(core::pg(), m_spec.table);
        } catch (const db::DbError& e) {
            // the refusal of the file is what the clerk reads; the button
            // stays off whatever the table holds
            qWarning("%s: the staging table was not emptied: %s", qPrintable(m_spec.className), e.what());
        }
    }
    updateActionButton();
}

// The button needs staged rows and no load in progress. Code that changes either flag has to call
// this afterwards.
void ImportExcelForm::updateActionButton()
{
    if (btnAction)
        btnAction->setEnabled(!m_busy && m_staged);
}

bool ImportExcelForm::loadFile()
{
    // A second call during a load returns false without a message.
    if (m_busy)
        return false;
    // Cleared before the file is chosen, so a cancelled choice also leaves the OK button refusing.
    // The cancel is thrown outside the inner `try`, so rows staged earlier stay and the action
    // button keeps its state.
    m_loaded = false;
    return core::runReported([this] {
        const QString path = ui::dialogs().openFile(QString());
        if (path.isEmpty())
            throw db::UserError(m_spec.noFileText);
        try {
            // When this throws, the guard inside `load` has already run and may have switched the
            // action button back on for the previous file's rows. `forgetLoad` then switches it
            // off.
            load(path);
        } catch (...) {
            // A refused file leaves nothing of the one before it.
            forgetLoad(true);
            throw;
        }
    });
}

void ImportExcelForm::load(const QString& path)
{
    ui::WaitCursor wait;
    m_busy = true;
    for (QPushButton* b : {btnLoad, btnAction, btnOk})
        if (b)
            b->setEnabled(false);
    // Restores the buttons on each way out, exceptions included. The action button is left to
    // `updateActionButton`, because it may come back on only if rows are staged.
    struct Restore {
        ImportExcelForm* f;
        ~Restore()
        {
            f->m_busy = false;
            for (QPushButton* b : {f->btnLoad, f->btnOk})
                if (b)
                    b->setEnabled(true);
            f->updateActionButton();
        }
    } restore{this};

    QStringList columns;
    QList<QVariantList> preview;
    StagingLoader loader;
    // The callbacks fill local variables by reference, so they are of use only while `load` runs.
    // The header and preview rows are collected here and shown once the load has finished.
    loader.onHeader = [&](const QStringList& c) { columns = c; };
    loader.onPreviewRow = [&](const QVariantList& r) { preview << r; };
    loader.progress = [this](long rows) {
        lblStatus->setText(QStringLiteral("Randuri incarcate: %1").arg(rows));
        // Lets the row count repaint during a long load while clicks and keys are held back.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const std::unique_ptr<SheetSource> source = openSheetFile(path);
    const StagingLoad done = loader.load(core::pg(), m_spec.table, *source);

    // The view shows the staged columns and the first rows of the load.
    dxSpreadSheet1->clear();
    // The sizes must be set before the cells: header labels are applied only to existing columns,
    // and an item outside the table's range is not placed.
    dxSpreadSheet1->setColumnCount(int(columns.size()));
    dxSpreadSheet1->setHorizontalHeaderLabels(columns);
    dxSpreadSheet1->setRowCount(int(preview.size()));
    for (int r = 0; r < preview.size(); ++r)
        for (int c = 0; c < preview[r].size(); ++c)
            dxSpreadSheet1->setItem(r, c, new QTableWidgetItem(preview[r][c].toString()));
    m_nrCol = int(columns.size());
    m_rows = done.rows;
    // The thrown error passes through `loadFile`, whose handler resets the window again and
    // empties the staging table too.
    if (done.rows == 0) {
        // Only a header: nothing to generate from, and the clerk is told so.
        forgetLoad(false);
        throw db::UserError(kNoRows);
    }
    // Set only once the file is known to hold rows. `m_staged` can outlive a later cancelled
    // choice, while `m_loaded` cannot.
    m_staged = true;
    m_stagedFile = QDir::toNativeSeparators(path);
    lblStatus->setText(QStringLiteral("Fisierul %1 - randuri incarcate: %2").arg(m_stagedFile).arg(done.rows));
    m_loaded = true;
    if (m_spec.loadMessage)
        ui::dialogs().information(kLoaded);
}

void ImportExcelForm::runAction()
{
    core::runReported([this] {
        if (m_spec.kind == ImportKind::Direct)
            directImport();
        else
            generate();
    });
}

// The base importer adds nothing to the call. An override runs before the server is asked, so
// throwing there stops the generation with nothing sent.
void ImportExcelForm::prepareCall(db::Params&) {}

void ImportExcelForm::generate()
{
    // A wholesaler must be listed in `furnizori_import_facturi`. The lookup returns the code
    // itself, so null means the row is missing and the call is not made.
    if (!m_spec.wholesalerCode.isEmpty()) {
        const QVariant cod = core::pg().scalar(
            QStringLiteral("select cod_furnizor from furnizori_import_facturi where cod_furnizor = :pcodfurn"),
            db::Params().set(QStringLiteral("pcodfurn"), m_spec.wholesalerCode));
        if (cod.isNull())
            throw db::UserError(QStringLiteral("Nu se poate face importul! In tabela furnizori_import_facturi lipseste "
                                               "firma...Luati legatura cu YRK pentru setare"));
    }
    db::Params params;
    params.set(QStringLiteral("pemitent"), core::gEmitent);
    // Comes before the wait cursor, since an override may open a message box.
    prepareCall(params);
    ui::WaitCursor wait;
    db::Result result;
    try {
        result = core::pg().exec(m_spec.call, params);
    } catch (const db::DbError& e) {
        // `Message` shows its own box and then aborts, while `ErrorBox` leaves the display to the
        // caller that reports the error. In `Perr` style a call that fails outright is passed on
        // unchanged, just as with `Uncaught`.
        switch (m_spec.failure) {
        case FailureStyle::Message:
            ui::dialogs().information(db::userMessage(m_spec.errorPrefix, e));
            throw db::Abort();
        case FailureStyle::ErrorBox:
            throw db::UserError(db::userMessage(m_spec.errorPrefix, e));
        case FailureStyle::Uncaught:
        case FailureStyle::Perr:
            throw;
        }
    }
    // Here a call that ran without a database error can still have failed: its first value holds
    // the error text, and null means success.
    if (m_spec.failure == FailureStyle::Perr) {
        const QVariant perr = result.value(0, 0);
        if (!perr.isNull())
            throw db::UserError(QStringLiteral("Eroare returnata de procedura ") + perr.toString());
    }
    // A count of 0 ends quietly without the success text. A null or non-numeric answer converts to
    // 0 and ends the same way.
    if (m_spec.successWhenCounted && result.value(0, 0).toInt() <= 0)
        return;
    if (!m_spec.success.isEmpty())
        ui::dialogs().information(m_spec.success);
}

// Failures are shown as a message box and the closing text is fixed, so `failure`, `success` and
// `successWhenCounted` of the description have no effect on a direct import.
void ImportExcelForm::directImport()
{
    ui::WaitCursor wait;
    // The document the editor shows now, not the one it showed when the
    // importer was opened.
    const docbase::DocumentKey key = m_document.key();
    if (!key.isValid())
        throw db::UserError(QStringLiteral("Nu exista un document deschis in care sa se importe pozitiile!"));
    db::Params params;
    params.set(QStringLiteral("pemitent"), core::gEmitent);
    bindKey(params, m_spec.call, key);
    try {
        core::pg().exec(m_spec.call, params);
    } catch (const db::DbError& e) {
        ui::dialogs().information(db::userMessage(m_spec.errorPrefix, e));
        throw db::Abort();
    }
    // Reached only when the call succeeded, so the editor then shows the new positions.
    m_document.refreshAndRecalc();
    ui::dialogs().information(QStringLiteral("Import realizat!"));
}

void ImportExcelForm::openSample()
{
    // The samples are published beside the help pages; the desktop's opener
    // downloads or shows them.
    ui::shell().execute(QStringLiteral("open"),
                        nomenclatures::helpPageAddress(QStringLiteral("modele/") + m_spec.sampleFile));
}

// ------------------------------------------------------------ Dedadodidevori

TfrmImportDedadodidevori_FactFI_excel::TfrmImportDedadodidevori_FactFI_excel(QWidget* parent)
    : ImportExcelForm(
        [] {
            // The description is built in a lambda because the base constructor needs it complete
            // before this body runs.
            ImportExcelSpec s;
            s.className = QStringLiteral("TfrmImportDedadodidevori_FactFI_excel");
            s.table = {QStringLiteral("temp_dedadodidevori_1"), true, HeaderVariant::Common};
            s.loadButton = QStringLiteral("cxButton2");
            s.sampleCaption = QStringLiteral("Descarca Model Fisier");
            s.sampleFile = QStringLiteral("import_facturi.csv");
            s.actionButton = QStringLiteral("cxButton3");
            s.actionCaption = QStringLiteral("Genereaza Facturi");
            // `:pluna` and `:pan` are filled by this class's `prepareCall`; the names must match
            // there.
            s.call = QStringLiteral("SELECT * FROM o_import_dedadodidevori_FactFI_excel(:pemitent, :pluna, :pan)");
            s.success = QStringLiteral("Facturile au fost generate!");
            s.errorPrefix = QStringLiteral("Nu s-a generat nici un document");
            return s;
        }(),
        parent)
{
    auto* title = new QLabel(QStringLiteral("Import FacFI Dedadodidevori din Excel"), this);
    title->setToolTip(QStringLiteral("Excel fisiere (.xls) sau Text delimitat prin TAB (.txt)"));
    // `extras()` can be used here because the base constructor has already created the layout.
    extras()->addWidget(title);
    extras()->addWidget(new QLabel(QStringLiteral("COMPLETATI LUNA si AN PENTRU CARE IMPORTATI "), this));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Luna (2 caractere numerice)"), this));
    cxTextEdit1 = new QLineEdit(this);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    row->addWidget(cxTextEdit1);
    row->addWidget(new QLabel(QStringLiteral("Anul (4 caractere numerice)"), this));
    cxTextEdit2 = new QLineEdit(this);
    cxTextEdit2->setObjectName(QStringLiteral("cxTextEdit2"));
    row->addWidget(cxTextEdit2);
    row->addStretch(1);
    extras()->addLayout(row);
}

// Clearing both boxes makes the user enter the period anew at each showing, so one from an earlier
// import is not reused by accident.
void TfrmImportDedadodidevori_FactFI_excel::formShow()
{
    ImportExcelForm::formShow();
    cxTextEdit1->clear();
    cxTextEdit2->clear();
}

// The check throws before anything is bound. The values are sent as text in the form typed, so
// "07" keeps its zero.
void TfrmImportDedadodidevori_FactFI_excel::prepareCall(db::Params& params)
{
    checkMonthYear(cxTextEdit1->text(), cxTextEdit2->text());
    params.set(QStringLiteral("pluna"), cxTextEdit1->text(), db::ParamType::Text);
    params.set(QStringLiteral("pan"), cxTextEdit2->text(), db::ParamType::Text);
}

// The month is judged before the year, so with both wrong only the month is reported. "3" and
// "2015" pass; "13" stops at the month.
void checkMonthYear(const QString& luna, const QString& an)
{
    auto stop = [](const QString& text) {
        ui::dialogs().information(text);
        throw db::Abort();
    };
    if (luna.isEmpty() || an.isEmpty())
        stop(QStringLiteral("Completati luna an pentru care faceti importul!"));
    // Spaces around the number are ignored. A box holding only spaces is not caught as empty
    // above; it fails here as not a whole number.
    auto whole = [](const QString& text) {
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        if (!ok)
            throw db::UserError(QStringLiteral("'%1' nu este un numar intreg valid").arg(text));
        return n;
    };
    const int m = whole(luna);
    if (m < 1 || m > 12)
        stop(QStringLiteral("Luna incorecta! "));
    const int y = whole(an);
    // 2012 is refused, 2013 and 2030 are accepted, 2031 is refused.
    if (!(y > 2012 && y <= 2030))
        stop(QStringLiteral("Revedeti anul! "));
}

// ------------------------------------------------------------ Import (Specific)

TfrmImportSpecificFurn::TfrmImportSpecificFurn(QWidget* parent) : ui::Form(parent)
{
    setWindowTitle(QStringLiteral("frmImportSpecificFurn"));
    auto* l = new QVBoxLayout(this);
    cxButton1 = new QPushButton(QStringLiteral("Facturi Furnizori DIZEVARUVED"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    connect(cxButton1, &QPushButton::clicked, this, [] {
        core::runReported([] {
            // The window is looked up at the click, so it need not be registered when this form is
            // built. A missing one is reported by name.
            ui::Form* f = ui::FormRegistry::instance().get(QStringLiteral("TfrmImportFurnDizevaruved"));
            if (!f)
                throw db::UserError(QStringLiteral("Fereastra TfrmImportFurnDizevaruved nu este disponibila"));
            f->show();
            // Brings the window to the front if it was already open behind others.
            f->raise();
        });
    });
    l->addWidget(cxButton1);
    resize(320, 100);
}

} // namespace yrk::importers
