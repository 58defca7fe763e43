/*
 * Drives the procurement needs cycle: a run, identified by its need period, is created or edited
 * in the top panel, a server function computes its lines, the buyer reviews them in the grid, and
 * orders are generated for the suppliers ticked in a chooser. The runs dataset is master of the
 * lines dataset through the two need dates, so whichever run is current decides which lines show
 * and what the buttons act on. Every reading of the runs goes through citesteRulari, which
 * remembers its lower date in m_deLa so that later re-reads keep the same window. The search
 * window shows the same runs dataset, so choosing a row there moves the main form too. The
 * supplier chooser works on a temporary table that is rebuilt for a showing and dropped after
 * order generation.
 */
#include "frmanalizanecesaraprovizionat.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "core/pg.h"
#include "core/traducere.h"
#include "docbase/gridlistbar.h"
#include "nomenclatures/chooser.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/grid/columntraits.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/gridfilter.h"
#include "platform/ui/datebox.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/services.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::orders {

using db::Dataset;
using db::ParamType;

namespace {

// The comparison is strict: a run whose need starts exactly on :pdataI is left out. The ascending
// order makes the last row the run with the latest need, which the re-read after a generation
// relies on when it falls back to last().
const char* const kSqlRulari = R"(
select * from nec_aprov_statistic_m where data_incep_crt > :pdataI order by data_incep_crt
)";
// The left join keeps a line even when its article is no longer in articol; its article columns
// are then simply empty. The two dates come from the current run through the master link.
const char* const kSqlLinii = R"(
select n.*, a.cod_art, a.producator, a.grupa_articol, a.gr_articol_pret, a.pret_vanz_lei
  from nec_aprov_statistic n
  left join articol a on a.articol = n.articol
 where n.data_incep_crt = :data_incep_crt and n.data_sf_crt = :data_sf_crt
 order by n.articol, n.eu_punct_lucru
)";
// A run's lines are tied to it by the pair of need dates alone, so this removes the lines of all
// its work points at once. Both StergereNecesar and StergerePozitii use it.
const char* const kSqlStergePozitii = R"(
delete from nec_aprov_statistic where data_incep_crt = :pDataIncep and data_sf_crt = :pDataSf
)";
const char* const kSqlStergeRulare = R"(
delete from nec_aprov_statistic_m where data_incep_crt = :pDataIncep1 and data_sf_crt = :pDataSf1
)";
// This variant takes one parameter more than the cumulative one below, pDaNuStatistica, which
// genereaza binds only when asked for work points.
const char* const kSqlPePuncte = R"(
select o_gen_generare_necesar_aprovizionat(:pData_Incep_Crt, :pData_Sf_Crt, :pData_Incep_Analiza, :pData_Sf_Analiza,
                                           :pUser, :pDaNuStatistica)
)";
const char* const kSqlCumulat = R"(
select o_gen_generare_necesar_aprovizionat_cumulat(:pData_Incep_Crt, :pData_Sf_Crt, :pData_Incep_Analiza,
                                                   :pData_Sf_Analiza, :pUser)
)";
const char* const kSqlComenzi = R"(
select o_gen_generare_comenzi_furnizor(:pDataIncep, :pDataSf, :pUser, :pfurnizor)
)";
// The suppliers come from the lines of all runs, not just the current one, each once and without
// blanks, and every tick starts as false. A temporary table belongs to the database session that
// created it, so the list, the ticks and the final drop must all go over the same connection.
const char* const kSqlTempCreeaza = R"(
create temporary table temp_partener_listare as
select distinct furnizor::varchar(100) as partener, false as da_nu_listare
  from nec_aprov_statistic
 where furnizor is not null
 order by 1
)";
// With "if exists" the statement passes both before the table was ever built and after it has
// already been dropped, so it serves as the first build step and as the clean-up.
const char* const kSqlTempSterge = "drop   table if exists  temp_partener_listare";

// The order is shared by position with the pickers array, the captions in the constructor and the
// dates in formShow. Index 2, for instance, is the analysis start in all four, so a change of
// order here must be made in each of them.
const char* const kRunFields[4] = {"data_incep_crt", "data_sf_crt", "data_incep_analiza", "data_sf_analiza"};

const QString kStergeti = QStringLiteral("Stergeti mai intii pozitiile necesarului!");
const QString kDepasiti = QStringLiteral("Valoare neacceptata! Depasiti stocul maxim!");

