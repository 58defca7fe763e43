/*
 * Searches the CMR notes from a chosen date on, lets their lines be edited and has the server
 * build another document out of the current note. The notes in dsDoc are the master; dsDocPoz
 * holds their lines and dsDocCreare the documents already generated from them. openDocument leaves
 * all three closed until Cauta sets m_cautat, which beforeOpenDocument clears again. Genereaza
 * joins the current note's key with the date, type and number from the header, then rereads
 * dsDocCreare so the result shows beside the lines.
 */
#include "frmcmrfurn.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "docbase/articlepick.h"
#include "docbase/currencypick.h"
#include "docbase/lookuptable.h"
#include "invoices/invoicetotals.h"
#include "nomenclatures/chooser.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/grid/columntraits.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/datebox.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/services.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::orders {

using db::Dataset;
using db::ParamType;
using nomenclatures::choose;

namespace {

const QString kCmr = QStringLiteral("CMR");

// The start date is inclusive and there is no end date. A null pDataIncep matches no row, because
// a comparison with null is never true in SQL.
const char* const kSqlNote = R"(
select * from doc where tip_doc = 'CMR' and data_doc >= :pDataIncep order by data_doc, tip_doc, nr_doc
)";
const char* const kSqlLiniiCmr = R"(
select * from doc_poz where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc order by scv
)";
// The parameters carry the key of the source note, while the selected columns of the same names
// are the key of the document made from it.
const char* const kSqlCreare = R"(
select data_doc, tip_doc, nr_doc
  from doc_creare
 where data_doc_sursa = :data_doc and tip_doc_sursa = :tip_doc and nr_doc_sursa = :nr_doc
 order by data_doc, tip_doc, nr_doc
)";
const char* const kSqlGenerare = R"(
SELECT o_gen_fact_din_cmr(:pemitent, :pdatacmr, :ptipcmr, :pnrcmr, :pdatadoc, :ptipdoc, :pnrdoc)
)";

// Maps a line field to its chooser form and the field pairs used with it. description() takes the
// form names from here and lookupPosition runs the lookups, so a new entry serves both. The
// article is left out because picking it also decides the price.
const docbase::LookupTable& cmrPositionLookups()
{
    static const docbase::LookupTable m = {
        {QStringLiteral("um"), {QStringLiteral("TfrmUm"), {{"um", "um"}}}},
        {QStringLiteral("proc_tva"), {QStringLiteral("TfrmTVA"), {{"proc_tva", "proc_tva"}}}},
    };
    return m;
}

// Sets the fields' own rules once the dataset knows its fields.
void requireCmr(Dataset* ds, std::initializer_list<const char*> fields)
{
    // The rule is applied at every opening, and a name the result does not have is skipped. Only
    // the pointers in the list are kept, so callers must pass string literals or other text that
    // outlives the dataset.
    QObject::connect(ds, &Dataset::opened, ds, [ds, names = std::vector<const char*>(fields)] {
        for (const char* n : names)
            if (db::Field* f = ds->findField(QString::fromLatin1(n)))
                f->required = true;
    });
}

} // namespace

docbase::EditorSpec TfrmCMRfurn::description()
{
    docbase::EditorSpec s;
    s.className = QStringLiteral("TfrmCMRfurn");
    s.caption = QStringLiteral("CMR");
    s.tipDoc = kCmr;
    s.headerSql = QString::fromLatin1(kSqlNote);
    s.positionsSql = QString::fromLatin1(kSqlLiniiCmr);
    s.positionColumns = {grid::column("scv", "Scv"),          grid::column("articol", "Articol", {.lookup = true}),
                         grid::column("cant", "Cant"),        grid::column("um", "UM", {.lookup = true}),
                         grid::column("pret", "PretFaraTVA"), grid::column("proc_tva", "%TVA", {.lookup = true})};
    for (const auto& [field, l] : cmrPositionLookups())
        s.positionChoosers[field] = l.chooser;
    s.positionChoosers[QStringLiteral("articol")] = QStringLiteral("TfrmArticol");
    s.buttons = {};
    return s;
}

