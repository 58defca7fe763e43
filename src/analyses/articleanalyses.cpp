/*
 * Describes six article analyses as data and implements two windows, one for printing article
 * labels and one for choosing an article detail. Each spec function fills a QueryAnalysisSpec with
 * its query, its columns and either the article parameter or the flag to read on show, and
 * registerArticleAnalyses() registers them all. The label window rebuilds a temporary table
 * whenever it is shown, lets the user tick rows, then posts the edit, expands the ticked rows into
 * one record per label and prints them. The chooser returns its current row through
 * currentRecord().
 */
#include "analyses/articleanalyses.h"

#include "analyses/labels.h"
#include "core/errorreport.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <stdexcept>

namespace yrk::analyses {

namespace {

// The parameter name has to agree with articleParam in specUJ_SituatieTitlu_art().
const char* const kSqlSituatieTitlu = R"(
select * from view_uj_situatie_titlu where articol = :particol order by partener, partener_punct_lucru
)";

// The sale value is quantity times price less the discount: 10 sold at 20 with a 25 percent
// discount give 10 * 20 * 75 / 100 = 150.00. A missing discount counts as 0 only for the three
// document types listed; for other types it makes the value null. The two stock columns leave the
// query as typed nulls, so that the grid columns bound to them find a field.
const char* const kSqlFisaMag = R"(
select f.*,
       (coalesce(f.cant_vandut, 0) * f.pret_vanz_lei
        * (100 - case when f.tip_doc in ('FactCI', 'AVZ_C', 'B_Casa') then coalesce(f.proc_discont_emitent, 0)
                      else f.proc_discont_emitent end) / 100)::numeric(18,2) as val_vanzare,
       null::numeric(14) as cant_stoc_i, null::numeric(14) as cant_stoc_d
  from view_uj_fisamag f
 where f.articol = :particol
 order by f.tip desc, f.data_doc, f.tip_doc, f.nr_doc
)";

// The rabat is the margin as a percentage of the sale price: a sale price of 50 and a cost of 40
// give (50 - 40) / 50 * 100 = 20. A sale price that is null or 0 gives null, which avoids a
// division by zero. The left joins keep stock whose warehouse belongs to no work point; a
// warehouse shared by several work points would repeat its rows.
const char* const kSqlStocCurent = R"(
select ppl.partener as custodie, ppl.partener_punct_lucru as custodie_pl, v.magazie_sursa, a.cod_art, v.articol,
       v.cant_sold, a.pret_amanunt,
       case when coalesce(v.pret_vanz_lei, 0) = 0 then null
            else ((v.pret_vanz_lei - v.pret) / v.pret_vanz_lei * 100)::numeric(18,0) end as rabat,
       v.pret, (v.cant_sold * v.pret)::numeric(18,0) as val, a.isbn_carte, a.um, a.grupa_articol
  from view_stoc_curent_map v
  left join partener_punct_lucru ppl on v.magazie_sursa = ppl.magazie_pl
  left join articol a on a.articol = v.articol
 where v.articol = :pArticol
 order by ppl.partener, ppl.partener_punct_lucru, v.magazie_sursa, v.articol
)";

const char* const kSqlNonFrunza = R"(
select * from view_articol_cu_grupa_articol_non_frunza order by articol
)";

const char* const kSqlAnimale = R"(select * from articol_detalii_animale order by articol)";

// The left join keeps articles that appear in no document, with an empty last use date. Commas in
// the article name become spaces, so the text shown may differ from the stored key and should not
// be used to look the article up. The sort follows the altered name, being by the first output
// column.
const char* const kSqlUltimaApar = R"(
select distinct replace(a.articol, ',', ' ') as articol, a.cod_art, a.cod_bare, a.um, a.grupa_articol,
       a.da_nu_stocabil, a.data_ins::date as data_ins, coalesce(a.emitent, 'YRK IMPORT') as emitent_ins,
       u.ultima_data_utilizare, a.discontinued
  from articol a
  left join (select articol, max(data_doc) as ultima_data_utilizare from doc_poz group by articol) u
         on u.articol = a.articol
 order by 1
)";