QDateEdit* datePicker(QWidget* parent, const QString& name)
{
    return ui::dateBox(parent, name);
}

// The month's length is taken for the date's own year, so any day of February 2024 gives
// 2024-02-29 and any day of February 2023 gives 2023-02-28.
QDate lastDay(const QDate& d)
{
    return QDate(d.year(), d.month(), d.daysInMonth());
}

} // namespace

// Both periods are built from the first of the month, because adding a month to a day such as the
// 31st would be clipped to the shorter month. For 2024-01-31 the analysis is 2024-01-01 to
// 2024-01-31 and the need 2024-02-01 to 2024-02-29; in December the need falls in January of the
// next year.
NecesarPerioade necesarPerioade(const QDate& today)
{
    const QDate incepAnaliza(today.year(), today.month(), 1);
    const QDate incepCrt = incepAnaliza.addMonths(1);
    return {incepCrt, lastDay(incepCrt), incepAnaliza, lastDay(incepAnaliza)};
}

// ================================================================ the analysis

TfrmAnalizaNecesarAprovizionat::TfrmAnalizaNecesarAprovizionat(QWidget* parent) : ui::Form(parent)
{
    // The search window reaches this form through the global pointer, which is set here and taken
    // back in the destructor.
    frmAnalizaNecesarAprovizionat = this;
    setObjectName(QStringLiteral("frmAnalizaNecesarAprovizionat"));
    setWindowTitle(QStringLiteral("Analiza Necesar de Aprovizionat"));
    db::Connection* conn = core::dmYRK ? core::dmYRK->pgConn : nullptr;

    dsnec_aprov_statistic_m = db::newDataset(conn, this, "dsnec_aprov_statistic_m", QString::fromLatin1(kSqlRulari));
    dsnec_aprov_statistic_m->setUpdateTable(QStringLiteral("nec_aprov_statistic_m"),
                                            {QStringLiteral("data_incep_crt"), QStringLiteral("data_sf_crt")});
    dsnec_aprov_statistic_m->setRefreshAfterPost(true);
    dsnec_aprov_statistic_m->setParam(QStringLiteral("pdataI"), QVariant(), ParamType::Date);
    // The stamp is set at every post and not only for a new run, so whoever last edits a run, even
    // just its remark, becomes its emitent.
    dsnec_aprov_statistic_m->beforePost = [](Dataset& ds) { ds.setValue(QStringLiteral("emitent"), core::gEmitent); };

    dsnec_aprov_statistic = db::newDataset(conn, this, "dsnec_aprov_statistic", QString::fromLatin1(kSqlLinii));
    dsnec_aprov_statistic->setUpdateTable(QStringLiteral("nec_aprov_statistic"),
                                          {QStringLiteral("id_nec_aprov_statistic")});
    dsnec_aprov_statistic->setRefreshAfterPost(true);
    // The need dates of the current run feed the parameters of the same names in the lines' query.
    // Moving to another run therefore changes the lines, and the run's dates are the only link
    // between the two tables.
    dsnec_aprov_statistic->setMaster(dsnec_aprov_statistic_m,
                                     {{QStringLiteral("data_incep_crt"), QStringLiteral("data_incep_crt")},
                                      {QStringLiteral("data_sf_crt"), QStringLiteral("data_sf_crt")}});
    // The parameters are declared as dates with no value. An SQL comparison with null is never
    // true, so without a current run the query finds no lines.
    for (const char* p : {"data_incep_crt", "data_sf_crt"})
        dsnec_aprov_statistic->setParam(QString::fromLatin1(p), QVariant(), ParamType::Date);
    // The rule is checked before a line reaches the table, whichever way the post was started.
    dsnec_aprov_statistic->beforePost = [this](Dataset& ds) { checkApproval(ds); };

    // The run.
    auto* necesar = new QGroupBox(QStringLiteral("Necesar"), this);
    auto* g = new QGridLayout(necesar);
    navRun = new ui::RecordNavigator(dsnec_aprov_statistic_m, necesar);
    using B = ui::RecordNavigator;
    // There is no delete button: a run is removed by StergereNecesar, which takes its lines along
    // with it.
    navRun->setVisibleButtons({B::First, B::Prior, B::Next, B::Last, B::Insert, B::Post, B::Cancel, B::Refresh});
    g->addWidget(navRun, 0, 0, 1, 4);
    const char* captions[4] = {"Necesar de la", "Necesar pana la", "Analiza de la", "Analiza pana la"};
    // Each date has two controls: a read-only box bound to the run's field and a free picker
    // beside it. The picker is not bound to data; its date reaches the run only through
    // dataAleasa.
    for (int i = 0; i < 4; ++i) {
        auto* e = new ui::DbEdit(dsnec_aprov_statistic_m, QString::fromLatin1(kRunFields[i]), necesar);
        e->setFieldReadOnly(true);
        pickers[size_t(i)] = datePicker(necesar, QStringLiteral("dtp") + QString::number(i + 1));
        QDateEdit* p = pickers[size_t(i)];
        // Only a change made by the user counts, recognised by the picker having the focus or its
        // calendar being open. The dates that formShow sets from code also emit dateChanged, and
        // they must not be written into a run.
        connect(p, &QDateEdit::dateChanged, this, [this, i, p](const QDate& d) {
            if (p->hasFocus() || p->calendarWidget()->isVisible())
                core::runReported([&] { dataAleasa(i, d); });
        });
        g->addWidget(new QLabel(QString::fromLatin1(captions[i]), necesar), 1 + i, 0);
        g->addWidget(e, 1 + i, 1);
        g->addWidget(p, 1 + i, 2);
    }
    auto* emitent = new ui::DbEdit(dsnec_aprov_statistic_m, QStringLiteral("emitent"), necesar);
    emitent->setFieldReadOnly(true);
    g->addWidget(new QLabel(QStringLiteral("Emitent"), necesar), 5, 0);
    g->addWidget(emitent, 5, 1);
    g->addWidget(new QLabel(QStringLiteral("Obs"), necesar), 6, 0);
    g->addWidget(new ui::DbEdit(dsnec_aprov_statistic_m, QStringLiteral("obs"), necesar), 6, 1, 1, 2);

    auto* actions = new QVBoxLayout;
    // The caption also yields the button's object name once its spaces are removed: "Genereaza
    // Necesar Cumulat " becomes btnGenereazaNecesarCumulat. Rewording a caption therefore renames
    // the button for anything that looks it up by name.
    const std::pair<const char*, void (TfrmAnalizaNecesarAprovizionat::*)()> labels[] = {
        {"Genereaza Necesar Cumulat ", &TfrmAnalizaNecesarAprovizionat::GenereazaNecesarCumulat},
        {"Genereaza Necesar Pe Puncte de Lucru", &TfrmAnalizaNecesarAprovizionat::GenereazaNecesarPePuncte},
        {"Genereaza Comenzi", &TfrmAnalizaNecesarAprovizionat::GenereazaComenzi},
        {"Stergere Necesar", &TfrmAnalizaNecesarAprovizionat::StergereNecesar},
        {"Cautare", &TfrmAnalizaNecesarAprovizionat::Cautare},
        {"Stergere pozitii necesar", &TfrmAnalizaNecesarAprovizionat::StergerePozitii}};
    for (const auto& [caption, run] : labels) {
        auto* b = new QPushButton(QString::fromLatin1(caption), necesar);
        b->setObjectName(QStringLiteral("btn") + QString::fromLatin1(caption).remove(u' '));
        b->setFlat(true);
        // The member pointer is copied into the lambda because the labels array is gone when the
        // constructor ends, long before a click. Exceptions from an action end in runReported
        // instead of passing through Qt's signal delivery.
        connect(b, &QPushButton::clicked, this, [this, run = run] { core::runReported([&] { (this->*run)(); }); });
        actions->addWidget(b);
    }
    actions->addStretch(1);
    g->addLayout(actions, 0, 4, 7, 1);
    g->setColumnStretch(3, 1);

    // The lines.
    gridNecesar = new grid::DataGrid(this);
    gridNecesar->setObjectName(QStringLiteral("gridNecesar"));
    gridNecesar->setDataset(dsnec_aprov_statistic);
    grid::ColumnSpec furnizor = grid::column("furnizor", "furnizor");
    furnizor.kind = grid::ColumnSpec::Ellipsis;
    // The chosen partener is written into the furnizor cell of the current line. The line is put
    // in edit first if needed and is left unposted, so checkApproval runs only when the user posts
    // it.
    furnizor.onEllipsis = [this] {
        core::runReported([this] {
            const auto row = nomenclatures::choose(QStringLiteral("TfrmPartener"));
            // A cancelled chooser, a closed dataset or a run without lines leaves everything as it
            // was; with no line there is nothing to edit.
            if (!row || !dsnec_aprov_statistic->isOpen() || dsnec_aprov_statistic->isEmpty())
                return;
            if (!dsnec_aprov_statistic->isEditing())
                dsnec_aprov_statistic->edit();
            dsnec_aprov_statistic->setValue(QStringLiteral("furnizor"), row->value(QStringLiteral("partener")));
        });
    };
    grid::ColumnSpec pretIntrare = grid::column("pret_intrare", "pret_intrare", {.readOnly = true});
    pretIntrare.displayFormat = QStringLiteral("#,##0.00;-#,##0.00;'0.00'");
    grid::ColumnSpec pretVanz = grid::column("pret_vanz_lei", "pret_vanz_lei", {.readOnly = true});
    pretVanz.displayFormat = pretIntrare.displayFormat;
    grid::GridDescription d;
    // The buyer can change only the approved quantity, the supplier and the two supplier order
    // columns. What the server computed is read-only, and so are the columns joined from articol,
    // which do not belong to the table the dataset updates.
    d.columns = {grid::column("articol", "articol", {.readOnly = true}),
                 grid::column("nec_aprov_aprobat", "aprobat"),
                 grid::column("nec_aprov_propus", "propus", {.readOnly = true}),
                 grid::column("cant_comandata", "comandat", {.readOnly = true}),
                 grid::column("stoc_crt", "stoc_crt", {.readOnly = true}),
                 grid::column("cant_statistica", "statistic", {.readOnly = true}),
                 furnizor,
                 grid::column("stoc_crt_pl", "stoc_pl", {.readOnly = true}),
                 grid::column("stoc_crt_sediu", "stoc_sediu", {.readOnly = true}),
                 pretIntrare,
                 grid::column("data_intrare", "data_intrare", {.readOnly = true}),
                 grid::column("cod_art", "cod_art", {.readOnly = true}),
                 grid::column("producator", "producator", {.readOnly = true}),
                 grid::column("grupa_articol", "grupa_articol", {.readOnly = true}),
                 grid::column("gr_articol_pret", "gr_articol_pret", {.readOnly = true}),
                 pretVanz,
                 grid::column("data_comanda_furnizor", "data_comanda_furnizor"),
                 grid::column("nr_comanda_furnizor", "nr_comanda_furnizor"),
                 grid::column("eu_punct_lucru", "eu_punct_lucru", {.readOnly = true})};
    d.options.incrementalSearch = true;
    d.options.navigator = true;
    // Lines are neither added nor deleted by hand: they come from the generation functions and
    // leave through the two delete actions.
    d.options.appendAllowed = false;
    d.options.deleteAllowed = false;
    gridNecesar->setup(d);
    // Below 0 red, 0 blue, above 0 as it is.
    gridNecesar->setCellStyler([this](int row, int column, grid::CellStyle& style) {
        const QString field = gridNecesar->column(column).field;
        if (field != QLatin1String("nec_aprov_aprobat") && field != QLatin1String("nec_aprov_propus"))
            return;
        const Dataset& ds = *dsnec_aprov_statistic;
        if (ds.isNullAt(row, ds.field(field).index()))
            return;
        const double v = ds.valueAt(row, ds.field(field).index()).toDouble();
        if (v < 0)
            style.text = Qt::red;
        else if (v == 0)
            style.text = Qt::blue;
    });

    bar = new docbase::GridListBar(
        gridNecesar, {objectName(), QStringLiteral("Necesar"), {}, QStringLiteral("Ultimul fisier exportat:")}, this);
    bar->btnPrint->hide();

    auto* l = new QVBoxLayout(this);
    l->addWidget(necesar);
    l->addWidget(gridNecesar, 1);
    l->addWidget(bar);
    resize(1280, 800);
}