TfrmCMRfurn::TfrmCMRfurn(QWidget* parent) : DocumentEditorForm(description(), parent)
{
    frmCMRfurn = this;
    db::Connection* conn = core::dmYRK ? core::dmYRK->pgConn : nullptr;
    // Declares the parameter as a date without a value; openDocument fills it in just before
    // opening.
    dsDoc->setParam(QStringLiteral("pDataIncep"), QVariant(), ParamType::Date);
    // The type and the issuer are read-only in the grid, so a new note gets them here. The type
    // has to be CMR, or kSqlNote would not return the note at the next reading.
    dsDoc->onNewRecord = [](Dataset& ds) {
        ds.setValue(QStringLiteral("tip_doc"), kCmr);
        ds.setValue(QStringLiteral("moneda"), invoices::kLei);
        ds.setValue(QStringLiteral("emitent"), core::gEmitent);
        ds.setValue(QStringLiteral("operator"), core::gEmitent);
    };
    requireCmr(dsDoc, {"data_doc", "tip_doc", "nr_doc", "moneda", "operator"});
    requireCmr(dsDocPoz, {"articol", "pret", "um"});
    // The note's totals are kept by the database from its lines.
    const auto citesteNote = [this](Dataset&) {
        // Skipped while the note itself is being edited, so that its unsaved fields are not read
        // over.
        if (dsDoc->isOpen() && !dsDoc->isEditing())
            dsDoc->refresh();
    };
    dsDocPoz->afterPost = citesteNote;
    dsDocPoz->afterDelete = citesteNote;

    dsDocCreare = db::newDataset(conn, this, "dsDocCreare", QString::fromLatin1(kSqlCreare), true);
    dsDocCreare->setMaster(dsDoc, docbase::keyLink());
    // The date part of the key needs its own type; the other two parts are text.
    for (const char* p : {"data_doc", "tip_doc", "nr_doc"})
        dsDocCreare->setParam(QString::fromLatin1(p), QVariant(),
                              qstrcmp(p, "data_doc") == 0 ? ParamType::Date : ParamType::Text);

    // These captions are the same ones buildHeader passes to makeButton, so change them in both
    // places together.
    addLocalAction(QStringLiteral("Cauta"), [this] { Cauta(); });
    addLocalAction(QStringLiteral("GENEREAZA"), [this] { Genereaza(); });
    buildUi();

    // The current options are read, changed and set back, which keeps the settings made for the
    // grid earlier.
    grid::GridOptions o = gridPoz->options();
    o.filterRow = true;
    gridPoz->setOptions(o);
    gridPoz->setObjectName(QStringLiteral("gridDocPoz"));

    auto* creare = new QGroupBox(QStringLiteral("Facturi asociate"), this);
    auto* cl = new QVBoxLayout(creare);
    gridCreare = new grid::DataGrid(creare);
    gridCreare->setObjectName(QStringLiteral("gridDocCreare"));
    gridCreare->setDataset(dsDocCreare);
    grid::GridDescription d;
    d.columns = {grid::column("data_doc", "DataDoc", {.readOnly = true}),
                 grid::column("tip_doc", "TipDoc", {.readOnly = true}),
                 grid::column("nr_doc", "NrDoc", {.readOnly = true})};
    d.options.editable = false;
    d.options.appendAllowed = false;
    d.options.deleteAllowed = false;
    d.options.filterRow = true;
    gridCreare->setup(d);
    cl->addWidget(gridCreare);
    // The associated documents stand beside the lines.
    if (auto* l = qobject_cast<QVBoxLayout*>(layout())) {
        // Relies on the lines being the last item of the form's layout; a widget added after them
        // would be moved instead. takeAt hands over the layout item, and deleting it later frees
        // only that wrapper, not the widget, which by then sits in the new row. The lines and the
        // associated documents share the width 3 to 1.
        QLayoutItem* lines = l->takeAt(l->count() - 1);
        auto* row = new QHBoxLayout;
        row->addWidget(lines->widget(), 3);
        row->addWidget(creare, 1);
        delete lines;
        l->addLayout(row, 1);
    }
    updateActionStates();
}

TfrmCMRfurn::~TfrmCMRfurn()
{
    // A form built later takes over the global pointer, so it is cleared only if it still points
    // to the one being destroyed.
    if (frmCMRfurn == this)
        frmCMRfurn = nullptr;
}

