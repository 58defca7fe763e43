/*
 * Lets the user split the value of one document position over tracked objects, by hand in a grid
 * or by pasting rows. follow() links the detail lines and the position's total to the same
 * position record, and formShow() opens both. Detail lines get their object and cost fields either
 * from a chooser through lookup() or from dsObiect during a paste. PreluareDateInYRK() posts the
 * pasted rows inside one transaction and reads the list again when it fails.
 */
#include "frmdocpozdetpostc.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/traducere.h"
#include "nomenclatures/chooser.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/formatfloat.h"
#include "platform/ui/dbcontrols.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::payments {

namespace {

// A new detail line gets just scv_det from onNewRecord, and neither the paste nor lookup() sets
// the position's key, so that key has to reach the line through this link.
const std::vector<db::MasterLink> kPositionLink = {
    {QStringLiteral("data_doc"), QStringLiteral("data_doc"), QStringLiteral("data_doc")},
    {QStringLiteral("tip_doc"), QStringLiteral("tip_doc"), QStringLiteral("tip_doc")},
    {QStringLiteral("nr_doc"), QStringLiteral("nr_doc"), QStringLiteral("nr_doc")},
    {QStringLiteral("scv"), QStringLiteral("scv"), QStringLiteral("scv")}};

} // namespace