TfrmAnalizaNecesarAprovizionat::~TfrmAnalizaNecesarAprovizionat()
{
    // The pointer is cleared only if it still refers to this form, so that destroying an older
    // instance does not wipe out the pointer of a newer one.
    if (frmAnalizaNecesarAprovizionat == this)
        frmAnalizaNecesarAprovizionat = nullptr;
}

// Each showing starts afresh: the data is closed, the pickers go back to the default periods and
// the runs are read from thirty days ago. With today at 2024-05-15 the bound is 2024-04-15, so the
// run whose need starts on 2024-05-01 is listed and the one of 2024-04-01 is not.
void TfrmAnalizaNecesarAprovizionat::formShow()
{
    core::runReported([this] {
        ui::WaitCursor wait;
        dsnec_aprov_statistic->close();
        dsnec_aprov_statistic_m->close();
        const QDate today = ui::clock().today();
        // The search window is only looked up here, not created. If it already exists its date is
        // brought back to the same thirty days; if not, its constructor will set that date itself.
        if (auto* cauta = ui::FormRegistry::instance().existing(QStringLiteral("TfrmNecesar_Cauta")))
            if (auto* c = qobject_cast<TfrmNecesar_Cauta*>(cauta))
                c->dtpDeLa->setDate(today.addDays(-30));
        const NecesarPerioade p = necesarPerioade(today);
        const QDate dates[4] = {p.incepCrt, p.sfCrt, p.incepAnaliza, p.sfAnaliza};
        // The pickers are filled while the runs are still closed, so even a change that passed the
        // focus test would stop at the first check of dataAleasa.
        for (int i = 0; i < 4; ++i)
            pickers[size_t(i)]->setDate(dates[i]);
        citesteRulari(today.addDays(-30));
    });
}

