/*
 * Shows what became of delivery notes once invoices were made from them, in two read-only windows.
 * The first chains three datasets, note to note line to invoice line, each following the current
 * row of the one above; deschide() is the one place that opens them, called on showing and by the
 * search button. The second reads one flat comparison whose query has no parameter: the date
 * chosen there is first written to the database's period row, and then the query is run. Both
 * build their grids with the same small helpers.
 */
#include "frmavz_ffactfi.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "core/traducere.h"
#include "docbase/documenteditorform.h"
#include "docbase/gridlistbar.h"
#include "docbase/linelinks.h"
#include "docbase/searchlistform.h"
#include "platform/db/connection.h"
#include "platform/db/periodrow.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/datebox.h"
#include "platform/ui/services.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace yrk::documents {

using db::Dataset;
using db::ParamType;

namespace {

// The bound is strict: with :pDataS at 10 March, notes of 10 March stay out and those of 11 March
// are the oldest shown. The newest day comes first.
const char* const kAvize = R"(
select data_doc, tip_doc, nr_doc, partener, val_mon, val_mon_tva, moneda, curs, eu_punct_lucru, emitent, operator
  from doc
 where tip_doc = 'AVZ_F' and data_doc > :pDataS
 order by data_doc desc, tip_doc, nr_doc
)";

// Each line's value and VAT at cents, so that the footers' sums are the
// note's totals as stored.
const char* const kPozitii = R"(
select data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva,
       o_linie_baza(cant, pret) as val_marfa, o_linie_tva(cant, pret, proc_tva) as val_tva,
       conts, conta, com_int, loc, gr_chelt_ven_postc
  from doc_poz
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc
 order by scv
)";

// The parameters are the key of a note line, matched against the *_initial columns in which an
// invoice line keeps its origin. The limit applies after the ordering, so the rows kept are the
// ten with the lowest scv.
const char* const kPozitiiFactura = R"(
select data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva,
       o_linie_baza(cant, pret) as val_marfa, o_linie_tva(cant, pret, proc_tva) as val_tva,
       conts, conta, com_int, loc, gr_chelt_ven_postc,
       data_doc_initial, tip_doc_initial, nr_doc_initial, scv_initial
  from doc_poz
 where data_doc_initial = :data_doc and tip_doc_initial = :tip_doc and nr_doc_initial = :nr_doc
   and scv_initial = :scv
 order by scv
 limit 10
)";

// The left join serves just to add tip_doc_fel; a row of the view without a matching header in doc
// stays in the list, with that column null. There is no date parameter here, see Cauta().
const char* const kVerif = R"(
select v.*, a.tip_doc_fel
  from view_verif_avz_f v
  left join doc a on a.data_doc = v.data_aviz and a.tip_doc = v.tip_aviz and a.nr_doc = v.nr_aviz
 order by v.data_aviz, v.nr_aviz, v.scv_aviz, v.data_fact, v.nr_fact, v.scv_fact
)";

// The field name doubles as the caption, so the grids show the database's own column names.
std::vector<grid::ColumnSpec> columns(std::initializer_list<const char*> fields)
{
    std::vector<grid::ColumnSpec> v;
    for (const char* f : fields) {
        grid::ColumnSpec c;
        c.field = QString::fromLatin1(f);
        c.caption = c.field;
        v.push_back(c);
    }
    return v;
}

// Returned by value, so a caller can still add a footer and sums to its own copy before it calls
// setup().
grid::GridDescription readOnlyGrid(std::vector<grid::ColumnSpec> cols)
{
    grid::GridDescription d;
    d.columns = std::move(cols);
    d.options.editable = false;
    d.options.appendAllowed = false;
    d.options.deleteAllowed = false;
    return d;
}

// All sums share one format with two decimals, quantities included: 1234.5 shows with a thousands
// separator and as .50.
std::vector<grid::SummarySpec> sums(std::initializer_list<const char*> fields)
{
    std::vector<grid::SummarySpec> v;
    for (const char* f : fields)
        v.push_back({QString::fromLatin1(f), grid::SummaryKind::Sum, QStringLiteral("#,##0.00")});
    return v;
}

// Both windows use this button; it does nothing until the caller connects its clicked signal.
QToolButton* magnifier(QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("cauta"));
    b->setIcon(parent->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    return b;
}

} // namespace

// ================================================================ TfrmAVZ_FFactFI