TfrmDocPozDetPostc::TfrmDocPozDetPostc(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmDocPozDetPostc"));
    setWindowTitle(QStringLiteral("Detalii postcalcul pozitie"));
    db::Connection* conn = core::dmYRK->pgConn;

    dsDocPozDetPostc = new db::Dataset(conn, this);
    dsDocPozDetPostc->setObjectName(QStringLiteral("dsDocPozDetPostc"));
    dsDocPozDetPostc->setSql(QStringLiteral(R"(
select * from doc_poz_det_postc
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc and scv = :scv
 order by data_doc, tip_doc, nr_doc, scv, scv_det
)"));
    // scv_det tells the lines of one position apart, and the five columns together find the row to
    // write.
    dsDocPozDetPostc->setUpdateTable(QStringLiteral("doc_poz_det_postc"),
                                     {QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc"),
                                      QStringLiteral("scv"), QStringLiteral("scv_det")});
    // Runs for lines added in the grid and for those appended by the paste, so neither has to
    // supply the last part of the key.
    dsDocPozDetPostc->onNewRecord = [](db::Dataset& ds) {
        ds.setValue(QStringLiteral("scv_det"), db::nextNumber(ds, QStringLiteral("scv_det")));
    };

    dsTotalDocPoz = new db::Dataset(conn, this);
    dsTotalDocPoz->setObjectName(QStringLiteral("dsTotalDocPoz"));
    // A missing quantity or price counts as 0, so the position still has a total: 12 at 2.50 gives
    // 30, while 12 without a price gives 0.
    dsTotalDocPoz->setSql(QStringLiteral(R"(
select coalesce(cant, 0) * coalesce(pret, 0) as val_poz_total
  from doc_poz
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc and scv = :scv
)"));
    dsTotalDocPoz->setReadOnly(true);
    // The label is not bound to the dataset, so it is written again whenever the dataset reports a
    // reset.
    connect(dsTotalDocPoz, &db::Dataset::reset, this, [this] { showTotal(); });

    dsObiect = new db::Dataset(conn, this);
    dsObiect->setObjectName(QStringLiteral("dsObiect"));
    // Not linked to the position: the paste sets pNrObiect for each row. A null discontinued
    // counts as false, so such an object is still accepted.
    dsObiect->setSql(QStringLiteral(
        "select * from obiect_urm_chelt where nr_obiect = :pNrObiect and not coalesce(discontinued, false)"));
    dsObiect->setReadOnly(true);

    grid = new grid::DataGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setDataset(dsDocPozDetPostc);
    grid::GridDescription d;
    // scv belongs to the link with the position; a changed value would move the line to another
    // position.
    auto scv = grid::column("scv", "Scv");
    scv.readOnly = true;
    auto val = grid::column("val_mon", "ValMon");
    val.displayFormat = QStringLiteral("#,##0.00");
    d.columns = {scv,
                 grid::column("scv_det", "ScvDet"),
                 grid::column("proc", "Proc"),
                 val,
                 grid::column("nr_obiect", "NrObiect", grid::ColumnSpec::Ellipsis),
                 grid::column("com_int", "ComInt", grid::ColumnSpec::Ellipsis),
                 grid::column("loc", "Loc", grid::ColumnSpec::Ellipsis),
                 grid::column("gr_chelt_ven_postc", "GrCheltVenPostc", grid::ColumnSpec::Ellipsis)};
    // The same fields and chooser names stand in lookup(). A field added here alone would get a
    // button that does nothing, because lookup() returns when it does not find it.
    static const std::map<QString, QString> choosers = {
        {QStringLiteral("nr_obiect"), QStringLiteral("TfrmObiect_urm_chelt")},
        {QStringLiteral("com_int"), QStringLiteral("TfrmCom_int")},
        {QStringLiteral("loc"), QStringLiteral("TfrmLoc")},
        {QStringLiteral("gr_chelt_ven_postc"), QStringLiteral("TfrmGr_Chelt_Ven_Postc")}};
    for (auto& c : d.columns) {
        const auto it = choosers.find(c.field);
        if (it == choosers.end())
            continue;
        // The handlers outlive this loop and the local description, so they capture copies of the
        // field and the chooser name. The registry is asked when the handler runs, not while the
        // grid is built.
        const QString field = c.field;
        c.onEllipsis = [this, field] { core::runReported([&] { lookup(field); }); };
        c.ellipsisEnabled = [chooser = it->second] { return ui::FormRegistry::instance().isRegistered(chooser); };
    }
    // The footer sums val_mon so that the user can compare it with lblTotal; the comparison is
    // left to the eye.
    d.summaries = {{QStringLiteral("val_mon"), grid::SummaryKind::Sum, QStringLiteral("#,##0.00")}};
    d.options.navigator = true;
    d.options.footer = true;
    d.options.multiSelect = true;
    grid->setup(d);

    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotalValoarePozitie"));

    auto* paste = new QGroupBox(QStringLiteral(" Preluare date (nr_obiect valoare) din ClipBoard "), this);
    auto* pl = new QVBoxLayout(paste);
    pl->addWidget(new QLabel(QStringLiteral("Paste here from ClipBoard"), paste));
    memoClipboard = new QPlainTextEdit(paste);
    memoClipboard->setObjectName(QStringLiteral("memoClipboard"));
    pl->addWidget(memoClipboard);
    auto* buttons = new QHBoxLayout;
    btnClearData = new QPushButton(QStringLiteral("Clear Data"), paste);
    btnPreluare = new QPushButton(QStringLiteral("PreluareDateInYRK"), paste);
    // A paste leaves its text in the box; emptying it is up to this button or the user.
    connect(btnClearData, &QPushButton::clicked, memoClipboard, &QPlainTextEdit::clear);
    connect(btnPreluare, &QPushButton::clicked, this, [this] { core::runReported([this] { PreluareDateInYRK(); }); });
    buttons->addWidget(btnClearData);
    buttons->addWidget(btnPreluare);
    pl->addLayout(buttons);

    auto* totalRow = new QHBoxLayout;
    totalRow->addWidget(new QLabel(QStringLiteral("*TotalValoarePozitieFactura"), this));
    totalRow->addWidget(lblTotal, 1);

    auto* l = new QVBoxLayout(this);
    l->addWidget(grid, 1);
    l->addLayout(totalRow);
    l->addWidget(paste);
    resize(900, 600);
}

// Both sets are closed before either gets its new master, so the lines and the total cannot show
// two different positions. They stay closed until formShow().
void TfrmDocPozDetPostc::follow(db::Dataset* positions)
{
    dsDocPozDetPostc->close();
    dsTotalDocPoz->close();
    dsDocPozDetPostc->setMaster(positions, kPositionLink);
    dsTotalDocPoz->setMaster(positions, kPositionLink);
}

void TfrmDocPozDetPostc::formShow()
{
    core::runReported([this] {
        for (db::Dataset* ds : {dsDocPozDetPostc, dsTotalDocPoz}) {
            if (ds->isOpen())
                ds->refresh();
            else
                ds->open();
        }
        showTotal();
    });
}

void TfrmDocPozDetPostc::formActivate()
{
    core::traducereLaActivare(this);
}

void TfrmDocPozDetPostc::showTotal()
{
    // No position gives a blank label, while a position worth 0 shows a formatted zero.
    const bool has = dsTotalDocPoz->isOpen() && !dsTotalDocPoz->isEmpty();
    lblTotal->setText(has ? grid::formatFloat(QStringLiteral("#,##0.00"),
                                              dsTotalDocPoz->value(QStringLiteral("val_poz_total")).toDouble())
                          : QString());
}

// Each row is cut at the tabs, its amount parsed and its object looked up before a detail line is
// appended. A row of "1203", a tab and "150" becomes a line with nr_obiect 1203 and val_mon 150,
// with com_int, loc and gr_chelt_ven_postc taken from the object.
void TfrmDocPozDetPostc::PreluareDateInYRK()
{
    db::Dataset& ds = *dsDocPozDetPostc;
    if (!ds.isOpen())
        ds.open();
    // Two rows ending in a line break split into three pieces, and the empty third is dropped.
    // Just one piece is dropped: a blank line before it goes through the loop as a row. An empty
    // box leaves no rows at all.
    QStringList lines = memoClipboard->toPlainText().split(u'\n');
    // The line break that ends the last pasted row starts no row of its own.
    if (!lines.isEmpty() && lines.constLast().trimmed().isEmpty())
        lines.removeLast();
    try {
        // Declared inside the try block, so an exception destroys it before the catch body runs
        // and the reading there sees the table without the pasted lines.
        db::Transaction tx(*core::dmYRK->pgConn);
        int n = 0;
        for (const QString& raw : lines) {
            // every refusal names the pasted line it stopped on
            const QString la = QStringLiteral(", la linia=") + QString::number(++n);
            // value() gives an empty string for a missing piece, so a row without a tab reaches
            // the checks below instead of failing on an index. Pieces after the second are
            // ignored.
            const QStringList pieces = QString(raw).remove(u'\r').split(u'\t');
            const QString nrObiect = pieces.value(0).trimmed();
            bool ok = true;
            const QVariant valoare = ui::parseFieldText(pieces.value(1), db::FieldType::Float, ok);
            if (!ok)
                throw db::UserError(QStringLiteral("'%1' nu este o valoare valida").arg(pieces.value(1)) + la);
            // a line without its amount would be kept empty
            if (valoare.isNull())
                throw db::UserError(QStringLiteral("Valoarea obiectului %1 nu este completata").arg(nrObiect) + la);
            dsObiect->close();
            // Sent as text, so an object number with letters or leading zeros is compared as it
            // was pasted.
            dsObiect->setParam(QStringLiteral("pNrObiect"), nrObiect, db::ParamType::Text);
            dsObiect->open();
            if (dsObiect->isEmpty())
                throw db::UserError(QStringLiteral("Obiectul %1 nu este introdus in baza de date!").arg(nrObiect) + la);
            ds.append();
            ds.setValue(QStringLiteral("nr_obiect"), nrObiect);
            ds.setValue(QStringLiteral("val_mon"), valoare);
            for (const char* f : {"com_int", "loc", "gr_chelt_ven_postc"})
                ds.setValue(QString::fromLatin1(f), dsObiect->value(QString::fromLatin1(f)));
            ds.post();
        }
        tx.commit();
    } catch (...) {
        // A line that failed between append() and post() is still being edited and is dropped
        // before the set is closed. The rethrow passes the original message on to the caller.
        if (ds.isEditing())
            ds.cancel();
        // The lines the rolled-back paste posted are gone: read them again.
        ds.close();
        ds.open();
        throw;
    }
}

void TfrmDocPozDetPostc::lookup(const QString& field)
{
    db::Dataset& ds = *dsDocPozDetPostc;
    if (!ds.isOpen())
        return;
    // Picking an object also overwrites loc, com_int and gr_chelt_ven_postc, and picking a com_int
    // overwrites loc. The copy goes by name, so the chooser's columns must be called like those of
    // the detail line.
    static const std::map<QString, std::pair<QString, QStringList>> pickers = {
        {QStringLiteral("nr_obiect"),
         {QStringLiteral("TfrmObiect_urm_chelt"), {"nr_obiect", "loc", "com_int", "gr_chelt_ven_postc"}}},
        {QStringLiteral("com_int"), {QStringLiteral("TfrmCom_int"), {"com_int", "loc"}}},
        {QStringLiteral("loc"), {QStringLiteral("TfrmLoc"), {"loc"}}},
        {QStringLiteral("gr_chelt_ven_postc"), {QStringLiteral("TfrmGr_Chelt_Ven_Postc"), {"gr_chelt_ven_postc"}}}};
    const auto it = pickers.find(field);
    if (it == pickers.end())
        return;
    const auto row = nomenclatures::choose(it->second.first);
    if (!row)
        return;
    // The line is left in edit without a post, so the user can still correct or cancel what the
    // chooser filled in.
    ds.edit();
    for (const QString& f : it->second.second)
        ds.setValue(f, row->value(f));
}

} // namespace yrk::payments
