/*
 * Lists the accounting lines of a chosen period and starts the server functions that assign
 * accounts to documents. Cauta is the centre: it stores the period, runs the preparation away from
 * the screen thread, lets the deposit window appear if needed, then reads the lines and hands them
 * to the datasets shown here. The filters work on the lines already loaded, and ModificareDocument
 * passes the current line's document key to another window. The two account-assigning actions do
 * not reload the list, so Cauta has to be run again to see their effect.
 */
#include "frmcontaredoc.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "core/traducere.h"
#include "docbase/gridlistbar.h"
#include "frmcontaremodif.h"
#include "frmdepozitbancarcursverif.h"
#include "nomenclatures/nomenclatureform.h"
#include "platform/db/error.h"
#include "platform/db/periodrow.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/datebox.h"
#include "platform/ui/progress.h"
#include "platform/ui/services.h"
#include "postinglist.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::payments {

namespace {

// These texts are both the entries of the combo box and the column names given to the grid filter,
// so a new entry must be a field of dsview_contab_det.
const char* const kFilterColumns[] = {"conts",   "conts_coresp", "tip_doc",  "partener",
                                      "articol", "casa",         "deb_cred", "banca_eu"};

// Wrapping the action in runReported lets the handlers throw freely, as ModificareDocument does.
// The parent is also the context of the connection, so the action is no longer called once the
// parent is gone.
QPushButton* button(QWidget* parent, const QString& caption, const char* name, std::function<void()> action)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    QObject::connect(b, &QPushButton::clicked, parent, [action = std::move(action)] { core::runReported(action); });
    return b;
}

// Null and the empty string count as blank. A false or a zero does not, because their texts are
// "false" and "0".
bool isBlank(const QVariant& v)
{
    return v.isNull() || v.toString().isEmpty();
}

} // namespace

// There is no where clause, so the dates are written to every row of data_list.
QString TfrmContare_Doc::textScriereDataList()
{
    return QStringLiteral("update data_list set data_incep=:data_incep,data_sf=:data_sf");
}