TfrmAVZ_FFactFI::TfrmAVZ_FFactFI(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmAVZ_FFactFI"));
    setWindowTitle(QStringLiteral("Generare Facturi din Avize"));
    // Without the data module the window can still be built: the datasets then get a null
    // connection.
    db::Connection* conn = core::dmYRK ? core::dmYRK->pgConn : nullptr;
    auto make = [&](const char* name, const char* sql) {
        return db::newDataset(conn, this, name, QString::fromUtf8(sql), true);
    };
    dsDoc = make("dsDoc", kAvize);
    dsDoc_Poz = make("dsDoc_Poz", kPozitii);
    // Nothing in this class sets the three key parameters of kPozitii; this link ties them to the
    // current row of dsDoc.
    docbase::followDocument(*dsDoc_Poz, dsDoc);
    dsDoc_Poz_Fact = make("dsDoc_Poz_Fact", kPozitiiFactura);
    // The invoice lines hang on the note line they came from.
    docbase::followLine(*dsDoc_Poz_Fact, dsDoc_Poz);

    auto* l = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    DataDeLa = ui::dateBox(this, "DataDeLa");
    // 1 January 1900 stands for "no date chosen yet". formShow() compares with this same date, so
    // the two must be changed together.
    DataDeLa->setMinimumDate(QDate(1900, 1, 1));
    DataDeLa->setDate(QDate(1900, 1, 1));
    btnCauta = magnifier(this);
    connect(btnCauta, &QToolButton::clicked, this, [this] { core::runReported([this] { Cauta(); }); });
    top->addWidget(new QLabel(QStringLiteral("De la:"), this));
    top->addWidget(DataDeLa);
    top->addWidget(btnCauta);
    top->addStretch(1);
    l->addLayout(top);

    // A QSplitter takes its child widgets as panes in the order they are created, so the order of
    // the three grids below is their order on screen, from note down to invoice line.
    auto* split = new QSplitter(Qt::Vertical, this);
    gridDoc = new grid::DataGrid(split);
    gridDoc->setObjectName(QStringLiteral("gridDoc"));
    gridDoc->setDataset(dsDoc);
    gridDoc->setup(readOnlyGrid(columns({"data_doc", "tip_doc", "nr_doc", "partener", "val_mon", "val_mon_tva",
                                         "moneda", "curs", "eu_punct_lucru", "emitent", "operator"})));
    gridDocPoz = new grid::DataGrid(split);
    gridDocPoz->setObjectName(QStringLiteral("gridDocPoz"));
    gridDocPoz->setDataset(dsDoc_Poz);
    gridDocPoz->setup(readOnlyGrid(columns({"scv", "articol", "um", "cant", "pret", "proc_tva", "val_marfa", "val_tva",
                                            "conts", "conta", "com_int", "loc", "gr_chelt_ven_postc"})));
    gridDocPozFact = new grid::DataGrid(split);
    gridDocPozFact->setObjectName(QStringLiteral("gridDocPozFact"));
    gridDocPozFact->setDataset(dsDoc_Poz_Fact);
    grid::GridDescription d = readOnlyGrid(columns({"data_doc",
                                                    "tip_doc",
                                                    "nr_doc",
                                                    "scv",
                                                    "articol",
                                                    "um",
                                                    "cant",
                                                    "pret",
                                                    "proc_tva",
                                                    "val_marfa",
                                                    "val_tva",
                                                    "conts",
                                                    "conta",
                                                    "com_int",
                                                    "loc",
                                                    "gr_chelt_ven_postc",
                                                    "data_doc_initial",
                                                    "tip_doc_initial",
                                                    "nr_doc_initial",
                                                    "scv_initial"}));
    // The footer and its sums have to be in the description before setup() receives it. The two
    // upper grids go without.
    d.options.footer = true;
    d.summaries = sums({"cant", "val_marfa", "val_tva"});
    gridDocPozFact->setup(d);
    l->addWidget(split, 1);
    lblInregistrare = new QLabel(this);
    lblInregistrare->setObjectName(QStringLiteral("lblInregistrare"));
    l->addWidget(lblInregistrare);
    // The label holds both the position and the number of rows, so it is rewritten when the
    // current row moves and also when the dataset is reset.
    connect(dsDoc, &Dataset::currentChanged, this, [this](int) { updateInregistrare(); });
    connect(dsDoc, &Dataset::reset, this, [this] { updateInregistrare(); });
    resize(1200, 800);
}

void TfrmAVZ_FFactFI::formShow()
{
    // With gNrZilePrezentareDoc at 30 and today 31 March, the default is 1 March; as the query's
    // bound is strict, the list then begins with the notes of 2 March.
    const QDate implicit = ui::clock().today().addDays(-core::gNrZilePrezentareDoc);
    // The first showing reads from the default date, later ones from the
    // date last chosen.
    if (DataDeLa->date() == QDate(1900, 1, 1))
        DataDeLa->setDate(implicit);
    // Setting the date does not read anything by itself, since no signal of DataDeLa is connected
    // here; the notes are read by this call at each showing.
    core::runReported([&] { deschide(DataDeLa->date()); });
}

void TfrmAVZ_FFactFI::Cauta()
{
    deschide(DataDeLa->date());
}

// Closes from the lowest level up and opens from the top down, so that a detail is not open while
// the level it follows is closed. The parameter is changed while dsDoc is closed and takes effect
// with open(). If an open() throws, the levels after it stay closed.
void TfrmAVZ_FFactFI::deschide(const QDate& dupa)
{
    ui::WaitCursor wait;
    dsDoc_Poz_Fact->close();
    dsDoc_Poz->close();
    dsDoc->close();
    dsDoc->setParam(QStringLiteral("pDataS"), dupa, ParamType::Date);
    dsDoc->open();
    dsDoc_Poz->open();
    dsDoc_Poz_Fact->open();
    // Written once more at the end, so that the label is right for the finished state whatever
    // signals the steps above have sent.
    updateInregistrare();
}