// The articles with a bar code, in a temporary table of the label grid's
// connection: only the tick is edited.
const char* const kSqlPregatireArticole = R"(
create temporary table temp_articol_etichete as
select row_number() over (order by articol)::integer as id_rand, articol, cod_bare, 1 as nr_perechi,
       false as da_nu_listare, pret_vanz_lei::numeric(18,2) as pret,
       coalesce(pret_amanunt, pret_vanz_lei * (1 + proc_tva / 100))::numeric(18,2) as pret_cu_tva, proc_tva, um
  from articol
 where cod_bare is not null
 order by articol
)";

// Can be read only after kSqlPregatireArticole has run on the same connection, because a temporary
// table is visible to its own session alone.
const char* const kSqlArticoleEtichete = R"(select * from temp_articol_etichete order by articol)";

const char* const kSqlDetaliuArticol = R"(select * from detaliu_articol order by detaliu_articol)";

// Holds what the six descriptions share. Its result replaces the whole frame of a spec, so callers
// must assign it first and set columns and flags afterwards; the other way round they would be
// lost.
analysisframe::AnalysisSpec articleFrame(const char* className, const char* caption)
{
    analysisframe::AnalysisSpec s;
    s.className = QString::fromLatin1(className);
    s.caption = QString::fromLatin1(caption);
    s.printButton = QStringLiteral("cxButton3");
    return s;
}

} // namespace

// Copies the current row into a map keyed by field name. A closed dataset, or one without a
// current row, gives an empty map, so callers can test isEmpty() instead of checking the dataset.
// Where two fields have the same name, the later one wins.
QVariantMap currentRecord(const db::Dataset& ds)
{
    QVariantMap row;
    if (!ds.isOpen() || ds.currentRow() < 0)
        return row;
    for (int i = 0; i < ds.fieldCount(); ++i)
        row.insert(ds.fieldAt(i).name(), ds.fieldAt(i).value());
    return row;
}

// ================================================================ the analyses

QueryAnalysisSpec specUJ_SituatieTitlu_art()
{
    QueryAnalysisSpec s;
    s.frame = articleFrame("TfrmUJ_SituatieTitlu_art", "Situatie titlu");
    // Each pair is the query's field and then the heading, which may differ: cant_aprov keeps its
    // name, while fel is shown as tip_tranzactie. The first text has to match a column returned by
    // the query.
    s.frame.grid.columns = columns({{"partener", "partener"},
                                    {"fel", "tip_tranzactie"},
                                    {"stoc", "stoc"},
                                    {"cant_livrat", "livrat"},
                                    {"cant_aprov", "cant_aprov"},
                                    {"cant_vandut", "vandut"},
                                    {"cant_e_retur", "retur"},
                                    {"partener_punct_lucru", "partener_punct_lucru"},
                                    {"an_aparitie_carte", "an_aparitie_carte"},
                                    {"autor_carte", "autor_carte"},
                                    {"isbn_carte", "isbn_carte"},
                                    {"proc_tva", "proc_tva"},
                                    {"cod_art", "cod_art"},
                                    {"articol", "articol"},
                                    {"pret_vanz_lei", "pret_vanz_lei"},
                                    {"val_vanzare", "val_vanzare"}});
    s.onGridConnection = false;
    s.dataset = QStringLiteral("dsview_uj_situatie_titlu");
    s.sql = QString::fromLatin1(kSqlSituatieTitlu);
    // Written without the colon but otherwise exactly as in the SQL. The spelling is not the same
    // everywhere: the stock query uses pArticol.
    s.articleParam = QStringLiteral("particol");
    return s;
}

