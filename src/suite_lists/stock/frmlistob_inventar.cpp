/*
 * Offers seven reports on inventory objects behind one form, chosen by the code of the current
 * catalogue row. describe() gives each code its dataset, select, tail and workbook mode, and
 * kPicks says which list, if any, narrows it. Showing the form sets the visible dates and lists
 * from that code, and a run reads the visibility back to decide what may filter. The run then does
 * the code's preparation on the database, builds the dataset and sends it to a workbook or a
 * report layout. Most selects stop before their where clause: the picks supply it and the tail
 * continues it.
 */
#include "suite_lists/stock/frmlistob_inventar.h"

#include "suite_lists/stock/stocklists.h"

#include "core/dmyrk.h"
#include "core/listsql.h"
#include "platform/db/connection.h"
#include "platform/ui/errorreport.h"
#include "platform/ui/services.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QVBoxLayout>

namespace yrk::suite_lists {

namespace {

using listbase::Builder;
using listbase::ExportKind;
using listbase::ListCode;
using listbase::ListSql;
using listbase::WhereKind;

const QString kInventar = QStringLiteral("dsInventar");
const QString kInventarC = QStringLiteral("dsInventarC");
const QString kInventarDoc = QStringLiteral("dsinventar_doc");
const QString kSuz = QStringLiteral("dsObInv_SUZ");
const QString kSold = QStringLiteral("dsview_ob_inv_sold");

// The objects held with an opening balance at data_list.data_sf, numbered
// per issuer and cost centre.
const QString kQ0 = QStringLiteral(
    R"(select ob_inventar.*,locm.den_locm,cast(coalesce(emitent.loc,'-locatie necompletata') as varchar(100)) as loc,cast(ob_inventar.cant*ob_inventar.pret as float8) as valoare,data_list.data_sf,row_number()over(partition by ob_inventar.emitent,ob_inventar.cod_locm order by ob_inventar.emitent,ob_inventar.cod_locm,nr_ob_inv,ob_inventar.articol,ob_inventar.id_ob_inv) as scv from ob_inventar join emitent on ob_inventar.emitent=emitent.emitent left join locm on ob_inventar.cod_locm=locm.cod_locm cross join data_list left join view_ob_inv_sold on view_ob_inv_sold.emitent=ob_inventar.emitent and view_ob_inv_sold.articol=ob_inventar.articol and view_ob_inv_sold.pret=ob_inventar.pret where ob_inventar.cant<>0 and view_ob_inv_sold.cant_sold_initial>0)");
// kQ0 has its own where clause, so this tail starts at order by. It sorts on the same keys as the
// row numbering, so scv rises 1, 2, 3 within an issuer and cost centre. Although kQ0 left joins
// the balance view, its test on cant_sold_initial drops objects without a matching balance,
// because null is not greater than 0.
const QString kQ0Order = QStringLiteral(
    R"(order by ob_inventar.emitent,ob_inventar.cod_locm,nr_ob_inv,ob_inventar.articol,ob_inventar.id_ob_inv)");

// data_list is cross joined to give the rows their data_sf, so it must hold one row: with two,
// each object would be listed twice. The text ends before where, which pickCondition() supplies.
const QString kMarcaD = QStringLiteral(
    R"(select ob_inventar.*,locm.den_locm,cast(coalesce(emitent.loc,'-locatie necompletata') as varchar(100)) as loc,  cast(cant*pret as float8) as valoare ,data_list.data_sf, row_number()over(partition by ob_inventar.emitent,ob_inventar.cod_locm order by ob_inventar.emitent,ob_inventar.cod_locm,nr_ob_inv,articol,id_ob_inv) as scv   from ob_inventar  join emitent on ob_inventar.emitent=emitent.emitent left join locm on ob_inventar.cod_locm=locm.cod_locm,data_list )");
const QString kArticolD = QStringLiteral(
    R"(select ob_inventar.*,cast(cant*pret as float8) as valoare,locm.den_locm,cast(coalesce(emitent.loc,'-locatie necompletata') as varchar(100)) as loc,data_list.data_sf from ob_inventar left join locm on ob_inventar.cod_locm=locm.cod_locm   join emitent on ob_inventar.emitent=emitent.emitent,data_list )");
// The group by for this sum is in the tail written in describe(), so a plain column added here has
// to be added there as well.
const QString kMarcaC =
    QStringLiteral(R"(select ob_inventar.emitent,sum(cant*pret) as suma,cod_locm from ob_inventar )");
// Shared by the two selects below and defined above them, because constants in one source file are
// initialised in the order of their definitions.
const QString kDocColumns = QStringLiteral(
    R"(cast(coalesce(emitent.loc,'-locatie necompletata') as varchar(100)) as loc,cast(cant_buna*pret as float8)  as valoare from temp_ob_inventar_doc   join emitent on temp_ob_inventar_doc.emitent=emitent.emitent )");
const QString kDoc =
    QStringLiteral(
        R"(select temp_ob_inventar_doc.emitent,articol,pret,cant_buna as cant,data_expirare,data_doc,tip_doc,nr_doc,)")
    + kDocColumns;
// The workbook shows the expiry date before the price.
const QString kDocExport =
    QStringLiteral(
        R"(select temp_ob_inventar_doc.emitent,articol,data_expirare,pret,cant_buna as cant,data_doc,tip_doc,nr_doc,)")
    + kDocColumns;
// The date range is in this code's tail as :data_incep and :data_sf, which runCode() binds from
// the two date editors.
const QString kSuzSelect = QStringLiteral(
    R"(select doc_poz.data_doc,doc_poz.tip_doc,doc_poz.nr_doc,doc_poz.scv,articol,detaliu_articol,um,cant,pret,cine_preda,doc.eu_punct_lucru,data_stoc,doc.obs_txt from doc_poz join doc on doc_poz.data_doc=doc.data_doc and doc_poz.tip_doc=doc.tip_doc and doc_poz.nr_doc=doc.nr_doc join emitent on doc.cine_preda=emitent.emitent )");
const QString kSoldSelect = QStringLiteral(
    R"(select view_ob_inv_sold.*,cant_sold_initial * pret as valoare from view_ob_inv_sold join emitent on emitent.emitent = view_ob_inv_sold.emitent )");
// Reads the same rows as kSoldSelect, with the value cast to float8 for the workbook.
const QString kSoldExport = QStringLiteral(
    R"(select view_ob_inv_sold.*,cast(cant_sold_initial * pret as float8) as valoare from view_ob_inv_sold join emitent on emitent.emitent = view_ob_inv_sold.emitent )");
// Starts with "and", so it needs a where clause in front even when nothing is picked. A null
// balance counts as zero and drops out, while a negative one stays in the list.
const QString kSoldTail = QStringLiteral(
    R"(and coalesce(cant_sold_initial,0)<>0 order by emitent.emitent, view_ob_inv_sold.articol, view_ob_inv_sold.pret)");

// Which pick list narrows a code and the column it names there; empty: none.
struct Pick {
    const char* code;
    const char* column;
};
// The summary per cost centre reads ob_inventar alone: its issuer is
// ob_inventar.emitent.
constexpr Pick kPicks[] = {
    {"LObMarcaD", "emitent.emitent"},  {"LObLaData", "emitent.emitent"},     {"LObMarcaDoc", "emitent.emitent"},
    {"LObBTF_SUZ", "emitent.emitent"}, {"LObMarcaC", "ob_inventar.emitent"}, {"LObArticolD", "articol"},
};

// Gives an empty column for a code missing from kPicks, such as LObInventar; formShow() and
// runCode() take that as having no list to filter by.
QString pickColumn(const QString& code)
{
    for (const Pick& p : kPicks)
        if (code == QLatin1String(p.code))
            return QString::fromLatin1(p.column);
    return {};
}

// Builds one entry whose layout is named after its code. Print and workbook share `tail`, so an
// export select has to offer the columns and tables the tail names. An empty exportSelect does no
// harm with Same or None, since runCode() reads exportSql for ExportKind::Own alone.
ListCode row(const char* code, const QString& dataset, const QString& select, const QString& tail,
             ExportKind excel = ExportKind::Same, const QString& exportSelect = {})
{
    ListCode c;
    c.codes = {QString::fromLatin1(code)};
    c.dataset = dataset;
    c.normal = ListSql{select, tail, {}, {}};
    c.where = WhereKind::Fixed;
    c.builder = Builder::Plain;
    c.layout = c.codes.first();
    c.exportKind = excel;
    c.exportSql = ListSql{exportSelect, tail, {}, {}};
    return c;
}

bool is(const ListCode& c, const char* code)
{
    // Looking at the first code is enough, as row() gives an entry exactly one.
    return c.codes.first() == QLatin1String(code);
}

} // namespace

listbase::ListFormDescription TfrmListOb_Inventar::describe()
{
    listbase::ListFormDescription d = objectListDescription("TfrmListOb_Inventar", "frmListOb_Inventar",
                                                            "Obiecte de inventar", "rv_Ob_Inv_Evidenta", "RvDseu");
    d.connections.insert(kInventar, QStringLiteral("RvdsOb_Inventar"));
    d.connections.insert(kInventarC, QStringLiteral("RvdsOb_InventarC"));
    d.connections.insert(kInventarDoc, QStringLiteral("RvdsOb_Inventar_Doc"));
    d.connections.insert(kSuz, QStringLiteral("RvDSC_ObInv_SUZ"));
    d.connections.insert(kSold, QStringLiteral("RVDSCview_ob_inv_sold"));
    // Continues the condition made from the picks. For LObMarcaD with nothing picked, condition
    // and tail together read "where true   and cant <>0 order by ob_inventar.cod_locm" and so on.
    const QString noZero = QStringLiteral(" and cant <>0 ");
    d.codes = {
        row("LObMarcaD", kInventar, kMarcaD,
            noZero + QStringLiteral("order by ob_inventar.cod_locm,ob_inventar.emitent,articol,id_ob_inv")),
        row("LObArticolD", kInventar, kArticolD,
            noZero + QStringLiteral("order by articol,ob_inventar.emitent,id_ob_inv")),
        row("LObMarcaC", kInventarC, kMarcaC,
            QStringLiteral(" and (cant*pret)<>0 group by cod_locm,ob_inventar.emitent order by "
                           "cod_locm,ob_inventar.emitent")),
        row("LObMarcaDoc", kInventarDoc, kDoc,
            QStringLiteral(" and cant_buna <>0 order by loc,emitent.emitent,articol,data_doc,tip_doc,nr_doc,pret,"
                           "data_expirare"),
            ExportKind::Own, kDocExport),
        row("LObBTF_SUZ", kSuz, kSuzSelect,
            QStringLiteral(" and doc_poz.tip_doc='BTF_SUZ' and data_stoc is not null and (doc_poz.data_doc between "
                           ":data_incep and :data_sf) order by eu_punct_lucru,cine_preda,data_doc,nr_doc,scv"),
            ExportKind::None),
        row("LObLaData", kSold, kSoldSelect, kSoldTail, ExportKind::Own, kSoldExport),
        row("LObInventar", kInventar, kQ0, kQ0Order),
    };
    return d;
}

TfrmListOb_Inventar::TfrmListOb_Inventar(QWidget* parent) : listbase::TListForm(describe(), parent)
{
    dsemitent = makeLookup(this, "dsemitent", R"(select emitent from emitent where not discontinued order by emitent)");
    dsarticol =
        makeLookup(this, "dsarticol", R"(select distinct articol from ob_inventar where cant >0 order by articol)");

    // The two members are further names for the inherited editors, whose object names change with
    // them.
    DateTimePicker1 = cxDateEdit1;
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = cxDateEdit2;
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    // The date captions are Label2 and Label3 here; Label1 is the title.
    TListForm::Label1->setObjectName(QStringLiteral("Label2"));
    // The object names shift, the pointers do not: formShow() still reaches the date captions
    // through TListForm::Label1 and TListForm::Label2.
    TListForm::Label2->setObjectName(QStringLiteral("Label3"));
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("Label1"));
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    lstEmitent = makePickList(this, "lstEmitent");
    lstArticol = makePickList(this, "lstArticol");