void TfrmAnalizaNecesarAprovizionat::formActivate()
{
    core::traducereLaActivare(this);
}

void TfrmAnalizaNecesarAprovizionat::formClose()
{
    dsnec_aprov_statistic->close();
    dsnec_aprov_statistic_m->close();
}

void TfrmAnalizaNecesarAprovizionat::citesteRulari(const QDate& from)
{
    ui::WaitCursor wait;
    // The bound is kept so that a generation or a deletion can read the runs again without losing
    // the window the user searched for.
    m_deLa = from;
    // The lines are closed before their master and opened after it, because they take their dates
    // from the run that is current once the runs are open.
    dsnec_aprov_statistic->close();
    dsnec_aprov_statistic_m->close();
    dsnec_aprov_statistic_m->setParam(QStringLiteral("pdataI"), from, ParamType::Date);
    dsnec_aprov_statistic_m->open();
    dsnec_aprov_statistic->open();
}

void TfrmAnalizaNecesarAprovizionat::dataAleasa(int picker, const QDate& d)
{
    Dataset& r = *dsnec_aprov_statistic_m;
    if (!r.isOpen())
        return;
    // With no runs listed, picking a date starts a new one; otherwise it edits the current run, or
    // goes on with the edit or insert already begun. Nothing is posted here: the navigator or
    // genereaza does that.
    if (!r.isEditing())
        r.isEmpty() ? r.append() : r.edit();
    r.setValue(QString::fromLatin1(kRunFields[picker]), d);
}