void TfrmCMRfurn::buildHeader()
{
    auto* l = new QVBoxLayout(pnlAntet);
    l->setContentsMargins(0, 0, 0, 0);

    auto* top = new QHBoxLayout;
    auto* cautare = new QGroupBox(QStringLiteral("Cautare CMR de la"), pnlAntet);
    auto* cl = new QHBoxLayout(cautare);
    dtpCautare = ui::dateBox(cautare, "dtpCautare");
    cl->addWidget(dtpCautare);
    cl->addWidget(makeButton({QStringLiteral("Cauta")}, cautare));
    top->addWidget(cautare);

    auto* gen = new QGroupBox(QStringLiteral("Genereaza document - stabilirea parametrilor"), pnlAntet);
    auto* gl = new QHBoxLayout(gen);
    gl->addWidget(new QLabel(QStringLiteral("Data"), gen));
    dtpData = ui::dateBox(gen, "dtpData");
    // The lowest date stands for "none chosen" and shows as an empty box.
    dtpData->setMinimumDate(QDate(1900, 1, 1));
    // Qt switches the special text off when it is given an empty string, hence the single space.
    dtpData->setSpecialValueText(QStringLiteral(" "));
    dtpData->setDate(dtpData->minimumDate());
    gl->addWidget(dtpData);
    gl->addWidget(new QLabel(QStringLiteral("Tip document"), gen));
    cmbTipDoc = new QComboBox(gen);
    cmbTipDoc->setObjectName(QStringLiteral("cmbTipDoc"));
    // A type outside the list can be typed too; Genereaza passes on the text, not the index.
    cmbTipDoc->setEditable(true);
    cmbTipDoc->addItems(
        {QStringLiteral("FactFI"), QStringLiteral("FactFE"), QStringLiteral("FactCI"), QStringLiteral("FactCE")});
    // Qt selects the first item when an empty box is filled. Without this line FactFI would be
    // preselected and the check for a missing type in Genereaza would not catch a forgotten
    // choice.
    cmbTipDoc->setCurrentIndex(-1);
    cmbTipDoc->setMinimumContentsLength(8);
    gl->addWidget(cmbTipDoc);
    gl->addWidget(new QLabel(QStringLiteral("Numar"), gen));
    edtNumar = new QLineEdit(gen);
    edtNumar->setObjectName(QStringLiteral("edtNumar"));
    gl->addWidget(edtNumar);
    gl->addWidget(makeButton({QStringLiteral("GENEREAZA")}, gen));
    top->addWidget(gen, 1);
    l->addLayout(top);

    auto* note = new QGroupBox(QStringLiteral("Document CMR"), pnlAntet);
    auto* nl = new QVBoxLayout(note);
    gridDoc = new grid::DataGrid(note);
    gridDoc->setObjectName(QStringLiteral("gridDoc"));
    gridDoc->setDataset(dsDoc);
    // Builds a column whose ellipsis button opens the header lookup for its own field. The name is
    // copied into the handler, which runs long after this method has returned.
    const auto lookup = [this](const char* field) {
        grid::ColumnSpec c = grid::column(field, "", {.lookup = true});
        const QString f = QString::fromLatin1(field);
        c.onEllipsis = [this, f] { core::runReported([&] { lookupHeader(f); }); };
        return c;
    };
    grid::ColumnSpec moneda = lookup("moneda");
    moneda.caption = QStringLiteral("Moneda");
    grid::ColumnSpec partener = lookup("partener");
    partener.caption = QStringLiteral("Partener");
    grid::GridDescription d;
    d.columns = {grid::column("data_doc", "DataDoc"),
                 grid::column("tip_doc", "TipDoc", {.readOnly = true}),
                 grid::column("nr_doc", "NrDoc"),
                 moneda,
                 grid::column("curs", "Curs", {.readOnly = true}),
                 partener,
                 grid::column("emitent", "Emitent", {.readOnly = true}),
                 grid::column("val_mon_marfa", "ValoareFaraTVA", {.readOnly = true}),
                 grid::column("obs_txt", "Observatii")};
    d.options.filterRow = true;
    d.options.navigator = true;
    d.options.appendAllowed = true;
    gridDoc->setup(d);
    gridDoc->setMinimumHeight(200);
    nl->addWidget(gridDoc);
    l->addWidget(note, 1);
    // The grid has its own navigator switched on above.
    navAntet->hide();
}

// Turns the minimum date back into an invalid one, so 1 January 1900 itself can never be used as a
// document date.
QDate TfrmCMRfurn::dataGenerare() const
{
    return dtpData->date() == dtpData->minimumDate() ? QDate() : dtpData->date();
}

void TfrmCMRfurn::setDataGenerare(const QDate& d)
{
    // QDateEdit ignores an invalid date and would keep the old one, so the minimum is set in its
    // place.
    dtpData->setDate(d.isValid() ? d : dtpData->minimumDate());
}

// ================================================================ opening

void TfrmCMRfurn::beforeOpenDocument()
{
    // Proposes the last ten days: on the 25th the box starts at the 15th. Any earlier search is
    // forgotten, so the lists stay closed until the user asks for them.
    dtpCautare->setDate(ui::clock().today().addDays(-10));
    m_cautat = false;
}

void TfrmCMRfurn::openDocument()
{
    // The dependent datasets close before the notes and open after them, since their queries take
    // the key of the current note.
    dsDocCreare->close();
    dsDocPoz->close();
    dsDoc->close();
    if (!m_cautat)
        return;
    // The date is taken from the box at each opening, so a reopening follows a date changed since
    // the last search.
    dsDoc->setParam(QStringLiteral("pDataIncep"), dtpCautare->date(), ParamType::Date);
    dsDoc->open();
    dsDocPoz->open();
    dsDocCreare->open();
}