    auto* grid = new QVBoxLayout;
    grid->addWidget(lstEmitent);
    grid->addWidget(lstArticol);
    if (auto* main = qobject_cast<QVBoxLayout*>(layout())) {
        // Once the title takes index 0, the former first item sits at 1, so index 2 puts the lists
        // right after it.
        main->insertWidget(0, lblTitle);
        main->insertLayout(2, grid, 1);
    }
    resize(420, 440);
    keepOpenAfterOk(this);
}

// The column goes into the SQL text as it stands, so it must come from kPicks and not from input;
// the picked values travel as parameters. Column "emitent.emitent" with A and B gives "where
// (emitent.emitent=:emitent1 or emitent.emitent=:emitent2 )".
QString TfrmListOb_Inventar::pickCondition(const QString& column, const QStringList& values, db::Params& params)
{
    // A condition is returned even without picks, because the tails used with it begin with "and".
    if (values.isEmpty())
        return QStringLiteral("where true  ");
    // The parameter is named after the column without its table.
    const QString base = column.section(u'.', -1);
    QStringList terms;
    for (int i = 0; i < values.size(); ++i) {
        const QString name = base + QString::number(i + 1);
        params.set(name, values.at(i), db::ParamType::Text);
        terms << column + QStringLiteral("=:") + name;
    }
    return QStringLiteral("where (") + terms.join(QStringLiteral(" or ")) + QStringLiteral(" )");
}