// A proposal capped at the maximum stock cannot be approved above it.
void TfrmAnalizaNecesarAprovizionat::checkApproval(Dataset& ds)
{
    const db::Field& propus = ds.field(QStringLiteral("nec_aprov_propus"));
    const db::Field& recomandat = ds.field(QStringLiteral("cant_stoc_recomandat"));
    const db::Field& aprobat = ds.field(QStringLiteral("nec_aprov_aprobat"));
    // The cap can be judged only when all three quantities are known; a line with any of them
    // missing is posted without the check.
    if (propus.isNull() || recomandat.isNull() || aprobat.isNull())
        return;
    // The proposal equals the recommended stock only when it was capped there. With proposed 40,
    // recommended 40 and approved 45 the post is refused; with proposed 30, recommended 40 and
    // approved 45 it goes through, because that proposal was not at the cap.
    if (propus.asDouble() == recomandat.asDouble() && aprobat.asDouble() > recomandat.asDouble()) {
        // The cancel comes first and drops all pending changes of the line, not just the approved
        // quantity. The exception then keeps the post from going on with a row that is no longer
        // being edited.
        ds.cancel();
        ui::dialogs().information(kDepasiti);
        throw db::Abort();
    }
}

// Common path of the two generation buttons: it posts a pending run, refuses if the run already
// has lines, calls the given server function with the run's four dates, and reads the runs again.
// The parameter names must match those in the SQL passed in.
void TfrmAnalizaNecesarAprovizionat::genereaza(const QString& sql, bool perWorkPoint)
{
    Dataset& r = *dsnec_aprov_statistic_m;
    // An empty list still passes while a first run is being typed, since that run is posted just
    // below.
    if (!r.isOpen() || (r.isEmpty() && !r.isEditing()))
        return;
    // The post has to come before the test for lines and before the server call, as both work from
    // the run's saved dates.
    if (r.isEditing())
        r.post();
    // Generation never adds to existing lines. The user is told to delete them first, which
    // StergerePozitii does while keeping the run.
    if (dsnec_aprov_statistic->isOpen() && !dsnec_aprov_statistic->isEmpty()) {
        ui::dialogs().information(kStergeti);
        return;
    }
    ui::WaitCursor wait;
    db::Params p;
    p.set(QStringLiteral("pData_Incep_Crt"), r.value(QStringLiteral("data_incep_crt")), ParamType::Date);
    p.set(QStringLiteral("pData_Sf_Crt"), r.value(QStringLiteral("data_sf_crt")), ParamType::Date);
    p.set(QStringLiteral("pData_Incep_Analiza"), r.value(QStringLiteral("data_incep_analiza")), ParamType::Date);
    p.set(QStringLiteral("pData_Sf_Analiza"), r.value(QStringLiteral("data_sf_analiza")), ParamType::Date);
    // Both runs keep the user who generated them.
    p.set(QStringLiteral("pUser"), core::gEmitent, ParamType::Text);
    if (perWorkPoint)
        p.set(QStringLiteral("pDaNuStatistica"), true, ParamType::Bool);
    // The runs again, on the one just computed (the latest when it is gone);
    // the lines follow it.
    struct Reread {
        TfrmAnalizaNecesarAprovizionat* f;
        // The dates are copied as values before the call, because citesteRulari closes the dataset
        // they were read from.
        QVariantList key;
        // This runs on success and when the server call throws, so the form shows what is really
        // stored in both cases. The work goes through runReported because an exception leaving a
        // destructor during unwinding would end the program.
        ~Reread()
        {
            core::runReported([this] {
                f->citesteRulari(f->m_deLa);
                Dataset& r = *f->dsnec_aprov_statistic_m;
                if (!r.locate({QStringLiteral("data_incep_crt"), QStringLiteral("data_sf_crt")}, key))
                    r.last();
            });
        }
    } reread{this, {r.value(QStringLiteral("data_incep_crt")), r.value(QStringLiteral("data_sf_crt"))}};
    core::pg().exec(sql, p);
}

