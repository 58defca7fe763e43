/*
 * Reads the vouchers of a chosen period with one joined query and lets the user narrow them in the
 * grid without asking the server again. The constructor creates two datasets: one supplies the
 * default period, the other the rows, which setResult hands to the base class. formShow fills in
 * the period, runSearch binds its two dates and fetches the rows while a progress bar moves, and
 * each change of the filter text rebuilds the grid's filter.
 */
#include "addons/frmanalizavouchere_turism.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/progress.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace yrk::addons {

using db::ParamType;

namespace {

// data_end is the last day of the month in which the period starts, provided that start is a first
// of the month. Adding 31 days to a first always lands in the next month; truncating gives that
// month's first day, and one day less is the end wanted. For example, 2024-02-01 becomes
// 2024-03-03, then 2024-03-01, then 2024-02-29. When data_co is null the day after
// data_sold_initial is used for this end date.
const char* const kPerioada = R"(
select data_co,
       cast(date_trunc('month', coalesce(data_co, cast(data_sold_initial + interval '1 day' as date)) + 31)
            - interval '1 day' as date) as data_end
  from aplicatie where aplicatie = 'Contabilitate'
)";

// Every issuer's and work point's vouchers, cancelled ones too; a voucher
// without its detail or a known country is not listed.
const char* const kAnaliza = R"(
select doc.data_doc, doc.tip_doc, doc.nr_doc, doc.partener, doc.eu_punct_lucru, doc.da_nu_emis_calculator,
       doc.da_nu_dvi as da_nu_factcl, doc.data_listare, doc.data_anulare, doc.emitent, doc.operator,
       eu.nr_licenta_turism, doc_voucher.hotel, doc_voucher.localitate, doc_voucher.tara, tara.den_tara,
       doc_voucher.nume_prenume, doc_voucher.nr_persoane, doc_voucher.cazare, doc_voucher.masa,
       doc_voucher.data_sosire, doc_voucher.data_plecare, doc_voucher.nr_nopti, doc_voucher.transfer,
       doc_voucher.nr_zbor, doc_voucher.companie_aeriana, doc_voucher.nr_tururi, doc_voucher.nr_excursii,
       doc_voucher.alte_servicii
  from doc
  join eu on true
  join doc_voucher on doc_voucher.data_doc = doc.data_doc and doc_voucher.tip_doc = doc.tip_doc
                  and doc_voucher.nr_doc = doc.nr_doc
  join tara on doc_voucher.tara = tara.tara
 where doc.data_doc between :data_incep and :data_sf
 order by doc.data_doc, doc.nr_doc
)";

// Marks a period date that has not been set yet; formShow compares both ends with it.
const QDate kNoDate(1900, 1, 1);

} // namespace

analysisframe::AnalysisSpec TfrmAnalizaVouchere_turism::description()
{
    analysisframe::AnalysisSpec s;
    s.className = QStringLiteral("TfrmAnalizaVouchere_turism");
    s.caption = QStringLiteral("Analiza Vouchere Turism");
    s.gridStyleName = QStringLiteral("vouchere_turism");
    s.printButton = QStringLiteral("cxButton3");
    s.search = {QStringLiteral("Image1"), QString()};
    // The form fills in the period itself, through setPeriod in formShow.
    s.period.rule = analysisframe::PeriodSpec::Manual;
    s.period.group = QStringLiteral(" Perioada contabila dorita ");
    s.period.endCaption = QStringLiteral("Data de sfirsit");
    s.translateOnActivation = true;
    // Each name is both the field and the caption, so it must match a column that kAnaliza
    // returns, aliases included: da_nu_factcl is the query's name for doc.da_nu_dvi.
    for (const char* f : {"data_doc",       "tip_doc",
                          "nr_doc",         "partener",
                          "eu_punct_lucru", "da_nu_emis_calculator",
                          "da_nu_factcl",   "data_listare",
                          "data_anulare",   "emitent",
                          "operator",       "nr_licenta_turism",
                          "hotel",          "localitate",
                          "tara",           "den_tara",
                          "nume_prenume",   "nr_persoane",
                          "cazare",         "masa",
                          "data_sosire",    "data_plecare",
                          "nr_nopti",       "transfer",
                          "nr_zbor",        "companie_aeriana",
                          "nr_tururi",      "nr_excursii",
                          "alte_servicii"})
        s.grid.columns.push_back(grid::column(f, f));
    return s;
}