void TfrmAVZ_FFactFI::updateInregistrare()
{
    // A closed dataset counts as 0 rows with current row -1, which gives "Inreg.0 din 0". Rows
    // count from 0, hence the + 1: row 0 of 4 shows as "Inreg.1 din 4".
    const int count = dsDoc->isOpen() ? dsDoc->recordCount() : 0;
    const int row = dsDoc->isOpen() ? dsDoc->currentRow() : -1;
    lblInregistrare->setText(QStringLiteral("Inreg.") + QString::number(row + 1) + QStringLiteral(" din ")
                             + QString::number(count));
}

void TfrmAVZ_FFactFI::formClose()
{
    // Details first, as in deschide(). DataDeLa keeps its date, so the next showing reads from the
    // date last chosen.
    dsDoc_Poz_Fact->close();
    dsDoc_Poz->close();
    dsDoc->close();
}

void TfrmAVZ_FFactFI::formActivate()
{
    core::traducereLaActivare(this);
}

// ================================================================ TfrmVerifAVZ_FFactFI

TfrmVerifAVZ_FFactFI::TfrmVerifAVZ_FFactFI(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmVerifAVZ_FFactFI"));
    setWindowTitle(QStringLiteral("Analiza Generare Facturi din Avize"));
    // Created without opening it: the analysis waits for the search button, because the date has
    // to be written first.
    dsVerif = new Dataset(core::dmYRK ? core::dmYRK->pgConn : nullptr, this);
    dsVerif->setObjectName(QStringLiteral("dsVerif"));
    dsVerif->setSql(QString::fromUtf8(kVerif));
    dsVerif->setReadOnly(true);

    auto* l = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* box = new QGroupBox(QStringLiteral("Analiza Avize emise pana la Data"), this);
    auto* bl = new QHBoxLayout(box);
    DataPanaLa = ui::dateBox(box, "DataPanaLa");
    btnCauta = magnifier(box);
    connect(btnCauta, &QToolButton::clicked, this, [this] { core::runReported([this] { Cauta(); }); });
    bl->addWidget(DataPanaLa);
    bl->addWidget(btnCauta);
    top->addWidget(box);
    // The grid exists before the export bar, which takes its pointer, though its columns are set
    // up further down. The member grid does not hide the namespace here: before "::" C++ looks up
    // just namespaces, types and templates whose specializations are types.
    grid = new grid::DataGrid(this);
    docbase::GridListBarSpec spec{objectName(), QStringLiteral("analiza_generare_FactFI_AVZ_F")};
    spec.lastFileCaption = QStringLiteral("Ultimul Fisier Exportat:");
    spec.print = docbase::GridListBarSpec::PrintButton::Absent;
    exportBar = new docbase::GridListBar(grid, spec, this);
    top->addWidget(exportBar, 1);
    l->addLayout(top);

    grid->setObjectName(QStringLiteral("grid"));
    grid->setDataset(dsVerif);
    // The columns pair the note's value with the invoice's, *_aviz beside *_fact, so that
    // differences can be read across a row.
    grid::GridDescription d = readOnlyGrid(
        columns({"data_aviz",      "nr_aviz",        "scv_aviz",    "data_fact",   "nr_fact",      "scv_fact",
                 "val_marfa_aviz", "val_marfa_fact", "cant_aviz",   "cant_fact",   "pret_aviz",    "pret_fact",
                 "aviz_pl",        "fact_pl",        "tva_aviz",    "tva_fact",    "val_tva_fact", "val_tva_aviz",
                 "articol_aviz",   "articol_fact",   "moneda_aviz", "moneda_fact", "curs_aviz",    "curs_fact",
                 "partener_aviz",  "partener_fact",  "emitent",     "data_sf",     "tip_aviz",     "tip_fact",
                 "tip_doc_fel"}));
    d.options.footer = true;
    d.summaries = sums({"cant_fact", "val_marfa_fact", "val_marfa_aviz", "cant_aviz"});
    grid->setup(d);
    l->addWidget(grid, 1);
    resize(1300, 700);
}

void TfrmVerifAVZ_FFactFI::formShow()
{
    // Each showing puts the date back to today, also after another was chosen, and does not start
    // the analysis.
    DataPanaLa->setDate(ui::clock().today());
}

void TfrmVerifAVZ_FFactFI::Cauta()
{
    // The hourglass goes whatever the analysis answers.
    ui::WaitCursor wait;
    // Needs the data module and its connection, unlike the constructor. The row must be written
    // before the query is run, since the query has no parameter to carry the date; in the other
    // order the analysis would be read for the date of the previous search.
    db::writePeriodRow(*core::dmYRK->pgConn,
                       db::Params().set(QStringLiteral("data_sf"), DataPanaLa->date(), ParamType::Date));
    // The first search opens the dataset; later ones find it open and must read it again to see
    // the new date.
    docbase::openOrRefresh(dsVerif);
}

void TfrmVerifAVZ_FFactFI::formActivate()
{
    core::traducereLaActivare(this);
}

} // namespace yrk::documents