void TfrmAnalizaNecesarAprovizionat::GenereazaNecesarCumulat()
{
    genereaza(QString::fromLatin1(kSqlCumulat), false);
}

void TfrmAnalizaNecesarAprovizionat::GenereazaNecesarPePuncte()
{
    genereaza(QString::fromLatin1(kSqlPePuncte), true);
}

// Generates orders for the current run, one server call per ticked supplier. The chooser returns
// only the names; the clean-up object below does the rest on each way out once the chooser has
// been found.
void TfrmAnalizaNecesarAprovizionat::GenereazaComenzi()
{
    Dataset& r = *dsnec_aprov_statistic_m;
    if (!r.isOpen() || r.isEmpty())
        return;
    // Any remark that is not blank counts as a sign of earlier orders, including one typed by hand
    // in the Obs box. The user may still choose to go on.
    if (!r.value(QStringLiteral("obs")).toString().trimmed().isEmpty()
        && !ui::dialogs().question(QStringLiteral("S-au generat deja comenzi - doriti sa continuati oricum ?")))
        return;
    auto* chooser = ui::FormRegistry::instance().get<TfrmFurnizor_select>(QStringLiteral("TfrmFurnizor_select"));
    if (!chooser)
        throw db::UserError(QStringLiteral("Fereastra TfrmFurnizor_select nu este disponibila"));
    const QDate incep = r.value(QStringLiteral("data_incep_crt")).toDate();
    const QDate sf = r.value(QStringLiteral("data_sf_crt")).toDate();
    // Whatever happens, the lines are read again and the choice goes.
    struct Done {
        TfrmAnalizaNecesarAprovizionat* f;
        TfrmFurnizor_select* chooser;
        ~Done()
        {
            core::runReported([this] {
                // The chooser's list is closed first because it reads the temporary table, which
                // is dropped at the end. The lines are reopened in between so that what the server
                // wrote on them shows.
                chooser->dsFurnizori->close();
                f->dsnec_aprov_statistic->close();
                f->dsnec_aprov_statistic->open();
                core::pg().exec(QString::fromLatin1(kSqlTempSterge));
            });
        }
    } done{this, chooser};
    // Leaving the chooser without accepting makes no orders, but the clean-up above still runs.
    if (chooser->showModal() != ui::ModalResult::Ok)
        return;
    // The ticks must be read now, while the chooser's list is still open; the clean-up closes it
    // and drops the table behind it.
    const QStringList furnizori = chooser->bifati();
    ui::WaitCursor wait;
    // With nothing ticked the loop does nothing. An exception ends it at that supplier and also
    // skips the refresh of the run, while the clean-up still happens.
    for (const QString& furnizor : furnizori) {
        db::Params p;
        p.set(QStringLiteral("pDataIncep"), incep, ParamType::Date);
        p.set(QStringLiteral("pDataSf"), sf, ParamType::Date);
        p.set(QStringLiteral("pUser"), core::gEmitent, ParamType::Text);
        p.set(QStringLiteral("pfurnizor"), furnizor, ParamType::Text);
        core::pg().exec(QString::fromLatin1(kSqlComenzi), p);
    }
    // The run's remark says orders were made.
    r.refresh();
}

