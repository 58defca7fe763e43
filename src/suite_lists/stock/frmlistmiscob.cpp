/*
 * Lists the rows of view_ob_inventar, filtered by two multi-select lists. describe() declares the
 * single code with its select, order and period hook, and the constructor adds the lists to the
 * inherited form. Showing the form fills both lists from one lookup dataset. A run turns the picks
 * into a bound condition, writes the period, then builds the dataset and hands it to the workbook
 * or to the report layout.
 */
#include "suite_lists/stock/frmlistmiscob.h"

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
#include <QVBoxLayout>

namespace yrk::suite_lists {

namespace {

const QString kMiscOb = QStringLiteral("dsMiscOb");

} // namespace

listbase::ListFormDescription TfrmListMiscOb::describe()
{
    listbase::ListFormDescription d = objectListDescription("TfrmListMiscOb", "frmListMiscOb",
                                                            "Miscari obiecte de inventar", "Rv_ListMiscOb", "Rvdseu");
    // The same constant keys the connection here and names the code's dataset below, so the two
    // must stay equal.
    d.connections.insert(kMiscOb, QStringLiteral("RvdsMiscOb"));
    listbase::ListCode c;
    c.codes = {QStringLiteral("LObMiscD")};
    c.dataset = kMiscOb;
    c.normal = listbase::ListSql{
        QStringLiteral(
            R"(select data_doc, tip_doc, nr_doc, scv,articol, um, cant,cine_preda,cine_primeste,pret,cant*pret as valoare, loc, eu_punct_lucru from view_ob_inventar )"),
        QStringLiteral(R"(order by eu_punct_lucru,loc,data_doc,tip_doc,nr_doc,scv )"),
        {},
        {}};
    c.where = listbase::WhereKind::Fixed;
    c.builder = listbase::Builder::Plain;
    c.layout = c.codes.first();
    c.exportKind = listbase::ExportKind::Same;
    // Only the list period is written; the other dates keep their values.
    c.before = [](listbase::TListForm& f) {
        core::ListReading::writePeriod(*f.dsdata_list()->connection(),
                                       db::Params{{QStringLiteral("data_incep"), f.cxDateEdit1->date()},
                                                  {QStringLiteral("data_sf"), f.cxDateEdit2->date()}});
    };
    d.codes = {c};
    return d;
}

TfrmListMiscOb::TfrmListMiscOb(QWidget* parent) : listbase::TListForm(describe(), parent)
{
    dsemitent = makeLookup(this, "dsemitent", R"(select emitent from emitent where not discontinued order by emitent)");

    // The members alias the inherited date editors, so the new object name lands on the base
    // form's own widget; no second editor exists.
    DateTimePicker1 = cxDateEdit1;
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = cxDateEdit2;
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    TListForm::Label2->setObjectName(QStringLiteral("Label2"));
    Label4 = new QLabel(QStringLiteral("cine_preda"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label3 = new QLabel(QStringLiteral("cine_primeste"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    lstCine_preda = makePickList(this, "lstCine_preda");
    lstCine_primeste = makePickList(this, "lstCine_primeste");

    auto* grid = new QGridLayout;
    grid->addWidget(Label4, 0, 0);
    grid->addWidget(Label3, 0, 1);
    grid->addWidget(lstCine_preda, 1, 0);
    grid->addWidget(lstCine_primeste, 1, 1);
    // Index 1 places the lists after the first item of the inherited layout, with a stretch of 1.
    if (auto* main = qobject_cast<QVBoxLayout*>(layout()))
        main->insertLayout(1, grid, 1);
    resize(460, 440);
    keepOpenAfterOk(this);
}

QString TfrmListMiscOb::movementCondition(const QStringList& handing, const QStringList& receiving, db::Params& params)
{
    // The column name doubles as the parameter stem, numbered from 1, which keeps the two sides
    // apart: cine_preda1, cine_primeste1.
    const auto terms = [&](const char* column, const QStringList& values) {
        QStringList out;
        for (int i = 0; i < values.size(); ++i) {
            const QString name = QLatin1String(column) + QString::number(i + 1);
            params.set(name, values.at(i), db::ParamType::Text);
            out << u' ' + QLatin1String(column) + QStringLiteral("=:") + name;
        }
        return out;
    };
    QString c;
    // Each term starts with a blank, so joining with " or" still separates them. Handing A and B
    // with receiving C gives "where ( cine_preda=:cine_preda1 or cine_preda=:cine_preda2 ) and (
    // cine_primeste=:cine_primeste1 )".
    if (!handing.isEmpty())
        c = QStringLiteral("where (") + terms("cine_preda", handing).join(QStringLiteral(" or")) + QStringLiteral(" )");
    if (!receiving.isEmpty()) {
        c += c.isEmpty() ? QStringLiteral("where (") : QStringLiteral(" and (");
        c += terms("cine_primeste", receiving).join(QStringLiteral(" or")) + QStringLiteral(" )");
    }
    return c.isEmpty() ? QStringLiteral("where true  ") : c;
}

void TfrmListMiscOb::formShow()
{
    TListForm::formShow();
    ui::WaitCursor wait;
    ui::runReported([this] {
        fillPickList(dsemitent, lstCine_preda, QStringLiteral("emitent"));
        fillPickList(dsemitent, lstCine_primeste, QStringLiteral("emitent"));
    });
}

void TfrmListMiscOb::runCode(const listbase::ListCode& code)
{
    db::Params params;
    const QString where = movementCondition(selectedItems(lstCine_preda), selectedItems(lstCine_primeste), params);
    // Called without a test, so a code added to describe() must set `before`. It runs ahead of the
    // fill, so the chosen period is stored before the list is built.
    code.before(*this);
    db::Dataset* ds = freshDataset(code.dataset);
    const auto fill = [&] {
        // The values are bound on the dataset just obtained, right before the build whose
        // condition names them.
        ds->params() = params;
        return build(code, code.normal, where, ds, code.dates);
    };
    if (chbxls->isChecked())
        listbase::exportToWorkbook(this, ds, fill, lblexport);
    else if (fill())
        runLayout(code.layout);
}

} // namespace yrk::suite_lists