TfrmAnalizaVouchere_turism::TfrmAnalizaVouchere_turism(QWidget* parent) : AnalysisForm(description(), parent)
{
    db::Connection* conn = core::dmYRK ? core::dmYRK->pgConn : nullptr;
    dsperioada = db::newDataset(conn, this, "dsperioada", QString::fromLatin1(kPerioada), true);
    dsanalizavouchere_turism =
        db::newDataset(conn, this, "dsanalizavouchere_turism", QString::fromLatin1(kAnaliza), true);
    setResult(dsanalizavouchere_turism);

    auto* filtru = new QGroupBox(QStringLiteral(" Filtru "), this);
    auto* fl = new QHBoxLayout(filtru);
    cmbColoana = new QComboBox(filtru);
    cmbColoana->setObjectName(QStringLiteral("cxComboBox1"));
    // The entries are field names and go to the grid's filter unchanged, so a new entry must be a
    // field of the query.
    cmbColoana->addItems({QStringLiteral("nr_doc"), QStringLiteral("data_doc"), QStringLiteral("partener"),
                          QStringLiteral("hotel"), QStringLiteral("localitate"), QStringLiteral("tara")});
    edtFiltru = new QLineEdit(filtru);
    edtFiltru->setObjectName(QStringLiteral("cxTextEdit1"));
    fl->addWidget(cmbColoana);
    fl->addWidget(edtFiltru, 1);
    topRow()->addWidget(filtru, 1);
    // The column is read from the combo box at the moment the text changes.
    connect(edtFiltru, &QLineEdit::textChanged, this, [this] { core::runReported([this] { aplicaFiltru(); }); });

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setFixedHeight(24);
    // A hidden widget takes no room in a layout, so the panel's 24 pixels go to the rest of the
    // form until a search shows it.
    Panel1->hide();
    body()->insertWidget(1, Panel1);
}

// Only the first showing takes the accounting period; later ones keep the
// dates last chosen.
void TfrmAnalizaVouchere_turism::formShow()
{
    AnalysisForm::formShow();
    // The dates are kept only if both are set. If either end is still 1900-01-01, both are
    // replaced.
    if (periodStart() != kNoDate && periodEnd() != kNoDate)
        return;
    core::runReported([this] {
        dsperioada->close();
        dsperioada->open();
        // Closes the dataset on every way out of the block: the early return, the normal end and
        // an exception.
        struct Close {
            db::Dataset* ds;
            ~Close() { ds->close(); }
        } close{dsperioada};
        // Without a row for 'Contabilitate' the dates stay as they are, and the next showing tries
        // again.
        if (dsperioada->isEmpty())
            return;
        setPeriod(dsperioada->value(QStringLiteral("data_co")).toDate(),
                  dsperioada->value(QStringLiteral("data_end")).toDate());
    });
}

void TfrmAnalizaVouchere_turism::runSearch()
{
    // The panel goes in every case, an error too; the frame's hourglass goes
    // with the search.
    Panel1->show();
    struct Hide {
        QWidget* w;
        ~Hide() { w->hide(); }
    } hide{Panel1};
    db::Dataset& d = *dsanalizavouchere_turism;
    d.close();
    d.setParam(QStringLiteral("data_incep"), periodStart(), ParamType::Date);
    d.setParam(QStringLiteral("data_sf"), periodEnd(), ParamType::Date);
    // Read off the screen thread while the bar moves; shown here.
    const db::Dataset& cerere = d;
    // The fetch goes through a const reference, and the dataset takes the rows only when open()
    // receives the finished result. The lambda may capture by reference because runWithProgress
    // returns that result before this function's locals go away.
    d.open(ui::runWithProgress(Panel1, ui::progressOrange(), [&] { return cerere.fetch(); }));
}

void TfrmAnalizaVouchere_turism::aplicaFiltru()
{
    cxGrid1->beginFilterUpdate();
    // The previous condition is removed first, or each keystroke would add one more. With
    // localitate chosen, " par " is trimmed and becomes the pattern "par%", which also matches
    // "Paris" because case is ignored. An empty box gives a bare "%".
    cxGrid1->clearFilter();
    cxGrid1->addFilterCondition(cmbColoana->currentText(), grid::FilterOperator::Like,
                                edtFiltru->text().trimmed() + u'%');
    cxGrid1->setFilterCaseInsensitive(true);
    cxGrid1->setFilterActive(true);
    cxGrid1->endFilterUpdate();
}

} // namespace yrk::addons