void TfrmAnalizaNecesarAprovizionat::StergereNecesar()
{
    Dataset& r = *dsnec_aprov_statistic_m;
    if (!r.isOpen() || r.isEmpty())
        return;
    // The lines and the run go in one transaction, so a failure between the two deletes does not
    // leave a run stripped of its lines. The commit is reached only after both have succeeded.
    db::Transaction t(core::pg());
    core::pg().exec(QString::fromLatin1(kSqlStergePozitii),
                    db::Params()
                        .set(QStringLiteral("pDataIncep"), r.value(QStringLiteral("data_incep_crt")), ParamType::Date)
                        .set(QStringLiteral("pDataSf"), r.value(QStringLiteral("data_sf_crt")), ParamType::Date));
    core::pg().exec(QString::fromLatin1(kSqlStergeRulare),
                    db::Params()
                        .set(QStringLiteral("pDataIncep1"), r.value(QStringLiteral("data_incep_crt")), ParamType::Date)
                        .set(QStringLiteral("pDataSf1"), r.value(QStringLiteral("data_sf_crt")), ParamType::Date));
    t.commit();
    // The deleted run is still in the open dataset, so the runs are read again, within the same
    // window as before.
    citesteRulari(m_deLa);
}

// Removes only the lines and keeps the run with its periods, so that it can be generated again;
// genereaza refuses as long as lines exist. The runs stay open, so the current run does not change
// and only the lines are reopened.
void TfrmAnalizaNecesarAprovizionat::StergerePozitii()
{
    Dataset& r = *dsnec_aprov_statistic_m;
    if (!r.isOpen() || r.isEmpty())
        return;
    core::pg().exec(QString::fromLatin1(kSqlStergePozitii),
                    db::Params()
                        .set(QStringLiteral("pDataIncep"), r.value(QStringLiteral("data_incep_crt")), ParamType::Date)
                        .set(QStringLiteral("pDataSf"), r.value(QStringLiteral("data_sf_crt")), ParamType::Date));
    dsnec_aprov_statistic->close();
    dsnec_aprov_statistic->open();
}

void TfrmAnalizaNecesarAprovizionat::Cautare()
{
    ui::Form* f = ui::FormRegistry::instance().get(QStringLiteral("TfrmNecesar_Cauta"));
    if (!f)
        throw db::UserError(QStringLiteral("Fereastra TfrmNecesar_Cauta nu este disponibila"));
    // The window is not modal, so the user can walk the runs in it and watch the main form follow;
    // raise brings it forward when it is already open behind another.
    f->show();
    f->raise();
}

// ================================================================ the runs' search

TfrmNecesar_Cauta::TfrmNecesar_Cauta(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmNecesar_Cauta"));
    setWindowTitle(QStringLiteral("Cautare Necesar"));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("De la:"), this));
    dtpDeLa = datePicker(this, QStringLiteral("dtpDeLa"));
    dtpDeLa->setDate(ui::clock().today().addDays(-30));
    top->addWidget(dtpDeLa);
    auto* cauta = new QPushButton(QStringLiteral("cauta"), this);
    cauta->setObjectName(QStringLiteral("btncauta"));
    connect(cauta, &QPushButton::clicked, this, [this] { core::runReported([this] { this->cauta(); }); });
    top->addWidget(cauta);
    top->addStretch(1);

    gridRulari = new grid::DataGrid(this);
    gridRulari->setObjectName(QStringLiteral("gridRulari"));
    // The grid shows the main form's own runs dataset, not a copy. Selecting a row here therefore
    // makes that run current there and brings up its lines.
    auto* analiza = ui::FormRegistry::instance().get<TfrmAnalizaNecesarAprovizionat>(
        QStringLiteral("TfrmAnalizaNecesarAprovizionat"));
    if (analiza)
        gridRulari->setDataset(analiza->dsnec_aprov_statistic_m);
    grid::GridDescription d;
    d.columns = {grid::column("data_incep_crt", "data_incep_crt", {.readOnly = true}),
                 grid::column("data_sf_crt", "data_sf_crt", {.readOnly = true}),
                 grid::column("data_incep_analiza", "data_incep_analiza", {.readOnly = true}),
                 grid::column("data_sf_analiza", "data_sf_analiza", {.readOnly = true}),
                 grid::column("obs", "obs", {.readOnly = true}),
                 grid::column("emitent", "emitent", {.readOnly = true})};
    d.options.editable = false;
    d.options.appendAllowed = false;
    d.options.deleteAllowed = false;
    gridRulari->setup(d);

    auto* l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addWidget(gridRulari, 1);
    resize(700, 400);
}

