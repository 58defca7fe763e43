/*
 * Regenerates a month's stored cost-accounting turnover, lists it and leads from a line to the
 * editor of its source. Cauta turns the picked date into a period, closes both datasets, lets
 * genereazaPostcalculRulaj rewrite the table behind a progress panel, and opens the datasets
 * again. The regeneration and both datasets use the same connection, pgConnGrid. While it runs,
 * m_terminat is false and formCloseQuery refuses to close the window. A click on a line goes to
 * deschideAtribute, which picks the editor by the line's inventory number.
 */
#include "frmpostcrulaj.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "core/traducere.h"
#include "docbase/gridlistbar.h"
#include "frmpostcerori.h"
#include "frmpostcmodif.h"
#include "platform/db/error.h"
#include "platform/db/periodrow.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/datebox.h"
#include "platform/ui/progress.h"
#include "platform/ui/services.h"
#include "postinglist.h"

#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace yrk::payments {

int genereazaPostcalculRulaj(db::Connection& conn, const QDate& dataIncep, const QDate& dataSf)
{
    db::Transaction tx(conn);
    // The period row first: a second regeneration waits here until this one
    // has committed, then replaces its rows instead of adding to them.
    db::writePeriodRow(conn, db::Params()
                                 .set(QStringLiteral("data_incep"), dataIncep, db::ParamType::Date)
                                 .set(QStringLiteral("data_sf"), dataSf, db::ParamType::Date));
    // There is no condition, so the table holds one period at a time: generating April after March
    // leaves only April's lines.
    conn.exec(QStringLiteral("delete from postcalcul_rulaj"));
    // No dates are passed here; the period reaches the view through the row written above, so that
    // write has to come first. With select * and no column list, values are matched by position,
    // and the view's columns must keep the order of the table's. The result kept is the insert's,
    // so the count returned leaves out the deleted rows.
    const db::Result r = conn.exec(QStringLiteral("insert into postcalcul_rulaj select * from view_postc_rulaj_det"));
    tx.commit();
    return r.affectedRows();
}

