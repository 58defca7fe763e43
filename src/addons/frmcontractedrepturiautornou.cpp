/*
 * Shows each title with the rights contract data held in its articol row, and below it the title's
 * authors and print orders. A showing first refills the table of earliest "NP" dates, then opens
 * the titles, then the two details, which follow the current title through carte. Edits leave by
 * separate routes: a percentage goes through the one-row dsArticol as soon as it changes, while a
 * contract number or date stamps the issuer and posts the title's row. The choosers only fill the
 * current author row, which still has to be posted.
 */
#include "addons/frmcontractedrepturiautornou.h"

#include "analysisframe/exportpair.h"
#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "nomenclatures/chooser.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/services.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace yrk::addons {

using db::Dataset;

namespace {

// Serialises the refills of two clerks; readers keep seeing the last
// complete contents until the refill commits.
const char* const kSqlBlocheaza = R"(lock table contract_da_data_aparitie in share row exclusive mode)";
// A delete, not a truncate: in PostgreSQL a truncate takes a lock that also blocks readers, while
// deleted rows stay visible to them until the commit.
const char* const kSqlGoleste = R"(delete from contract_da_data_aparitie)";
// Grouping leaves one row per title: "NP" lines dated 2023-11-02 and 2024-03-10 give 2023-11-02. A
// title without such lines gets no row, so the left join in the title query yields null and the
// title's own date is used.
const char* const kSqlUmple = R"(
insert into contract_da_data_aparitie (art_np, data_aparitie_np)
select articol, min(data_doc) from doc_poz
 where tip_doc = 'NP' and articol is not null
 group by articol
 order by 2
)";

// The publication date is the earliest print note's, else the title's own;
// the contract runs for its years (5 when not set) of 365 days from it.
const char* const kSqlTitluri = R"(
select a.articol as carte, a.cod_art as cod_carte, a.procent_drept_autor_carte, a.procent_deducere_editor,
       cast(t.total_procent as numeric(18,0)) as total_procent, a.nr_contract_drept_autor,
       a.data_contract_drept_autor, a.data_semnare_contract_drept_autor,
       coalesce(c.data_aparitie_np, a.data_aparitie) as data_aparitie, n.tiraj, a.nr_ani_valabilitate_contract,
       coalesce(c.data_aparitie_np, a.data_aparitie) + coalesce(a.nr_ani_valabilitate_contract, 5) * 365
           as data_valabilitate_contract_drept_autor,
       t.autori_carte_str, a.emitent_contract_drept_autor as emitent, a.categorie as obs,
       a.data_inchidere_contract_drept_autor, a.data_anulare_contract_drept_autor, a.pret_amanunt as pret_coperta,
       a.isbn_carte, a.grupa_articol as colectia, a.producator
  from articol a
  left join contract_da_data_aparitie c on c.art_np = a.articol
  left join (select articol, sum(proc_drept_autor_pret_net) as total_procent,
                    string_agg(autor_carte, '; ' order by autor_carte) as autori_carte_str
               from articol_autor_carte group by articol) t on t.articol = a.articol
  left join (select articol, sum(cant) as tiraj from doc_poz where tip_doc = 'NP' group by articol) n
         on n.articol = a.articol
 order by a.articol
)";

// The parameter carte is supplied by the master link to dsDoc, so the rows change with the current
// title.
const char* const kSqlAutori = R"(
select * from articol_autor_carte where articol = :carte order by articol, autor_carte
)";

const char* const kSqlComInt = R"(
select * from com_int_tipografie where articol = :carte order by articol, com_int
)";

// Reads the single row that scrieProcentul edits; pArticol is set there before each opening.
const char* const kSqlCarte = R"(select * from articol where articol = :pArticol)";

const char* const kSqlUpdateIstoric = R"(select o_uj_update_ist_vanzari_carte(:particol))";

// Builds one grid column. Passing an ellipsis handler also decides the column's kind, so a column
// cannot get the button without an action behind it.
grid::ColumnSpec coloanaContract(const char* field, const char* caption, bool editable,
                                 std::function<void()> ellipsis = {})
{
    grid::ColumnSpec c = grid::column(field, caption, ellipsis ? grid::ColumnSpec::Ellipsis : grid::ColumnSpec::Text);
    c.readOnly = !editable;
    // The kind was chosen above from the same handler, and this test also precedes the move: once
    // moved from, a std::function has no dependable content to test.
    if (ellipsis)
        c.onEllipsis = [e = std::move(ellipsis)] { core::runReported(e); };
    return c;
}