QueryAnalysisSpec specUJ_FisaMag_art()
{
    QueryAnalysisSpec s;
    s.frame = articleFrame("TfrmUJ_FisaMag_art", "Fisa magazie titlu");
    s.frame.grid.columns = columns({{"partener", "partener"},
                                    {"partener_punct_lucru", "partener_punct_lucru"},
                                    {"data_doc", "data_doc"},
                                    {"tip_doc", "tip_doc"},
                                    {"nr_doc", "nr_doc"},
                                    {"cant_aprov", "aprov"},
                                    {"cant_cump", "cump"},
                                    {"cant_i_retur", "retur_i"},
                                    {"cant_livrat", "livrat"},
                                    {"cant_vandut", "vandut"},
                                    {"cant_e_retur", "retur_e"},
                                    {"cant_pe_traseu", "pe_traseu"},
                                    {"cant_stoc_i", "stoc_titlu"},
                                    {"cant_stoc_d", "stoc_d"},
                                    {"cant_fara_factura", "cant_ff"},
                                    {"proc_discont_emitent", "rabat"},
                                    {"val_vanzare", "val_vanzare"},
                                    {"cod_art", "cod_art"},
                                    {"grupa_articol", "colectia"},
                                    {"articol", "articol"},
                                    {"pret_vanz_lei", "pret_fara_tva"},
                                    {"pret_amanunt", "pret_amanunt"},
                                    {"gr_doc", "gr_doc"},
                                    {"magazie", "magazie"},
                                    {"tip_doc_fel", "tip_doc_fel"},
                                    {"producator", "producator"},
                                    {"an_aparitie_carte", "an_aparitie_carte"},
                                    {"autor_carte", "autor_carte"},
                                    {"isbn_carte", "isbn_carte"},
                                    {"proc_tva", "proc_tva"},
                                    {"tip", "tip"},
                                    {"cant_stoc_intern", "cant_stoc_intern"},
                                    {"emitent", "emitent"}});
    // The price without VAT stays among the columns but starts hidden. It is found by field name,
    // so reordering the long list above cannot hide another column by mistake.
    for (auto& c : s.frame.grid.columns)
        if (c.field == QLatin1String("pret_vanz_lei"))
            c.visible = false;
    s.onGridConnection = false;
    s.dataset = QStringLiteral("dsview_uj_fisamag");
    s.sql = QString::fromLatin1(kSqlFisaMag);
    s.articleParam = QStringLiteral("particol");
    return s;
}

QueryAnalysisSpec specUJ_Stoc_Curent()
{
    QueryAnalysisSpec s;
    s.frame = articleFrame("TfrmUJ_Stoc_Curent", "Stoc curent");
    s.frame.translateOnActivation = true;
    s.frame.grid.columns = columns({{"custodie", "Custodie"},
                                    {"custodie_pl", "CustodiePL"},
                                    {"magazie_sursa", "Magazie"},
                                    {"cod_art", "CodArt"},
                                    {"articol", "Articol"},
                                    {"cant_sold", "Cant"},
                                    {"pret_amanunt", "PretAm"},
                                    {"rabat", "Rabat"},
                                    {"pret", "Pret"},
                                    {"val", "Val"},
                                    {"isbn_carte", "ISBN"},
                                    {"grupa_articol", "GrupaArticol"},
                                    {"um", "UM"}});
    // Positions 0 and 1 are custodie and custodie_pl. A column inserted before them would shift
    // the numbers and hide the wrong ones. The query still sorts by both, so rows of one holder
    // stay together although the holder is not shown.
    s.frame.grid.columns[0].visible = false;
    s.frame.grid.columns[1].visible = false;
    s.onGridConnection = false;
    s.dataset = QStringLiteral("dsStocCurent");
    s.sql = QString::fromLatin1(kSqlStocCurent);
    s.articleParam = QStringLiteral("pArticol");
    return s;
}