void TfrmListOb_Inventar::formShow()
{
    TListForm::formShow();
    const listbase::CatalogueRow row = listbase::currentCatalogueRow();
    const QString code = row.raport;
    lblTitle->setText(row.denRaport);
    // Three codes use dates: LObBTF_SUZ shows both with their captions, LObInventar the end date
    // with its caption, and LObLaData the end date without one. The other four hide them.
    const bool period = code == QLatin1String("LObBTF_SUZ");
    const bool inventory = code == QLatin1String("LObInventar");
    const bool atDate = code == QLatin1String("LObLaData");
    TListForm::Label1->setVisible(period);
    DateTimePicker1->setVisible(period);
    TListForm::Label2->setVisible(period || inventory);
    DateTimePicker2->setVisible(period || inventory || atDate);
    const QString column = pickColumn(code);
    const bool articles = column == QLatin1String("articol");
    // At most one list is shown, since `column` names one side or the other; an empty column hides
    // both.
    lstEmitent->setVisible(!column.isEmpty() && !articles);
    lstArticol->setVisible(articles);
    // A code without an entry gives null here, which hides the workbook box.
    const listbase::ListCode* c = codeFor(code);
    setBoxShown(chbxls, c && c->exportKind != ExportKind::None);

    ui::WaitCursor wait;
    ui::runReported([&] {
        // isVisibleTo(this) tells whether the list would show along with the form, so the test
        // works before the form itself is on screen. A hidden list is not filled, which saves its
        // query.
        if (lstEmitent->isVisibleTo(this))
            fillPickList(dsemitent, lstEmitent, QStringLiteral("emitent"));
        if (lstArticol->isVisibleTo(this))
            fillPickList(dsarticol, lstArticol, QStringLiteral("articol"));
    });
}