grid::DataGrid* grila(QWidget* parent, const char* name, Dataset* ds, grid::GridDescription d)
{
    auto* g = new grid::DataGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setDataset(ds);
    g->setup(d);
    return g;
}

} // namespace

// The order carries the meaning: the lock comes first so that a second refill waits before
// deleting, and it lasts until the transaction ends. Run one by one outside a transaction, the
// statements would lose that protection.
QStringList instructiuniDataAparitie()
{
    return {QString::fromLatin1(kSqlBlocheaza), QString::fromLatin1(kSqlGoleste), QString::fromLatin1(kSqlUmple)};
}

void refaDataAparitie(db::Connection& conn)
{
    // One transaction covers all the statements, so the emptied table is not visible to others
    // before it has been filled again.
    db::Transaction t(conn);
    for (const QString& sql : instructiuniDataAparitie())
        conn.exec(sql);
    t.commit();
}

TfrmContracteDrepturiAutorNou::TfrmContracteDrepturiAutorNou(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmContracteDrepturiAutorNou"));
    setWindowTitle(QStringLiteral("Contracte Drepturi Autor"));
    // Without the data module the form is still built, its datasets having no connection.
    db::Connection* conn = core::dmYRK ? core::dmYRK->pgConn : nullptr;

    dsDoc = db::newDataset(conn, this, "dsDoc", QString::fromLatin1(kSqlTitluri));
    // The rows come from a join, but writes are directed at articol alone. The key is named carte
    // because that is the query's alias for articol.articol.
    dsDoc->setUpdateTable(QStringLiteral("articol"), {QStringLiteral("carte")});
    // The handler outlives this loop, so each one keeps its own copy of the field name and passes
    // on just the percentage that changed.
    for (const char* f : {"procent_drept_autor_carte", "procent_deducere_editor"}) {
        db::Field& camp = dsDoc->field(QString::fromLatin1(f));
        camp.required = true;
        camp.onChange = [this, name = QString::fromLatin1(f)](db::Field&) { scrieProcentul(name); };
    }
    // Any of these three fields saves the row when it changes. The handler sets emitent, which has
    // no handler of its own here, so the stamping does not call itself.
    for (const char* f : {"nr_contract_drept_autor", "data_contract_drept_autor", "data_semnare_contract_drept_autor"})
        dsDoc->field(QString::fromLatin1(f)).onChange = [this](db::Field&) { stampileazaSiSalveaza(); };

    dsArticol = db::newDataset(conn, this, "dsArticol", QString::fromLatin1(kSqlCarte));
    dsArticol->setUpdateTable(QStringLiteral("articol"), {QStringLiteral("articol")});

    dsDocPoz = db::newDataset(conn, this, "dsDocPoz", QString::fromLatin1(kSqlAutori));
    dsDocPoz->setUpdateTable(QStringLiteral("articol_autor_carte"),
                             {QStringLiteral("articol"), QStringLiteral("autor_carte")});
    // The current title's carte feeds the query's parameter of that name. The third name, articol,
    // is the authors' own column for the title and part of their update key; the print orders
    // below are only displayed and do without it.
    dsDocPoz->setMaster(dsDoc, {{QStringLiteral("carte"), QStringLiteral("carte"), QStringLiteral("articol")}});
    for (const char* f : {"autor_carte", "regula_calcul", "moneda"})
        dsDocPoz->field(QString::fromLatin1(f)).required = true;
    dsComInt = db::newDataset(conn, this, "dsComInt", QString::fromLatin1(kSqlComInt), true);
    dsComInt->setMaster(dsDoc, {{QStringLiteral("carte"), QStringLiteral("carte")}});

    grid::GridDescription titluri;
    // Joined and calculated values are read-only. The validity date, for example, is derived: a
    // title published on 2020-01-01 with no years set gets 5 * 365 = 1825 days and ends on
    // 2024-12-30, short of the anniversary because leap days are not counted.
    titluri.columns = {coloanaContract("carte", "Carte", false),
                       coloanaContract("cod_carte", "CodCarte", false),
                       coloanaContract("procent_drept_autor_carte", "%DA", true),
                       coloanaContract("procent_deducere_editor", "%DedEditor", true),
                       coloanaContract("total_procent", "%Total", false),
                       coloanaContract("nr_contract_drept_autor", "NrCtr", true),
                       coloanaContract("data_contract_drept_autor", "DataCtr", true),
                       coloanaContract("data_semnare_contract_drept_autor", "Semnare", true),
                       coloanaContract("data_aparitie", "DataAparitie", false),
                       coloanaContract("tiraj", "TirajNP", false),
                       coloanaContract("nr_ani_valabilitate_contract", "AniValab", false),
                       coloanaContract("data_valabilitate_contract_drept_autor", "ValabContract", false),
                       coloanaContract("autori_carte_str", "AutoriCarte", false),
                       coloanaContract("emitent", "Emitent", false),
                       coloanaContract("obs", "Obs", true),
                       coloanaContract("data_inchidere_contract_drept_autor", "Inchidere", false),
                       coloanaContract("data_anulare_contract_drept_autor", "Anulare", false),
                       coloanaContract("pret_coperta", "PretCoperta", false),
                       coloanaContract("isbn_carte", "ISBNcarte", false),
                       coloanaContract("colectia", "Colectia", false),
                       coloanaContract("producator", "Producator", true)};
    // A row here is a whole articol record, not just a contract, so this grid neither creates nor
    // removes one.
    titluri.options.appendAllowed = false;
    titluri.options.deleteAllowed = false;
    titluri.options.filterRow = true;
    titluri.options.navigator = true;
    cxGrid2 = grila(this, "cxGrid2", dsDoc, titluri);

    grid::GridDescription autori;
    // Three columns have a chooser but remain editable, so their codes can also be typed.
    autori.columns = {coloanaContract("autor_carte", "AutorCarte", true, [this] { alegeAutor(); }),
                      coloanaContract("regula_calcul", "RegCalc", true, [this] { alegeRegula(); }),
                      coloanaContract("proc_drept_autor_pret_net", "PondereDAcarte", true),
                      coloanaContract("avans_autor", "Avans", true),
                      coloanaContract("drept_autor_pe_carte", "SumaFixa", true),
                      coloanaContract("tiraj_contractat", "TirajContractat", true),
                      coloanaContract("moneda", "Mon", true, [this] { alegeMoneda(); }),
                      coloanaContract("obs", "Obs", true)};
    autori.options.navigator = true;
    cxGrid1 = grila(this, "cxGrid1", dsDocPoz, autori);

    grid::GridDescription comenzi;
    comenzi.columns = {coloanaContract("com_int", "ComInt", false),
                       coloanaContract("tiraj", "TirajCT", false),
                       coloanaContract("nr_pagini", "NrPagini", false),
                       coloanaContract("termen_aparitie", "TermenAparitie", false),
                       coloanaContract("redactor", "Redactor", false),
                       coloanaContract("data_validare_redactor_sef", "DataValidareRedactorSef", false)};
    // The index counts from 0 and means tiraj; it has to follow if the columns are reordered.
    comenzi.columns[1].displayFormat = QStringLiteral("#,##0.##");
    comenzi.options.editable = false;
    comenzi.options.appendAllowed = false;
    comenzi.options.deleteAllowed = false;
    comenzi.options.footer = true;
    // The same sum is declared twice, for the whole grid and for each group's footer: orders of
    // 1000 and 500 add up to 1500.
    comenzi.summaries = {
        {QStringLiteral("tiraj"), grid::SummaryKind::Sum, QStringLiteral("#,##0.##")},
        {QStringLiteral("tiraj"), grid::SummaryKind::Sum, QStringLiteral("#,##0.##"), grid::SummarySpec::GroupFooter}};
    cxGrid3 = grila(this, "cxGrid3", dsComInt, comenzi);

    auto* l = new QVBoxLayout(this);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(cxGrid2);
    auto* jos = new QSplitter(Qt::Horizontal, split);
    jos->addWidget(cxGrid1);
    jos->addWidget(cxGrid3);
    split->addWidget(jos);
    // Stretch factors go by position, so 0 is the titles grid only as long as it is added to the
    // splitter first.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    l->addWidget(split, 1);
    auto* butoane = new QHBoxLayout;
    analysisframe::ExportPairSpec e;
    e.exportButton = QStringLiteral("cxButton6");
    e.openButton = QStringLiteral("cxButton5");
    exportPair = new analysisframe::ExportPair(e, cxGrid2, this, butoane);
    cxButton1 = new QPushButton(QStringLiteral("Update istoric"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    connect(cxButton1, &QPushButton::clicked, this, [this] { core::runReported([this] { updateIstoric(); }); });
    butoane->addWidget(cxButton1);
    butoane->addStretch(1);
    l->addLayout(butoane);
    resize(1240, 760);
}

void TfrmContracteDrepturiAutorNou::formShow()
{
    core::runReported([this] {
        // The refill must precede the opening, since the title query joins this table and would
        // otherwise show the dates of the previous refill.
        refaDataAparitie(*core::dmYRK->pgConn);
        for (Dataset* ds : {dsDoc, dsDocPoz, dsComInt})
            ds->close();
        // The master opens first: both details take their parameter from its current row.
        dsDoc->open();
        dsDocPoz->open();
        dsComInt->open();
    });
}

void TfrmContracteDrepturiAutorNou::formClose()
{
    // Details close before their master, the reverse of the opening order.
    for (Dataset* ds : {dsComInt, dsDocPoz, dsDoc})
        ds->close();
}

// A percentage reaches the title at once, whether or not the row is posted;
// an emptied one does not: both are required, so it waits for the row's post,
// which refuses it.
void TfrmContracteDrepturiAutorNou::scrieProcentul(const QString& field)
{
    if (dsDoc->value(field).isNull())
        return;
    // Closed and reopened at each change, because the title may differ from the last one written.
    dsArticol->close();
    dsArticol->setParam(QStringLiteral("pArticol"), dsDoc->value(QStringLiteral("carte")), db::ParamType::Text);
    dsArticol->open();
    // No articol row has this code, so there is nothing to write to.
    if (dsArticol->isEmpty())
        return;
    dsArticol->edit();
    // Both datasets use the same names for the two percentages, so one name serves to read and to
    // write. Changing 10 to 12 in the grid puts 12 into articol here, while the grid's row may
    // still be in editing.
    dsArticol->setValue(field, dsDoc->value(field));
    dsArticol->post();
}

// Who changed a contract last is the issuer of the change.
void TfrmContracteDrepturiAutorNou::stampileazaSiSalveaza()
{
    // Set before the post, so that the issuer is saved together with the change. The post also
    // saves whatever else is pending in the row.
    dsDoc->setValue(QStringLiteral("emitent"), core::gEmitent);
    dsDoc->post();
}

void TfrmContracteDrepturiAutorNou::updateIstoric()
{
    // Without a current title there is no code to pass to the server function.
    if (!dsDoc->isOpen() || dsDoc->currentRow() < 0)
        return;
    core::dmYRK->pgConn->exec(QString::fromLatin1(kSqlUpdateIstoric),
                              {{QStringLiteral("particol"), dsDoc->value(QStringLiteral("carte"))}});
    ui::dialogs().information(QStringLiteral("Update efectuat"));
}

void TfrmContracteDrepturiAutorNou::alegeAutor()
{
    // A chooser left without a choice returns nothing, and the author row is then not even put
    // into editing. The partner's code is what is stored as autor_carte.
    if (const auto row = nomenclatures::choose(QStringLiteral("TfrmPartener"))) {
        dsDocPoz->edit();
        dsDocPoz->setValue(QStringLiteral("autor_carte"), row->value(QStringLiteral("partener")));
    }
}

void TfrmContracteDrepturiAutorNou::alegeMoneda()
{
    if (const auto row = nomenclatures::choose(QStringLiteral("TfrmMoneda"))) {
        dsDocPoz->edit();
        dsDocPoz->setValue(QStringLiteral("moneda"), row->value(QStringLiteral("moneda")));
    }
}

void TfrmContracteDrepturiAutorNou::alegeRegula()
{
    if (const auto row = nomenclatures::choose(QStringLiteral("TfrmDrepturiAutorRegCalcul"))) {
        // As with the author and the currency, the row stays in editing after the choice and is
        // not posted here.
        dsDocPoz->edit();
        dsDocPoz->setValue(QStringLiteral("regula_calcul"), row->value(QStringLiteral("regula_calcul")));
    }
}

} // namespace yrk::addons