Tfrmpostc_rulaj::Tfrmpostc_rulaj(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmpostc_rulaj"));
    setWindowTitle(QStringLiteral("Postcalcul rulaj"));
    setWindowFlag(Qt::WindowStaysOnTopHint);

    dsdata_list = new db::Dataset(core::dmYRK->pgConnGrid, this);
    dsdata_list->setObjectName(QStringLiteral("dsdata_list"));
    dsdata_list->setSql(QStringLiteral("select * from data_list"));
    // the one row is found by the dates it was read with
    dsdata_list->setUpdateTable(QStringLiteral("data_list"), {QStringLiteral("data_incep"), QStringLiteral("data_sf")});

    dspostcalcul_rulaj = new db::Dataset(core::dmYRK->pgConnGrid, this);
    dspostcalcul_rulaj->setObjectName(QStringLiteral("dspostcalcul_rulaj"));
    // An nr_obiect of '12-7' gives '12' and '7', and '12' gives '12' and an empty string. A null
    // gives two empty strings, because coalesce replaces it first. Anything after a second dash
    // appears in neither part.
    dspostcalcul_rulaj->setSql(QStringLiteral(R"(
select postcalcul_rulaj.*,
       split_part(coalesce(nr_obiect, ''), '-', 1) as nr_obiect_1,
       split_part(coalesce(nr_obiect, ''), '-', 2) as nr_obiect_2
  from postcalcul_rulaj
 order by data_doc, tip_doc, nr_doc, scv, scv_det, nr_inv
)"));
    dspostcalcul_rulaj->setReadOnly(true);

    LunaPostcalcul = ui::dateBox(this, "LunaPostcalcul", "MM.yyyy");
    btnCauta = new QPushButton(QStringLiteral("cauta"), this);
    btnCauta->setObjectName(QStringLiteral("btnCauta"));
    btnCauta->setToolTip(QStringLiteral("cauta"));
    // Cauta rethrows what went wrong, so the click runs it under runReported. Code that calls
    // Cauta directly has to deal with the exception itself.
    connect(btnCauta, &QPushButton::clicked, this, [this] { core::runReported([this] { Cauta(); }); });
    btnEroriPostcalcul = new QPushButton(QStringLiteral("Erori postcalcul"), this);
    btnEroriPostcalcul->setObjectName(QStringLiteral("btnEroriPostcalcul"));
    connect(btnEroriPostcalcul, &QPushButton::clicked, this,
            [this] { core::runReported([this] { EroriPostcalcul(); }); });
    pnlProgres = panouProgres(this);

    grid = new grid::DataGrid(this);
    grid->setObjectName(QStringLiteral("gridPostcalcul"));
    grid->setDataset(dspostcalcul_rulaj);
    // nr_obiect_1 and nr_obiect_2 are computed by the query above, so a new alias there has to be
    // repeated here. Only valoare_lei is summed.
    grid->setup(listaCuSume(coloaneLista({{"chelt_ven", ""},
                                          {"com_int", ""},
                                          {"loc", ""},
                                          {"gr_chelt_ven_postc", ""},
                                          {"tip_obiect_urm_chelt", ""},
                                          {"valoare_lei", ""},
                                          {"partener", ""},
                                          {"data_doc", ""},
                                          {"tip_doc", ""},
                                          {"nr_doc", ""},
                                          {"data_inchid_comanda", ""},
                                          {"scv", ""},
                                          {"conts", ""},
                                          {"conta", ""},
                                          {"conts_gest", ""},
                                          {"conta_gest", ""},
                                          {"emitent", ""},
                                          {"articol", ""},
                                          {"explicatie", ""},
                                          {"magazie_sursa", ""},
                                          {"da_nu_regie", ""},
                                          {"activitate", ""},
                                          {"da_nu_chelt_postc", ""},
                                          {"gr_chelt_ven_postc_sup", ""},
                                          {"eu_punct_lucru", ""},
                                          {"data_sf", ""},
                                          {"data_incep", ""},
                                          {"valoare_lei_totala", ""},
                                          {"scv_det", ""},
                                          {"coef_ore", ""},
                                          {"ore", ""},
                                          {"com_int_sup", ""},
                                          {"nr_inv", ""},
                                          {"detaliu_articol", ""},
                                          {"nr_obiect", ""},
                                          {"nr_obiect_1", ""},
                                          {"nr_obiect_2", ""},
                                          {"da_nu_in_postcalcul", ""}}),
                            {"valoare_lei"}));
    // A single click is enough to open the modal editor, no double click is needed.
    connect(grid->view(), &QTreeView::clicked, this, [this] { core::runReported([this] { deschideAtribute(); }); });

    bar = new docbase::GridListBar(grid, {objectName(), QStringLiteral("postcalcul")}, this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Luna postcalcul"), this));
    top->addWidget(LunaPostcalcul);
    top->addWidget(btnCauta);
    top->addWidget(btnEroriPostcalcul);
    top->addWidget(bar, 1);
    auto* l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addWidget(pnlProgres);
    l->addWidget(grid, 1);
    resize(1250, 700);
}

// Refreshes the period row and resets the month box, but does not load the turnover. That list is
// filled by Cauta, by EroriPostcalcul or by outside code that opens the dataset.
void Tfrmpostc_rulaj::formShow()
{
    m_terminat = true;
    core::runReported([this] {
        if (dsdata_list->isOpen())
            dsdata_list->requery();
        else
            dsdata_list->open();
    });
    // Runs on every showing, so a month picked earlier is replaced by the month of
    // gDataCoPostcalcul, or by today's when that date is not valid.
    LunaPostcalcul->setDate(core::gDataCoPostcalcul.isValid() ? core::gDataCoPostcalcul : ui::clock().today());
}

void Tfrmpostc_rulaj::formActivate()
{
    core::traducereLaActivare(this);
}

bool Tfrmpostc_rulaj::formCloseQuery()
{
    if (!m_terminat) {
        ui::dialogs().information(QStringLiteral("Nu puteti inchide forma in timpul generarii datelor!"));
        return false;
    }
    return true;
}

void Tfrmpostc_rulaj::Cauta()
{
    const QDate luna = LunaPostcalcul->date();
    // Only the year and month of the picked date count: 17.02.2024 gives 01.02.2024 to 29.02.2024,
    // with daysInMonth taking care of leap years.
    const QDate incep(luna.year(), luna.month(), 1);
    const QDate sf(luna.year(), luna.month(), luna.daysInMonth());
    m_terminat = false;
    // Sets the flag back on every way out, including the rethrow below. Without it a failed
    // regeneration would leave m_terminat false and the window would refuse to close. Being
    // declared before the cursor and the panel, it is destroyed after them.
    struct Terminat {
        bool& flag;
        ~Terminat() { flag = true; }
    } terminat{m_terminat};
    ui::WaitCursor wait;
    PanouVizibil panou(pnlProgres);
    // Both lists are closed before the rows under them are replaced; the success path and the
    // failure path each open them again.
    dspostcalcul_rulaj->close();
    dsdata_list->close();
    db::Connection& conn = *core::dmYRK->pgConnGrid;
    try {
        ui::runWithProgress(pnlProgres, ui::progressOrange(),
                            [&] { return genereazaPostcalculRulaj(conn, incep, sf); });
    } catch (...) {
        // the previous turnover stands: show it again, then say what failed
        core::runReported([this] {
            // Reopening has its own runReported so that a second error here does not take the
            // place of the first. The bare throw afterwards passes on the original exception. The
            // period row is opened first, so if that fails the turnover is not tried.
            dsdata_list->open();
            dspostcalcul_rulaj->open();
        });
        throw;
    }
    dsdata_list->open();
    dspostcalcul_rulaj->open();
}

void Tfrmpostc_rulaj::EroriPostcalcul()
{
    // Reads the table afresh, since it may have been regenerated from elsewhere since the list was
    // last loaded.
    if (dspostcalcul_rulaj->isOpen())
        dspostcalcul_rulaj->requery();
    else
        dspostcalcul_rulaj->open();
    // An empty table is taken to mean that nothing was generated, so a month that yielded no lines
    // gets the same message.
    if (dspostcalcul_rulaj->isEmpty()) {
        ui::dialogs().information(QStringLiteral("Postcalculul nu a fost generat!"));
        return;
    }
    ui::WaitCursor wait;
    // The window is shown without blocking this one. If it is already open, show changes nothing
    // and raise brings it forward.
    if (ui::Form* erori = ui::FormRegistry::instance().get(QStringLiteral("TfrmPostc_erori"))) {
        erori->show();
        erori->raise();
    }
}

void Tfrmpostc_rulaj::deschideAtribute()
{
    db::Dataset& ds = *dspostcalcul_rulaj;
    // Covers a list that was not loaded yet and one without a current row; in both cases there is
    // no line to take a key from.
    if (!ds.isOpen() || ds.currentRow() < 0)
        return;
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    const QVariant nrInv = ds.value(QStringLiteral("nr_inv"));
    // The inventory number decides alone: a line that has one opens the asset's editor even if its
    // document fields are filled as well.
    if (!nrInv.isNull()) {
        auto* w = registry.get<Tfrmpostc_modif_mifix>(QStringLiteral("Tfrmpostc_modif_mifix"));
        w->setKey({{QStringLiteral("nr_inv"), nrInv.toString()}});
        w->showModal();
        return;
    }
    auto* w = registry.get<TfrmPostc_modif>(QStringLiteral("TfrmPostc_modif"));
    // These names have to equal the document editor's keyParams, and the key is set before openOn
    // looks for the line's scv.
    w->setKey({{QStringLiteral("data_doc"), ds.value(QStringLiteral("data_doc"))},
               {QStringLiteral("tip_doc"), ds.value(QStringLiteral("tip_doc"))},
               {QStringLiteral("nr_doc"), ds.value(QStringLiteral("nr_doc"))}});
    // The window opens on the line's position with its detail lines, or on
    // the free posting line the line comes from.
    w->openOn(QStringLiteral("scv"), ds.value(QStringLiteral("scv")), {0, 1});
    // Nothing is requeried after the editor closes. The list is a stored copy, and the next Cauta
    // rebuilds it from the view.
    w->showModal();
}

} // namespace yrk::payments