void TfrmListOb_Inventar::runCode(const ListCode& code)
{
    db::Params params;
    // A list narrows only while it is shown.
    const QString column = pickColumn(code.codes.first());
    // An empty column falls to lstEmitent here; the test on the next line then leaves that list
    // unread.
    QListWidget* list = column == QLatin1String("articol") ? lstArticol : lstEmitent;
    const QStringList picked = !column.isEmpty() && list->isVisibleTo(this) ? selectedItems(list) : QStringList();
    // kQ0 already has a where clause, and a second one would break the statement.
    const QString where = is(code, "LObInventar") ? QString() : pickCondition(column, picked, params);

    db::Connection& conn = *dsdata_list()->connection();
    // Comes before the fill because this code's select reads temp_ob_inventar_doc. The rows
    // returned by the call itself are not used.
    if (is(code, "LObMarcaDoc"))
        conn.exec(QStringLiteral("select * from o_ob_inventar_doc()"));
    // Only the date the views read is rewritten; the rest of the period
    // stays what the last list wrote.
    if (is(code, "LObLaData") || is(code, "LObInventar"))
        core::ListReading::writePeriod(conn, db::Params{{QStringLiteral("data_sf"), DateTimePicker2->date()}});
    // The tail compares doc_poz.data_doc with typed dates, both ends included. The report receives
    // the same dates as text, in the short format of the default locale and under names without
    // the underscore.
    if (is(code, "LObBTF_SUZ")) {
        params.set(QStringLiteral("data_incep"), DateTimePicker1->date(), db::ParamType::Date);
        params.set(QStringLiteral("data_sf"), DateTimePicker2->date(), db::ParamType::Date);
        reportRun().setParam(QStringLiteral("dataincep"),
                             QLocale().toString(DateTimePicker1->date(), QLocale::ShortFormat));
        reportRun().setParam(QStringLiteral("datasf"),
                             QLocale().toString(DateTimePicker2->date(), QLocale::ShortFormat));
    }

    db::Dataset* ds = freshDataset(code.dataset);
    // Replaces the dataset's parameters with those gathered above, so the dates have to be in
    // `params` before this is called.
    const auto fill = [&](const ListSql& sql) {
        ds->params() = params;
        return build(code, sql, where, ds, code.dates);
    };
    // A hidden box may still be checked; testing its visibility keeps that old tick from turning a
    // print into a workbook.
    if (code.exportKind != ExportKind::None && chbxls->isChecked() && chbxls->isVisibleTo(this)) {
        // The lambda refers to locals of this method, so the export has to run it before
        // returning.
        listbase::exportToWorkbook(
            this, ds, [&] { return fill(code.exportKind == ExportKind::Own ? code.exportSql : code.normal); },
            lblexport);
    } else if (fill(code.normal)) {
        runLayout(code.layout);
    }
}

} // namespace yrk::suite_lists
