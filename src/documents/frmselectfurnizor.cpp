/*
 * Lets the user tick suppliers in a temporary table and reports the ticked names. At each showing
 * formShow() runs the statements of the TickTable and opens the full list; SelectieMultipla()
 * ticks by prefix and narrows the view, and bifati() reads the ticks back from the table. All of
 * them use the dataset's own connection, which they must, since a temporary table exists only
 * there.
 */
#include "frmselectfurnizor.h"

#include "core/errorreport.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace yrk::documents {

namespace {

// Identifiers cannot be bound as parameters, so they are quoted, with inner quotes doubled: a"b
// becomes "a""b".
QString quoted(const QString& identifier)
{
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// For the default table with only the ticked rows this gives: select * from "temp_furnizor" where
// "da_nu" order by "furnizor". A null tick counts as not ticked.
QString listSqlOf(const TickTable& t, bool onlyTicked)
{
    return QStringLiteral("select * from %1%2 order by %3")
        .arg(quoted(t.table), onlyTicked ? QStringLiteral(" where ") + quoted(t.tick) : QString(), quoted(t.name));
}

} // namespace

nomenclatures::NomenclatureSpec TfrmSelectFurnizor::description(const TickTable& t)
{
    nomenclatures::NomenclatureSpec s;
    s.className = QStringLiteral("TfrmSelectFurnizor");
    s.caption = QStringLiteral("Selectie furnizori");
    s.datasetName = QStringLiteral("dsFurnizor");
    s.sql = listSqlOf(t, false);
    s.updateTable = t.table;
    // The name column identifies the row when a tick is saved, so it must be unique in the table;
    // the default table makes it the primary key.
    s.keyFields = {t.name};
    s.readBackAfterPost = false;
    s.showRefresh = nomenclatures::ShowRefresh::Nothing;
    s.guard = nomenclatures::CloseGuard::CloseDataset;
    s.inactiveFilter = nomenclatures::InactiveFilter::None;
    s.navigatorButtons = nomenclatures::NavMoves | nomenclatures::NavPost | nomenclatures::NavCancel;
    s.appendBelowLast = false;
    s.columns = {nomenclatures::col(t.tick, QStringLiteral("Da / Nu")),
                 nomenclatures::colReadOnly(t.name, QStringLiteral("Furnizor"))};
    s.search.fields = {t.name};
    s.search.fixedColumn = true;
    s.search.trimmed = true;
    s.search.focusOnShow = true;
    s.okObjectName = QStringLiteral("btnAccepta");
    return s;
}

TfrmSelectFurnizor::TfrmSelectFurnizor(QWidget* parent) : TfrmSelectFurnizor(description(), parent) {}

// The specification and the TickTable must describe the same table: the list is read through the
// TickTable, while ticks are saved to the specification's updateTable.
TfrmSelectFurnizor::TfrmSelectFurnizor(nomenclatures::NomenclatureSpec spec, QWidget* parent, TickTable ticks)
    : NomenclatureForm(std::move(spec), parent), m_ticks(std::move(ticks))
{
    // The parameter has been moved from and hides the accessor, hence this->spec(). Dropping the
    // first letter turns TfrmSelectFurnizor into frmSelectFurnizor.
    setObjectName(this->spec().className.mid(1));
    okButton()->setText(QStringLiteral("Accepta"));
    btnSelectieMultipla = new QPushButton(QStringLiteral("Selectie Multipla"), this);
    btnSelectieMultipla->setObjectName(QStringLiteral("btnSelectieMultipla"));
    buttonRow()->insertWidget(0, btnSelectieMultipla);
    connect(btnSelectieMultipla, &QPushButton::clicked, this,
            [this] { core::runReported([this] { SelectieMultipla(); }); });
}

void TfrmSelectFurnizor::formShow()
{
    core::runReported([this] {
        db::Dataset* ds = dataset();
        ds->close();
        db::Connection& conn = *ds->connection();
        db::Transaction tx(conn);
        for (const QString& sql : m_ticks.build)
            conn.exec(sql);
        tx.commit();
        // An earlier SelectieMultipla() may have left the query limited to ticked rows, so the
        // full one is set again.
        ds->setSql(listSql(false));
        ds->open();
    });
    setSearchText(QString());
    NomenclatureForm::formShow();
}

void TfrmSelectFurnizor::SelectieMultipla()
{
    db::Dataset* ds = dataset();
    // A tick still in edit is saved first, or closing the dataset below would lose it.
    if (ds->isOpen() && ds->isEditing())
        ds->post();
    // Ticks are only added: typing "Al" ticks the names matching "Al%" in either case, and those
    // ticked before remain. An empty text matches every name.
    ds->connection()->exec(
        QStringLiteral("update %1 set %2 = true where %3 ilike :partener_select")
            .arg(quoted(m_ticks.table), quoted(m_ticks.tick), quoted(m_ticks.name)),
        db::Params().set(QStringLiteral("partener_select"), searchText() + u'%', db::ParamType::Text));
    ds->close();
    ds->setSql(listSql(true));
    ds->open();
}

void TfrmSelectFurnizor::pressOk()
{
    db::Dataset* ds = dataset();
    if (ds->isOpen() && ds->isEditing())
        ds->post();
    NomenclatureForm::pressOk();
}

QStringList TfrmSelectFurnizor::bifati() const
{
    QStringList out;
    const db::Dataset* ds = dataset();
    if (!ds->isOpen())
        return out;
    // The table is queried instead of the grid's rows, so a tick still being edited is not counted
    // until it is posted, as pressOk() does.
    const db::Result r = ds->connection()->exec(listSql(true));
    const int column = r.columnIndex(m_ticks.name);
    for (int i = 0; i < r.rowCount(); ++i)
        out << r.value(i, column).toString();
    return out;
}

QString TfrmSelectFurnizor::listSql(bool onlyTicked) const
{
    return listSqlOf(m_ticks, onlyTicked);
}

} // namespace yrk::documents