// Gives the parameters of the list on screen, or nothing before the first search. They are set on
// a copy, so dsDoc keeps its own.
std::optional<db::Params> TfrmCMRfurn::showingListParams()
{
    if (!m_cautat)
        return std::nullopt;
    db::Params list = dsDoc->params();
    list.set(QStringLiteral("pDataIncep"), dtpCautare->date(), ParamType::Date);
    return list;
}

void TfrmCMRfurn::Cauta()
{
    // Pending edits are dealt with before anything is closed. The flag must be set before
    // reopening, because openDocument stops early while it is false.
    guardEdits();
    ui::WaitCursor wait;
    m_cautat = true;
    reopenDocument();
}

void TfrmCMRfurn::formClose()
{
    // This dataset was added by the form itself, so it is closed here, ahead of the base class's
    // own closing.
    dsDocCreare->close();
    DocumentEditorForm::formClose();
}

// ================================================================ lookups

void TfrmCMRfurn::lookupHeader(const QString& field)
{
    if (field != QLatin1String("partener"))
        DocumentEditorForm::lookupHeader(field);
    else if (dsDoc->isOpen())
        docbase::chooseSupplierWithCurrency(*dsDoc);
}

void TfrmCMRfurn::lookupPosition(const QString& field)
{
    Dataset& p = *dsDocPoz;
    if (!p.isOpen())
        return;
    if (field != QLatin1String("articol")) {
        docbase::runLookup(cmrPositionLookups(), field, p);
        return;
    }
    // The choice comes before edit(), so cancelling leaves the line untouched.
    const auto art = choose(QStringLiteral("TfrmArticol"));
    if (!art)
        return;
    // With a note in Lei and an article whose pret_vanz_lei is 12.50, the line's pret becomes
    // 12.50. In any other currency pret is emptied, even if it was typed before, and as a required
    // field it has to be filled in again.
    p.edit();
    docbase::takeArticleFields(p, *art, docbase::ArticlePick::Nomenclature);
    // A price in Lei is the article's selling price; in another currency
    // the user types it.
    if (dsDoc->value(QStringLiteral("moneda")).toString() == invoices::kLei)
        docbase::copyFilled(p, *art, {{"pret_vanz_lei", "pret"}});
    else
        p.field(QStringLiteral("pret")).clear();
}

// ================================================================ generation

void TfrmCMRfurn::Genereaza()
{
    // A missing date or type stops the generation with a message. The number is not checked: an
    // empty box goes to the server as empty text.
    if (!dataGenerare().isValid())
        throw db::UserError(QStringLiteral("Trebuie sa alegeti data documentului."));
    if (cmbTipDoc->currentText().isEmpty())
        throw db::UserError(QStringLiteral("Trebuie sa alegeti tipul documentului."));
    // Without a current note there is no source key to send, so nothing happens.
    if (!dsDoc->isOpen() || dsDoc->currentRow() < 0)
        return;
    // Comes before the key is read, so that the values sent are those left after pending edits are
    // settled.
    guardEdits();
    db::Params p;
    p.set(QStringLiteral("pemitent"), core::gEmitent, ParamType::Text);
    // The next three values identify the source note; the three after them describe the document
    // to create.
    p.set(QStringLiteral("pdatacmr"), dsDoc->value(QStringLiteral("data_doc")), ParamType::Date);
    p.set(QStringLiteral("ptipcmr"), dsDoc->value(QStringLiteral("tip_doc")), ParamType::Text);
    p.set(QStringLiteral("pnrcmr"), dsDoc->value(QStringLiteral("nr_doc")), ParamType::Text);
    p.set(QStringLiteral("pdatadoc"), dataGenerare(), ParamType::Date);
    p.set(QStringLiteral("ptipdoc"), cmbTipDoc->currentText(), ParamType::Text);
    p.set(QStringLiteral("pnrdoc"), edtNumar->text(), ParamType::Text);
    // Only database errors are caught here. The method then returns before the inputs are cleared,
    // so the user can correct them and try again.
    try {
        ui::WaitCursor wait;
        core::dmYRK->pgConn->exec(QString::fromLatin1(kSqlGenerare), p);
    } catch (const db::DbError& e) {
        ui::dialogs().error(db::userMessage(QStringLiteral("Eroare: "), e));
        return;
    }
    // Rereads the associated documents of the current note, which now include the new one.
    docbase::openOrRefresh(dsDocCreare);
    ui::dialogs().information(QStringLiteral("Documentul a fost generat."));
    // Empties the inputs so that a second click cannot repeat the generation with the same values;
    // it stops at the missing date.
    setDataGenerare({});
    cmbTipDoc->setCurrentIndex(-1);
    // Typed text may belong to no list item, so it is cleared separately from the index.
    cmbTipDoc->setEditText(QString());
    edtNumar->clear();
}

} // namespace yrk::orders