QueryAnalysisSpec specArticoleCuGrupa_articolNonFrunza()
{
    QueryAnalysisSpec s;
    s.frame = articleFrame("TfrmArticoleCuGrupa_articolNonFrunza", "Articole cu grupa_articol care nu e frunza");
    s.frame.translateOnActivation = true;
    s.frame.closeDatasetsOnClose = true;
    s.frame.grid.columns = fieldColumns({"articol", "grupa_articol"});
    s.onGridConnection = false;
    s.dataset = QStringLiteral("dsArticolNonFrunza");
    s.sql = QString::fromLatin1(kSqlNonFrunza);
    // This query has no parameter, so it can run as soon as the window appears. The analyses of a
    // single article set articleParam instead and leave this flag alone.
    s.readOnShow = true;
    return s;
}

QueryAnalysisSpec specArticoleDetaliiAnimale()
{
    QueryAnalysisSpec s;
    s.frame = articleFrame("TfrmArticoleDetaliiAnimale", "Articole Detalii Animale");
    s.frame.grid.columns = columns({{"articol", "Articol"},
                                    {"sex", "Sex"},
                                    {"categorie", "Categorie"},
                                    {"magazie_sursa", "MagSursa"},
                                    {"magazie_curenta", "MagCrt"},
                                    {"data_nastere", "DataNastere"},
                                    {"data_iesire", "DataIesire"},
                                    {"tip_ies_mif", "TipIes"},
                                    {"explicatie", "Explicatie"},
                                    {"informatii_generale", "InfGenerale"}});
    s.onGridConnection = false;
    s.dataset = QStringLiteral("dsArticolDetaliiAnimale");
    s.sql = QString::fromLatin1(kSqlAnimale);
    // Reads the whole table, for the same reason: there is no article to wait for.
    s.readOnShow = true;
    return s;
}

QueryAnalysisSpec specExtragereArtUltimaApar()
{
    QueryAnalysisSpec s;
    s.frame = articleFrame("TfrmExtragereArtUltimaApar", "Articole - Ultima aparitie in YRK");
    s.frame.closeDatasetsOnClose = true;
    s.frame.grid.columns = columns({{"articol", "Articol"},
                                    {"cod_art", "CodArticol"},
                                    {"cod_bare", "CodBare"},
                                    {"um", "UM"},
                                    {"grupa_articol", "Grupa"},
                                    {"da_nu_stocabil", "Stocabil"},
                                    {"data_ins", "DataInserare"},
                                    {"emitent_ins", "EmitentInserare"},
                                    {"ultima_data_utilizare", "UltimaUtilizare"},
                                    {"discontinued", "Disc"}});
    s.onGridConnection = false;
    s.dataset = QStringLiteral("dsUltimaAparitie");
    s.sql = QString::fromLatin1(kSqlUltimaApar);
    s.readOnShow = true;
    return s;
}

// ================================================================ label grids

LabelGridForm::LabelGridForm(const char* objectName, const QString& caption, QWidget* parent) : ui::Form(parent)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(caption);
    // Kept as a member because the derived window adds its button row below the grid in its own
    // constructor.
    m_layout = new QVBoxLayout(this);
    // The dataset gets no SQL here; the derived class supplies it. Its connection matters: a
    // temporary table made for this grid must be created through dsEtichete->connection(), or the
    // dataset will not see it.
    dsEtichete = new db::Dataset(pgConnGrid(), this);
    dsEtichete->setObjectName(QStringLiteral("dsEtichete"));
    cxGrid1 = new grid::DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setDataset(dsEtichete);
    m_layout->addWidget(cxGrid1, 1);
    resize(1000, 600);
}