TfrmContare_Doc::TfrmContare_Doc(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmContare_Doc"));
    setWindowTitle(QStringLiteral("Contare Documente"));

    cmdcreare.setConnection(core::dmYRK->pgConn);
    cmdcreare.setSql(textScriereDataList());

    dsview_contab_det = new db::Dataset(core::dmYRK->pgConnGrid, this);
    dsview_contab_det->setObjectName(QStringLiteral("dsview_contab_det"));
    // The joins are left joins, so a posting line stays in the list when its document, account or
    // article has no match. The doc_poz join is limited to FactCI, which leaves the sales channel
    // and country null on other document types. capitol_bugetar comes from the debit account and
    // falls back to the credit one: null and 'B2' give 'B2'. In traducere_engleza each part goes
    // through coalesce, since one null would turn the whole concatenation into null; names 'Cash'
    // and 'Sales' begin it as "Cash=Sales -".
    dsview_contab_det->setSql(QStringLiteral(R"(
select v.*,
       p.canal_vanzare, p.tara_vanzare, cv.gr_canal_vanzare,
       d.da_nu_validat_contabil,
       coalesce(cd.capitol_bugetar, cc.capitol_bugetar) as capitol_bugetar,
       cb.den_capitol_bugetar,
       cd.capitol_bugetar as cont_db_ext, cbd.den_capitol_bugetar as den_cont_db_ext,
       cc.capitol_bugetar as cont_cr_ext, cbc.den_capitol_bugetar as den_cont_cr_ext,
       coalesce(ld.den_conta, '') || '=' || coalesce(lc.den_conta, '') || ' -' || coalesce(v.tip_doc, '') || ' '
           || coalesce(v.nr_doc, '') || '/' || coalesce(to_char(v.data_doc, 'DD.MM.YYYY'), '') || ' '
           || coalesce(v.partener, '') as traducere_engleza,
       a.grupa_articol
  from view_contab_det v
  left join doc_poz p
    on p.data_doc = v.data_doc and p.tip_doc = v.tip_doc and p.nr_doc = v.nr_doc and p.scv = v.scv
   and p.tip_doc = 'FactCI'
  left join canal_vanzare cv on cv.canal_vanzare = p.canal_vanzare
  left join doc d on d.data_doc = v.data_doc and d.tip_doc = v.tip_doc and d.nr_doc = v.nr_doc
  left join conta cd on cd.conts = v.conts and cd.conta = v.conta
  left join conta cc on cc.conts = v.conts_coresp and cc.conta = v.conta_coresp
  left join capitol_bugetar cb on cb.capitol_bugetar = coalesce(cd.capitol_bugetar, cc.capitol_bugetar)
  left join capitol_bugetar cbd on cbd.capitol_bugetar = cd.capitol_bugetar
  left join capitol_bugetar cbc on cbc.capitol_bugetar = cc.capitol_bugetar
  left join conta_lang ld on ld.conts = v.conts and ld.conta = v.conta and ld.lang = 'engleza'
  left join conta_lang lc on lc.conts = v.conts_coresp and lc.conta = v.conta_coresp and lc.lang = 'engleza'
  left join articol a on a.articol = v.articol
 order by v.conts, v.conta, v.conts_coresp, v.conta_coresp, v.data_doc, v.tip_doc, v.nr_doc, v.scv
)"));
    // The rows are a join of several tables and serve for viewing; changes to a document go
    // through ModificareDocument.
    dsview_contab_det->setReadOnly(true);
    // "Filtru Erori" shows the lines without a journal or with an error.
    dsview_contab_det->addCalculatedField(QStringLiteral("cu_erori"), db::FieldType::Boolean);
    // A line with a journal and three blank error fields gives false; a missing journal alone is
    // enough for true. Because the result is a field of the row, FiltruErori can filter on it
    // without a new query.
    dsview_contab_det->onCalcFields = [](db::Dataset& ds) {
        ds.setValue(QStringLiteral("cu_erori"), isBlank(ds.value(QStringLiteral("jurnal")))
                                                    || !isBlank(ds.value(QStringLiteral("eroare1")))
                                                    || !isBlank(ds.value(QStringLiteral("eroare2")))
                                                    || !isBlank(ds.value(QStringLiteral("eroare3"))));
    };

    dsnelistate = new db::Dataset(core::dmYRK->pgConn, this);
    dsnelistate->setObjectName(QStringLiteral("dsnelistate"));
    // Both ends of the period are included. One row is enough to make Cauta show the red warning.
    dsnelistate->setSql(QStringLiteral(R"(
select data_doc, tip_doc, nr_doc, partener, da_nu_emis_calculator, emitent, data_emitere, da_nu_contare,
       data_listare, data_anulare
  from doc
 where data_doc between :data_incep and :data_sf
   and tip_doc = 'FactCI' and da_nu_contare and data_listare is null and data_anulare is null
 order by data_doc, nr_doc
)"));
    dsnelistate->setReadOnly(true);

    // Cauta fetches this just to learn whether the table has rows, which decides if the deposit
    // history is generated and checked.
    dsdepozit_bancar_fond = new db::Dataset(core::dmYRK->pgConn, this);
    dsdepozit_bancar_fond->setObjectName(QStringLiteral("dsdepozit_bancar_fond"));
    dsdepozit_bancar_fond->setSql(QStringLiteral("select * from depozit_bancar_fond"));
    dsdepozit_bancar_fond->setReadOnly(true);

    dso_zizin_cont_upd = new db::Dataset(core::dmYRK->pgConn, this);
    dso_zizin_cont_upd->setObjectName(QStringLiteral("dso_zizin_cont_upd"));
    // The work is done by the server function inside the select, so opening this dataset is what
    // runs it.
    dso_zizin_cont_upd->setSql(QStringLiteral("select * from o_zizin_cont_upd(:data_incep, :data_sf)"));
    dso_zizin_cont_upd->setReadOnly(true);

    // ---- controls
    auto* period = new QGroupBox(QStringLiteral(" Perioada contabila dorita "), this);
    auto* pl = new QHBoxLayout(period);
    DataInceput = ui::dateBox(period, "DataInceput");
    DataSfarsit = ui::dateBox(period, "DataSfarsit");
    btnCauta = button(this, QStringLiteral("cauta"), "btnCauta", [this] { Cauta(); });
    btnCauta->setToolTip(QStringLiteral("cauta"));
    pl->addWidget(new QLabel(QStringLiteral("Data de inceput"), period));
    pl->addWidget(DataInceput);
    pl->addWidget(new QLabel(QStringLiteral("Data de sfirsit"), period));
    pl->addWidget(DataSfarsit);
    pl->addWidget(btnCauta);

    btnContareImplicita = button(this, QStringLiteral("Atribuire conturi implicite"), "btnContareImplicita",
                                 [this] { AtribuireConturiImplicite(); });
    btnContareImplicita->setToolTip(
        QStringLiteral("Atribuie conturile implicite documentelor care au conturile necompletate"));
    btnContarePersonalizata = button(this, QStringLiteral("Contare Personalizata"), "btnContarePersonalizata",
                                     [this] { ContarePersonalizata(); });
    // Stays hidden until formShow has read the setting for the company's own code.
    btnContarePersonalizata->setVisible(false);

    auto* filtru = new QGroupBox(QStringLiteral("Filtru"), this);
    auto* fl = new QHBoxLayout(filtru);
    edFiltru = new QLineEdit(filtru);
    edFiltru->setObjectName(QStringLiteral("edFiltru"));
    cbFiltruColoana = new QComboBox(filtru);
    cbFiltruColoana->setObjectName(QStringLiteral("cbFiltruColoana"));
    for (const char* c : kFilterColumns)
        cbFiltruColoana->addItem(QString::fromLatin1(c));
    fl->addWidget(edFiltru);
    fl->addWidget(cbFiltruColoana);
    // Typing rebuilds the condition with the column selected at that moment.
    connect(edFiltru, &QLineEdit::textChanged, this, [this] { core::runReported([this] { aplicaFiltru(); }); });

    btnFiltruErori = button(this, QStringLiteral("Filtru Erori"), "btnFiltruErori", [this] { FiltruErori(); });
    btnModificareDocument =
        button(this, QStringLiteral("Modificare document"), "btnModificareDocument", [this] { ModificareDocument(); });

    btnHelp = button(this, QStringLiteral("help"), "btnHelp", [] {
        ui::shell().execute(QStringLiteral("open"),
                            nomenclatures::helpPageAddress(QStringLiteral("help_yrk/frmContare_Doc.htm")));
    });
    btnHelp->setFlat(true);
    lblAtentie = new QLabel(this);
    lblAtentie->setObjectName(QStringLiteral("lblAtentie"));
    lblAtentie->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    pnlProgres = panouProgres(this);

    grid = new grid::DataGrid(this);
    grid->setObjectName(QStringLiteral("gridContare"));
    grid->setDataset(dsview_contab_det);
    // The fields must exist in the query above, either through v.* or from a joined table.
    // cu_erori is left out of the columns although the error filter uses it.
    grid->setup(listaCuSume(coloaneLista({{"conts", "conts_db"},
                                          {"conta", "conta_db"},
                                          {"conts_coresp", "conts_cr"},
                                          {"conta_coresp", "conta_cr"},
                                          {"valoare_lei", ""},
                                          {"reprezentind", ""},
                                          {"data_doc", ""},
                                          {"tip_doc", ""},
                                          {"nr_doc", ""},
                                          {"com_int", ""},
                                          {"grupa_articol", ""},
                                          {"loc", ""},
                                          {"jurnal", ""},
                                          {"moneda", "moneda_db"},
                                          {"valoare", "valoare_db"},
                                          {"moneda_coresp", "moneda_cr"},
                                          {"valoare_coresp", "valoare_cr"},
                                          {"aplicatie", ""},
                                          {"scv", ""},
                                          {"articol", ""},
                                          {"detaliu_articol", ""},
                                          {"partener", ""},
                                          {"imp_taxa", ""},
                                          {"activitate", ""},
                                          {"lot", ""},
                                          {"magazie_sursa", ""},
                                          {"da_nu_contare", ""},
                                          {"da_nu_validat_contabil", ""},
                                          {"da_nu_in_postcalcul", ""},
                                          {"nr_obiect", ""},
                                          {"gr_chelt_ven_postc", ""},
                                          {"casa", ""},
                                          {"banca_eu", ""},
                                          {"cont_banca_eu", ""},
                                          {"deb_cred", ""},
                                          {"eu_punct_lucru", ""},
                                          {"eroare1", ""},
                                          {"eroare2", ""},
                                          {"eroare3", ""},
                                          {"data_contare", ""},
                                          {"data_incep", ""},
                                          {"data_sf", ""},
                                          {"capitol_bugetar", ""},
                                          {"traducere_engleza", ""},
                                          {"den_capitol_bugetar", ""},
                                          {"cont_db_ext", ""},
                                          {"den_cont_db_ext", ""},
                                          {"cont_cr_ext", ""},
                                          {"den_cont_cr_ext", ""},
                                          {"canal_vanzare", ""},
                                          {"tara_vanzare", ""},
                                          {"gr_canal_vanzare", ""}}),
                            {"valoare_lei", "valoare", "valoare_coresp"}));

    // objectName() is read here, so the name set at the top of the constructor must already be in
    // place.
    bar = new docbase::GridListBar(grid,
                                   {objectName(), QStringLiteral("contare_documente_primare"),
                                    QStringLiteral("Salvare/Restaurare mod prezentare grid"),
                                    QStringLiteral("Ultimul Fisier Exportat:"), QStringLiteral("print")},
                                   this);

    auto* top = new QHBoxLayout;
    top->addWidget(period);
    top->addWidget(btnContareImplicita);
    top->addWidget(btnContarePersonalizata);
    top->addWidget(filtru);
    top->addWidget(btnFiltruErori);
    top->addWidget(btnModificareDocument);
    top->addStretch(1);
    top->addWidget(btnHelp);
    auto* l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addWidget(bar);
    l->addWidget(lblAtentie);
    l->addWidget(pnlProgres);
    l->addWidget(grid, 1);
    resize(1250, 720);
}

void TfrmContare_Doc::formShow()
{
    // Period dates never set (no list ran yet) start on the current month.
    const QDate azi = ui::clock().today();
    // The two bounds are tested separately, so one may come from the global and the other from the
    // current month. daysInMonth gives the right last day, for instance 29 in February of a leap
    // year.
    const QDate incep =
        core::gDataIncepPerioada.isValid() ? core::gDataIncepPerioada : QDate(azi.year(), azi.month(), 1);
    const QDate sf =
        core::gDataSfPerioada.isValid() ? core::gDataSfPerioada : QDate(azi.year(), azi.month(), azi.daysInMonth());
    DataInceput->setDate(incep);
    DataSfarsit->setDate(sf);
    // The dates are already set at this point, so if the setting cannot be read the error is
    // reported and the period boxes are still filled.
    core::runReported([this] {
        btnContarePersonalizata->setVisible(personalizare(*core::dmYRK->pgConn, codFiscalPropriu()).butonVizibil);
    });
}

void TfrmContare_Doc::formActivate()
{
    core::traducereLaActivare(this);
}

// Gives the key by which contare_personalizata is searched, for the button's visibility as well as
// for the run itself.
QString TfrmContare_Doc::codFiscalPropriu() const
{
    return core::dmYRK->pgConn->scalar(QStringLiteral("select cod_cci from eu limit 1")).toString();
}

// Several rows may exist for one code; the lowest ordine wins, so of 1 and 2 the row with 1 is
// used. Without a row the result is a default Personalizare, and ContarePersonalizata recognises
// that by the empty procedura. The values are read by position, so the select list must keep its
// order.
TfrmContare_Doc::Personalizare TfrmContare_Doc::personalizare(db::Connection& conn, const QString& codFiscal)
{
    const db::Result r = conn.exec(QStringLiteral(R"(
select procedura, mesaj_rezultat, buton_vizibil
  from contare_personalizata
 where cod_cci = :cod_cci
 order by ordine
 limit 1
)"),
                                   db::Params().set(QStringLiteral("cod_cci"), codFiscal));
    if (r.rowCount() == 0)
        return {};
    return {r.value(0, 0).toString(), r.value(0, 1).toBool(), r.value(0, 2).toBool()};
}

void TfrmContare_Doc::Cauta()
{
    const QDate incep = DataInceput->date();
    const QDate sf = DataSfarsit->date();
    // The year is compared as well as the month, so March of two different years is refused, just
    // like the last day of one month with the first of the next. Refusing here leaves the lines
    // already on screen untouched.
    if (incep.year() != sf.year() || incep.month() != sf.month()) {
        ui::dialogs().information(QStringLiteral(
            "Pentru a obtine situatii coerente alegeti o perioada care sa apartina aceleiasi luni calendaristice"));
        return;
    }
    ui::WaitCursor wait;
    PanouVizibil panou(pnlProgres);
    // The database work runs off the screen thread, so the bar moves and the
    // window repaints; the window's datasets are filled here afterwards. The
    // lines are closed first: nothing on this thread reads them meanwhile.
    dsview_contab_det->close();
    dsnelistate->close();
    // Set on the screen thread before the work starts, because the later read sees this dataset
    // through a const reference and merely fetches with the parameters it finds.
    dsnelistate->setParam(QStringLiteral("data_incep"), incep, db::ParamType::Date);
    dsnelistate->setParam(QStringLiteral("data_sf"), sf, db::ParamType::Date);
    db::Connection& conn = *core::dmYRK->pgConn;
    const db::Params perioada = db::Params()
                                    .set(QStringLiteral("data_incep"), incep, db::ParamType::Date)
                                    .set(QStringLiteral("data_sf"), sf, db::ParamType::Date);
    // A local copy, so the work does not read the global while the screen thread may be changing
    // it.
    const QString emitent = core::gEmitent;
    // The const reference restricts the work to calls such as fetch, which returns its rows
    // instead of filling the dataset.
    const db::Dataset& depoziteFond = *dsdepozit_bancar_fond;
    const bool depozite = ui::runWithProgress(pnlProgres, ui::progressOrange(), [&] {
        // The month's preparation stands or falls as one.
        db::Transaction tx(conn);
        // Written inside the transaction, so an error in one of the functions below undoes the
        // period row too.
        db::writePeriodRow(conn, perioada);
        // Also the value the work returns: it tells the screen thread whether the deposits need
        // checking.
        const bool cuDepozite = depoziteFond.fetch().rowCount() > 0;
        if (cuDepozite)
            conn.exec(QStringLiteral("select o_gen_genereaza_depozite_ist_dob()"));
        const QString tipContabilitate =
            conn.scalar(QStringLiteral("select tip_contabilitate from eu limit 1")).toString();
        // The text must match character for character; with another value in eu the IFN note is
        // not generated.
        if (tipContabilitate == QLatin1String("Ordin BNR 27/2011"))
            conn.exec(QStringLiteral("select o_contab_notaIFN(:pdata_incep, :pdata_sf, :pemitent)"),
                      db::Params()
                          .set(QStringLiteral("pdata_incep"), incep)
                          .set(QStringLiteral("pdata_sf"), sf)
                          .set(QStringLiteral("pemitent"), emitent));
        tx.commit();
        return cuDepozite;
    });
    // Runs back on the screen thread because it may show a modal window. It comes after the
    // commit, so the generated deposits are stored by then, and before the lines are read, so the
    // list is read once that window has closed.
    if (depozite)
        verificaDepozite();

    // Lets a single run of the work return both results.
    struct Citite {
        db::Result linii;
        db::Result nelistate;
    };
    const db::Dataset& linii = *dsview_contab_det;
    const db::Dataset& nelistate = *dsnelistate;
    Citite citite = ui::runWithProgress(pnlProgres, ui::progressOrange(), [&] {
        // The query on view_contab_det has no parameters, unlike the one for unlisted invoices, so
        // the period is not part of its text. The row is written again right before the read
        // because the deposit window may have been open since the first time.
        db::writePeriodRow(conn, perioada);
        return Citite{linii.fetch(), nelistate.fetch()};
    });
    // The rows fetched by the work are moved in on the screen thread, where the grid attached to
    // this dataset lives.
    dsview_contab_det->open(std::move(citite.linii));
    dsnelistate->open(std::move(citite.nelistate));
    // The empty text matters too: it removes the warning left by an earlier search.
    lblAtentie->setText(dsnelistate->isEmpty()
                            ? QString()
                            : QStringLiteral("--ATENTIE aveti Facturi emise pe calculator Nelistate ! "));
}

void TfrmContare_Doc::verificaDepozite()
{
    auto* verif = ui::FormRegistry::instance().get<TfrmDepozit_bancar_curs_verif>(
        QStringLiteral("TfrmDepozit_bancar_curs_verif"));
    // A missing form is passed over silently, and the search goes on. Otherwise reciteste decides
    // whether there is something to show.
    if (verif && verif->reciteste())
        verif->showModal();
}

void TfrmContare_Doc::AtribuireConturiImplicite()
{
    {
        ui::WaitCursor wait;
        // Takes no dates, so the period boxes have no influence on this call; they apply to the
        // second function below.
        core::dmYRK->pgConn->exec(QStringLiteral("select * from o_contab_contare_implicita()"));
        // Closed first so that open() runs the function again with the new dates, even after an
        // earlier use of the button.
        dso_zizin_cont_upd->close();
        dso_zizin_cont_upd->setParam(QStringLiteral("data_incep"), DataInceput->date(), db::ParamType::Date);
        dso_zizin_cont_upd->setParam(QStringLiteral("data_sf"), DataSfarsit->date(), db::ParamType::Date);
        dso_zizin_cont_upd->open();
    }
    ui::dialogs().information(
        QStringLiteral("Documentele au fost contate cu valorile implicite. Rulati din nou functia de cautare"));
}

void TfrmContare_Doc::ContarePersonalizata()
{
    db::Connection& conn = *core::dmYRK->pgConn;
    const Personalizare p = personalizare(conn, codFiscalPropriu());
    // Checked again although the button is normally hidden, since a row may make the button
    // visible and still name no procedure.
    if (p.procedura.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Nu aveti contare personalizata!"));
        return;
    }
    QVariant result;
    {
        ui::WaitCursor wait;
        // A function name cannot be sent as a query parameter, so it is placed in the text as a
        // quoted identifier. The table must therefore hold the bare name in its exact case,
        // without parentheses. The first column of the first row is the answer.
        result = conn.exec(QStringLiteral("select * from %1()").arg(conn.quoteIdentifier(p.procedura))).value(0, 0);
    }
    // With the flag set, the function's own text is shown, while a blank or "false" stays silent:
    // "3 documente" appears as it is. Without the flag the answer counts as yes or no, and yes
    // brings the fixed message.
    if (p.mesajRezultat) {
        if (!isBlank(result) && result.toString() != QLatin1String("false"))
            ui::dialogs().information(result.toString());
    } else if (result.toBool()) {
        ui::dialogs().information(QStringLiteral("S-a realizat contarea personalizata!"));
    }
}

// m_filtru remembers the one condition this window added, so typing replaces that condition and
// leaves others on the grid alone. The text is trimmed and matched as a prefix: " 401 " becomes
// "401%". The begin and end calls group the removal and the addition into one update.
void TfrmContare_Doc::aplicaFiltru()
{
    grid->beginFilterUpdate();
    if (m_filtru)
        grid->removeFilterCondition(m_filtru);
    m_filtru = grid->addFilterCondition(cbFiltruColoana->currentText(), grid::FilterOperator::Like,
                                        edFiltru->text().trimmed() + u'%');
    grid->endFilterUpdate();
}

void TfrmContare_Doc::FiltruErori()
{
    grid->beginFilterUpdate();
    // This also drops the condition m_filtru stood for, so the handle must be replaced right
    // after. As it then holds the error condition, the next typing in edFiltru removes that one
    // and ends the error filter.
    grid->clearFilter();
    m_filtru = grid->addFilterCondition(QStringLiteral("cu_erori"), grid::FilterOperator::Equal, true);
    grid->endFilterUpdate();
}

void TfrmContare_Doc::ModificareDocument()
{
    // Without a current line there is no document key to pass on.
    if (!dsview_contab_det->isOpen() || dsview_contab_det->isEmpty())
        return;
    auto* w = ui::FormRegistry::instance().get<TfrmContare_modif>(QStringLiteral("TfrmContare_modif"));
    // The exception reaches the runReported wrapper that button() puts around the action.
    if (!w)
        throw db::UserError(QStringLiteral("Fereastra TfrmContare_modif nu este disponibila"));
    // The three values together identify the document, so lines of the same document lead to the
    // same key. They are given before show, and raise brings the window forward if it was already
    // open behind this one.
    w->setKey({{QStringLiteral("data_doc"), dsview_contab_det->value(QStringLiteral("data_doc"))},
               {QStringLiteral("tip_doc"), dsview_contab_det->value(QStringLiteral("tip_doc"))},
               {QStringLiteral("nr_doc"), dsview_contab_det->value(QStringLiteral("nr_doc"))}});
    w->show();
    w->raise();
}

} // namespace yrk::payments