// The main form is asked to read the runs, so its window and this grid change together. When that
// form no longer exists the button does nothing.
void TfrmNecesar_Cauta::cauta()
{
    if (frmAnalizaNecesarAprovizionat)
        frmAnalizaNecesarAprovizionat->citesteRulari(dtpDeLa->date());
}

// ================================================================ the supplier chooser

namespace {

// The constructor below calls this twice, once for the list's description and once for the base
// class, and both must get the same table and columns.
documents::TickTable runSuppliers()
{
    documents::TickTable t;
    t.table = QStringLiteral("temp_partener_listare");
    t.name = QStringLiteral("partener");
    t.tick = QStringLiteral("da_nu_listare");
    // Every showing offers every supplier of the runs, none ticked.
    t.build = {QString::fromLatin1(kSqlTempSterge), QString::fromLatin1(kSqlTempCreeaza)};
    return t;
}

// Starts from the shared supplier list's description and replaces only what differs here: the
// class name, the columns, the search label and the closing guard. The tick column stays editable
// while the name is read-only.
nomenclatures::NomenclatureSpec furnizorSelect(const documents::TickTable& t)
{
    nomenclatures::NomenclatureSpec s = documents::TfrmSelectFurnizor::description(t);
    s.className = QStringLiteral("TfrmFurnizor_select");
    s.columns = {nomenclatures::col(t.tick, QString()), nomenclatures::colReadOnly(t.name, t.name)};
    s.search.label = QStringLiteral("Furnizor");
    // The list is closed by the order generation once the ticks are read.
    s.guard = nomenclatures::CloseGuard::None;
    return s;
}

} // namespace

TfrmFurnizor_select::TfrmFurnizor_select(QWidget* parent)
    : TfrmSelectFurnizor(furnizorSelect(runSuppliers()), parent, runSuppliers())
{
    btnSelectieMultipla->setText(QStringLiteral("Selectie multipla"));
    dsFurnizori = dataset();
    edtFurnizor = searchEdit();
    // The list itself is narrowed; the grid's own quick filter stays off.
    grid()->setFilterActive(false);
    connect(edtFurnizor, &QLineEdit::textChanged, this, [this] { core::runReported([this] { filtreaza(); }); });
}

void TfrmFurnizor_select::filtreaza()
{
    // The text is matched as a beginning: typing "ab" gives the pattern "ab%", and surrounding
    // blanks are ignored. An empty text removes the filter instead of matching everything.
    const QString prefix = edtFurnizor->text().trimmed();
    if (prefix.isEmpty()) {
        dsFurnizori->clearFilter();
        return;
    }
    if (!dsFurnizori->isOpen())
        return; // every showing starts again from an empty text
    const QString pattern = prefix + u'%';
    // The column is looked up once for the whole filter and captured by value together with the
    // pattern, since the filter is used after this method has returned. The raw row number lets
    // the test read rows that the filter itself hides.
    const int col = dsFurnizori->field(QStringLiteral("partener")).index();
    dsFurnizori->setFilter([pattern, col](const Dataset& ds, int raw) {
        return grid::likeMatch(ds.rawValue(raw, col).toString(), pattern, true);
    });
}

// The filter is lifted before the base class does its work, so that ticked suppliers hidden by the
// typed text are included. The text stays in the box and narrows the list again at its next
// change.
void TfrmFurnizor_select::SelectieMultipla()
{
    dsFurnizori->clearFilter();
    TfrmSelectFurnizor::SelectieMultipla();
}

} // namespace yrk::orders