// Turns grid rows into print records, one for each label wanted. With a tick field only the ticked
// rows count; with an empty tickField all rows do. A closed dataset gives an empty list. Values
// are read by row and column number, so the current row of the grid is not needed or moved.
QList<QVariantMap> LabelGridForm::labelRows(const QString& countField, const QString& tickField) const
{
    QList<QVariantMap> out;
    if (!dsEtichete->isOpen())
        return out;
    const int count = dsEtichete->field(countField).index();
    // The value -1 stands for "no tick field" and switches off the test in the loop.
    const int tick = tickField.isEmpty() ? -1 : dsEtichete->field(tickField).index();
    for (int r = 0; r < dsEtichete->recordCount(); ++r) {
        if (tick >= 0 && !dsEtichete->valueAt(r, tick).toBool())
            continue;
        QVariantMap row;
        for (int c = 0; c < dsEtichete->fieldCount(); ++c)
            row.insert(dsEtichete->fieldAt(c).name(), dsEtichete->valueAt(r, c));
        // A fractional count is rounded up, so 2.3 gives 3 labels. A count that is empty, 0 or
        // negative gives none, as the loop below then never starts.
        const int n = int(std::ceil(dsEtichete->valueAt(r, count).toDouble()));
        for (int id = 1; id <= n; ++id) {
            // Numbers the copies of one row from 1 to n and starts again at 1 for the next row. A
            // query column called id would be overwritten. The list stores a copy of the map, so
            // changing id on the next pass leaves earlier records as they were.
            row.insert(QStringLiteral("id"), id);
            out << row;
        }
    }
    return out;
}

TfrmListareArticol_etichete_cod_bare::TfrmListareArticol_etichete_cod_bare(QWidget* parent)
    : LabelGridForm("frmListareArticol_etichete_cod_bare", QStringLiteral("Listare etichete si coduri bare"), parent)
{
    // Only set here, not opened: the table does not exist until formShow() creates it.
    dsEtichete->setSql(QString::fromLatin1(kSqlArticoleEtichete));
    // Edits are written back to the temporary table by its generated row number, so ticking a row
    // does not touch the articol table.
    dsEtichete->setUpdateTable(QStringLiteral("temp_articol_etichete"), {QStringLiteral("id_rand")});
    grid::GridDescription d;
    d.columns =
        fieldColumns({"articol", "cod_bare", "nr_perechi", "da_nu_listare", "pret", "pret_cu_tva", "proc_tva", "um"});
    // nr_perechi is locked as well, so it keeps the 1 given by the preparing query and each ticked
    // article yields exactly one label.
    for (auto& c : d.columns)
        c.readOnly = c.field != QLatin1String("da_nu_listare");
    d.options.appendAllowed = false;
    d.options.deleteAllowed = false;
    d.options.filterRow = true;
    cxGrid1->setup(d);
    auto* row = new QHBoxLayout;
    btnEticheta = new QPushButton(QStringLiteral("Listeaza Eticheta"), this);
    btnEticheta->setObjectName(QStringLiteral("cxButton1"));
    btnCB = new QPushButton(QStringLiteral("Listeaza CB"), this);
    btnCB->setObjectName(QStringLiteral("cxButton2"));
    row->addWidget(btnEticheta);
    row->addWidget(btnCB);
    row->addStretch(1);
    m_layout->addLayout(row);
    // An exception must not leave a Qt slot, so the printing runs inside runReported. Both buttons
    // print the same rows and differ only in the layout name they pass.
    connect(btnEticheta, &QPushButton::clicked, this,
            [this] { core::runReported([this] { listeaza(QStringLiteral("Eticheta")); }); });
    connect(btnCB, &QPushButton::clicked, this,
            [this] { core::runReported([this] { listeaza(QStringLiteral("EZezezo")); }); });
}

// Takes a fresh snapshot of the articles each time the window is shown. Ticks from an earlier
// showing are lost, since da_nu_listare starts as false in the new table.
void TfrmListareArticol_etichete_cod_bare::formShow()
{
    // The order matters: the dataset is closed before its table is dropped, and opened only once
    // the new one exists.
    dsEtichete->close();
    db::Connection* c = dsEtichete->connection();
    // The table outlives the window for as long as the session lasts, so without the drop a second
    // showing would fail on the create. The pg_temp prefix keeps the drop from reaching a
    // permanent table with the same name.
    c->exec(QStringLiteral("drop table if exists pg_temp.temp_articol_etichete"));
    c->exec(QString::fromLatin1(kSqlPregatireArticole));
    dsEtichete->open();
}

void TfrmListareArticol_etichete_cod_bare::listeaza(const QString& layout)
{
    // A tick may still be in the row being edited. Posting it first lets labelRows() find it among
    // the stored values.
    if (dsEtichete->isOpen())
        dsEtichete->post();
    // A true da_nu_listare means that the row is printed. With nothing ticked, printLabels
    // receives an empty list.
    printLabels(layout, labelRows(QStringLiteral("nr_perechi"), QStringLiteral("da_nu_listare")));
}

// ================================================================ article details

TfrmDetaliu_articol::TfrmDetaliu_articol(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmDetaliu_articol"));
    setWindowTitle(QStringLiteral("frmDetaliuArticol"));
    auto* l = new QVBoxLayout(this);
    dsDetaliuArticol =
        db::newDataset(pgConn(), this, "dsDetaliuArticol", QString::fromLatin1(kSqlDetaliuArticol), true);
    cxGrid1 = new grid::DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setDataset(dsDetaliuArticol);
    grid::GridDescription d;
    d.columns = columns({{"detaliu_articol", "DetaliuArticol"}, {"den_detaliu_articol", "Denumire"}});
    // The window only offers a choice, so editing, adding and deleting are all switched off while
    // the filter row stays.
    d.options.editable = false;
    d.options.appendAllowed = false;
    d.options.deleteAllowed = false;
    d.options.filterRow = true;
    cxGrid1->setup(d);
    l->addWidget(cxGrid1, 1);
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("cxButton1"));
    l->addWidget(btnOk, 0, Qt::AlignRight);
    // Only the modal result is set here; the chosen values are fetched separately through
    // chosenRow(), which reads whichever row is current at that moment.
    connect(btnOk, &QPushButton::clicked, this, [this] { setModalResult(ui::ModalResult::Ok); });
    resize(600, 500);
}

void TfrmDetaliu_articol::formShow()
{
    // Closing first forces a new read, so details added since the last showing appear in the list.
    dsDetaliuArticol->close();
    dsDetaliuArticol->open();
}

void TfrmDetaliu_articol::setChooserContext(const QVariantMap& context)
{
    // The query has no parameters to fill. Refusing a context that is not empty tells the caller
    // so at once, instead of showing a list that silently ignores the restriction asked for.
    if (!context.isEmpty())
        throw std::invalid_argument("TfrmDetaliu_articol nu primeste parametri");
}

QVariantMap TfrmDetaliu_articol::chosenRow() const
{
    // The map is empty when the list has no current row, so the caller has to allow for Ok without
    // a choice.
    return currentRecord(*dsDetaliuArticol);
}

void registerArticleAnalyses()
{
    // A new analysis has to be added to this list to be registered. The specs are temporaries that
    // end with the loop, so nothing may keep a reference to them.
    for (const QueryAnalysisSpec& s :
         {specUJ_SituatieTitlu_art(), specUJ_FisaMag_art(), specUJ_Stoc_Curent(),
          specArticoleCuGrupa_articolNonFrunza(), specArticoleDetaliiAnimale(), specExtragereArtUltimaApar()})
        registerQueryAnalysis(s);
    // These two have window classes of their own and are therefore registered as forms, not as
    // query descriptions.
    ui::registerFormClass<TfrmListareArticol_etichete_cod_bare>(QStringLiteral("TfrmListareArticol_etichete_cod_bare"));
    ui::registerFormClass<TfrmDetaliu_articol>(QStringLiteral("TfrmDetaliu_articol"));
}

} // namespace yrk::analyses
