/*
 * Lets the user pick keys, such as partners or accounts, by moving rows between an available and a
 * selected list. Both lists are temporary tables on pgConn, created by build and filled from the
 * source table; since such tables exist only in their own session, all statements go through that
 * connection. The arrow buttons move rows from one table to the other, and OK joins the selected
 * keys into one piece of SQL text, left in a property for whoever opened the dialog. Each kind of
 * filter is a FilterSpec, so the form itself holds no table names.
 */
#include "reports/frmfiltru.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::reports {

namespace {

// A key as a plain SQL text literal, apostrophes doubled: the server reads
// strings as written, so a backslash stays a backslash ('A\B SRL'), where
// quote_literal would hand back the escape form E'A\\B SRL' that the
// launcher's check refuses.
QString plainLiteral(const QString& column)
{
    // Returns an SQL expression for the server to evaluate on each row, not a finished literal:
    // the value D'Or comes out as 'D''Or', quotes included.
    return QStringLiteral("'''' || replace(%1, '''', '''''') || ''''").arg(column);
}

// Without an aggregate of its own, a filter lists its first key as a quoted literal. A filter with
// several keys has to pass an expression, or the others would be missing from the result. The keys
// list must not be empty.
FilterSpec spec(const char* className, const char* available, const char* selected, const char* source,
                QStringList columns, QStringList keys, const char* table, const char* field, const char* resultField,
                QString aggregate = {})
{
    FilterSpec s;
    s.className = QString::fromLatin1(className);
    s.availableLabel = QString::fromLatin1(available);
    s.selectedLabel = QString::fromLatin1(selected);
    s.source = QString::fromLatin1(source);
    s.columns = std::move(columns);
    s.keys = std::move(keys);
    s.table = QString::fromLatin1(table);
    s.aggregateField = QString::fromLatin1(field);
    s.aggregate = aggregate.isEmpty() ? plainLiteral(s.keys.first()) : aggregate;
    s.resultField = QString::fromLatin1(resultField);
    return s;
}

QList<FilterSpec> makeFilterSpecs()
{
    QList<FilterSpec> l;
    l << spec("TfrmFiltruPartener", " Parteneri Disponibili ", " Parteneri Selectati ", "partener",
              {"partener", "discontinued"}, {"partener"}, "temp_partener", "part_sel", "vParteneriSelectati");
    // An account is identified by two columns, so each row becomes a pair: 401 and 401.01 give
    // ('401','401.01'). Joined by commas, the pairs can stand in a row-wise "in" list.
    FilterSpec cont = spec("TfrmFiltruCont", " Conturi Contabile Disponibile ", " Conturi Contabile Selectate ",
                           "conta", {"conts", "conta", "den_conta", "discontinued"}, {"conts", "conta"}, "temp_cont",
                           "cont_sel", "vConturiSelectate",
                           QStringLiteral("'(' || %1 || ',' || %2 || ')'")
                               .arg(plainLiteral(QStringLiteral("conts")), plainLiteral(QStringLiteral("conta"))));
    cont.multiSelect = true;
    l << cont;
    l << spec("TfrmFiltruGrupeParteneri", " Grupe Parteneri Disponibile  ", " Grupe Parteneri Selectate  ",
              "gr_partener", {"gr_partener", "discontinued"}, {"gr_partener"}, "temp_gr_part", "gr_part_sel",
              "vGrParteneriSelectate");
    l << spec("TfrmFiltruMoneda", " Monede Disponibile ", " Monede Selectate ", "moneda", {"moneda", "discontinued"},
              {"moneda"}, "temp_moneda", "moneda_sel", "vMonedeSelectate");
    l << spec("TfrmFiltruLoc", " Locuri Disponibile ", " Locuri Selectate ", "loc", {"loc", "discontinued"}, {"loc"},
              "temp_loc", "loc_sel", "vLocuriSelectate");
    l << spec("TfrmFiltruGrupeDocument", " Grupe Documente Disponibile  ", " Grupe Documente Selectate  ", "gr_doc",
              {"gr_doc", "discontinued"}, {"gr_doc"}, "temp_gr_doc", "gr_doc_sel", "vGrDocumentSelectate");
    l << spec("TfrmFiltruMagazii", "Magazii Disponibile ", "Magazii Selectate ", "magazie", {"magazie", "discontinued"},
              {"magazie"}, "temp_mag", "mag_sel", "vMagaziiSelectate");
    l << spec("TfrmFiltruArticol", " Articole Disponibile ", " Articole Selectate ", "articol",
              {"articol", "discontinued"}, {"articol"}, "temp_articol", "art_sel", "vArticoleSelectate");
    // The research orders keep tables of their own: sharing them with the
    // all-orders dialog let one dialog's list and selection replace the
    // other's.
    FilterSpec research =
        spec("TfrmFiltruComInt", "Comenzi Cercetare Disponibile ", "Comenzi Cercetare Selectate ", "com_int",
             {"com_int", "discontinued"}, {"com_int"}, "temp_com_int_cerc", "com_int_sel", "vComIntSelectate");
    // With no wildcard, ilike compares the whole value and ignores only case. build puts this text
    // between the "from" and the "order by", so it has to be a complete where clause.
    research.availableFilter = QStringLiteral("where com_int_sup ilike 'cercetare'");
    l << research;
    l << spec("TfrmFiltruComenziInt", "Comenzi Disponibile ", "Comenzi Selectate ", "com_int",
              {"com_int", "discontinued"}, {"com_int"}, "temp_com_int", "com_int_sel", "vComIntSelectate");
    return l;
}

} // namespace

const QList<FilterSpec>& filterSpecs()
{
    static const QList<FilterSpec> specs = makeFilterSpecs();
    return specs;
}

// Null when no filter has this class name; the pointer goes into the static list and stays valid.
const FilterSpec* filterSpec(const QString& className)
{
    for (const FilterSpec& s : filterSpecs())
        if (s.className == className)
            return &s;
    return nullptr;
}

// Sets up datasets, grids and buttons from the spec and creates the tables last. The datasets only
// get their SQL here; they are first read in formShow, when the tables exist.
TfrmFiltru::TfrmFiltru(FilterSpec spec, QWidget* parent) : ui::Form(parent), m_spec(std::move(spec))
{
    const QString name = m_spec.className.mid(1);
    setObjectName(name);
    setWindowTitle(name);
    db::Connection* pg = core::dmYRK->pgConn;

    dsTemp = new db::Dataset(pg, this);
    dsTemp->setObjectName(QStringLiteral("dsTemp"));
    dsTemp->setSql(QStringLiteral("select * from ") + m_spec.table);
    dsTemp->setReadOnly(true);
    dsTempSel = new db::Dataset(pg, this);
    dsTempSel->setObjectName(QStringLiteral("dsTempSel"));
    dsTempSel->setSql(QStringLiteral("select * from ") + selectedTable());
    dsTempSel->setReadOnly(true);

    // Both grids get the same columns and sorting, so a moved row looks the same on either side.
    // They are read-only, because rows change sides through the tables and not by editing.
    const auto makeGrid = [this](const char* objectName, db::Dataset* ds) {
        auto* g = new grid::DataGrid(this);
        g->setObjectName(QString::fromLatin1(objectName));
        g->setDataset(ds);
        grid::GridDescription d;
        for (const QString& c : m_spec.columns)
            d.columns.push_back(
                grid::column(c.toLatin1().constData(), c.toLatin1().constData(),
                             c == QLatin1String("discontinued") ? grid::ColumnSpec::CheckBox : grid::ColumnSpec::Text));
        d.options.editable = false;
        d.options.appendAllowed = false;
        d.options.deleteAllowed = false;
        d.options.filterRow = true;
        d.options.footer = true;
        d.options.multiSelect = m_spec.multiSelect;
        g->setup(d);
        // Looked up after setup, which gives the grid its columns. The datasets select without an
        // order and moved rows are inserted later, so this sort is what keeps the lists in key
        // order.
        std::vector<grid::GridModel::SortKey> keys;
        for (const QString& k : m_spec.keys)
            keys.push_back({g->columnOfField(k)});
        g->setSortKeys(keys);
        return g;
    };
    gridDisponibile = makeGrid("cxGrid1", dsTemp);
    gridSelectate = makeGrid("cxGrid2", dsTempSel);

    btnAdauga = new QPushButton(QStringLiteral(">"), this);
    btnAdauga->setObjectName(QStringLiteral("cxButton1"));
    btnScoate = new QPushButton(QStringLiteral("<"), this);
    btnScoate->setObjectName(QStringLiteral("cxButton2"));
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("cxButton3"));
    btnRequery = new QPushButton(QStringLiteral("Requery"), this);
    btnRequery->setObjectName(QStringLiteral("cxButton4"));
    connect(btnAdauga, &QPushButton::clicked, this, [this] { core::runReported([this] { adauga(); }); });
    connect(btnScoate, &QPushButton::clicked, this, [this] { core::runReported([this] { scoate(); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] { core::runReported([this] { ok(); }); });
    connect(btnRequery, &QPushButton::clicked, this, [this] { core::runReported([this] { requery(); }); });

    auto* layout = new QGridLayout(this);
    layout->addWidget(btnRequery, 0, 0, Qt::AlignLeft);
    layout->addWidget(new QLabel(m_spec.availableLabel, this), 1, 0);
    layout->addWidget(new QLabel(m_spec.selectedLabel, this), 1, 2);
    layout->addWidget(gridDisponibile, 2, 0);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(btnAdauga);
    middle->addWidget(btnScoate);
    middle->addSpacing(20);
    middle->addWidget(btnOK);
    middle->addStretch();
    layout->addLayout(middle, 2, 1);
    layout->addWidget(gridSelectate, 2, 2);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(2, 1);
    resize(m_spec.multiSelect ? 1000 : 760, 520);

    build();
}

void TfrmFiltru::build()
{
    const QString columns = m_spec.columns.join(QStringLiteral(", "));
    const QString keys = m_spec.keys.join(QStringLiteral(", "));
    const QString from = QStringLiteral("select %1 from %2 ").arg(columns, m_spec.source);
    db::Connection& pg = *core::dmYRK->pgConn;
    // PostgreSQL can roll back table changes, so if a create fails the two earlier tables are
    // still there, not one new and one missing.
    db::Transaction tx(pg);
    pg.exec(QStringLiteral("drop table if exists ") + m_spec.table);
    pg.exec(QStringLiteral("drop table if exists ") + selectedTable());
    pg.exec(QStringLiteral("create temp table %1 as %2%3 order by %4")
                .arg(m_spec.table, from, m_spec.availableFilter, keys));
    // "where false" copies the column names and types but no rows, so the selection starts empty
    // and rows can go both ways without conversion.
    pg.exec(QStringLiteral("create temp table %1 as %2where false order by %3").arg(selectedTable(), from, keys));
    tx.commit();
}

void TfrmFiltru::formShow()
{
    dsTemp->requery();
    dsTempSel->requery();
}

// Closes only the datasets. The temporary tables remain, so the same form shown again still has
// its selection.
void TfrmFiltru::formClose()
{
    dsTemp->close();
    dsTempSel->close();
}

// Serves both directions; the caller only swaps the tables. Rows are moved in the database first
// and the grids then read again, so the screen shows what was committed.
void TfrmFiltru::move(grid::DataGrid* from, const QString& fromTable, const QString& toTable)
{
    db::Dataset* ds = from->dataset();
    if (!ds->isOpen() || ds->isEmpty())
        return;
    QList<int> rows;
    if (m_spec.multiSelect)
        rows = from->selectedDatasetRows();
    // Used when the filter has no multiple selection or nothing is marked; a negative row means
    // that there is no current one either.
    if (rows.isEmpty() && from->currentDatasetRow() >= 0)
        rows = {from->currentDatasetRow()};
    if (rows.isEmpty())
        return;
    // Matches on all the keys, numbered by position: for accounts the clause is " where conts =
    // :k0 and conta = :k1".
    QStringList condition;
    for (int i = 0; i < m_spec.keys.size(); ++i)
        condition << QStringLiteral("%1 = :k%2").arg(m_spec.keys[i]).arg(i);
    const QString where = QStringLiteral(" where ") + condition.join(QStringLiteral(" and "));
    const QString columns = m_spec.columns.join(QStringLiteral(", "));
    db::Connection& pg = *core::dmYRK->pgConn;
    {
        // One row at a time, in the order of the selection; all or none.
        db::Transaction tx(pg);
        // The row numbers refer to the dataset as it was when selected. It is not read again until
        // the loop is over, so they stay right although the rows are leaving the table.
        for (int row : rows) {
            db::Params key;
            for (int i = 0; i < m_spec.keys.size(); ++i)
                key.set(QStringLiteral("k%1").arg(i), ds->valueAt(row, ds->field(m_spec.keys[i]).index()));
            // The insert has to precede the delete, as it reads the row from the table it is
            // leaving. Rows sharing a key move together, and a second selected row with that key
            // then finds nothing.
            pg.exec(QStringLiteral("insert into %1 (%2) select %2 from %3").arg(toTable, columns, fromTable) + where,
                    key);
            pg.exec(QStringLiteral("delete from ") + fromTable + where, key);
        }
        tx.commit();
    }
    dsTemp->requery();
    dsTempSel->requery();
}

void TfrmFiltru::adauga()
{
    move(gridDisponibile, m_spec.table, selectedTable());
}

void TfrmFiltru::scoate()
{
    move(gridSelectate, selectedTable(), m_spec.table);
}

void TfrmFiltru::ok()
{
    const QString keys = m_spec.keys.join(QStringLiteral(", "));
    // The inner select puts the rows in key order before they are joined, so the same selection
    // gives the same text: EUR and RON become 'EUR','RON', whichever was picked first.
    const QVariant v = core::dmYRK->pgConn->scalar(
        QStringLiteral("select string_agg(%1, ',') as %2 from (select %3 from %4 order by %3 ) as a ;")
            .arg(m_spec.aggregate, m_spec.aggregateField, keys, selectedTable()));
    // string_agg over no rows gives null, so an empty selection ends as an empty string.
    m_result = v.isNull() ? QString() : v.toString();
    // The property name comes from the spec, and Qt adds it at run time if the class does not
    // declare it. It is set before the modal result and the close, so the value is there when the
    // caller goes on.
    setProperty(m_spec.resultField.toLatin1().constData(), m_result);
    setModalResult(ui::ModalResult::Ok);
    if (isVisible())
        close();
}

// Takes a fresh copy of the source table. Both tables are created again, so whatever was selected
// is dropped.
void TfrmFiltru::requery()
{
    build();
    dsTemp->requery();
    dsTempSel->requery();
}

} // namespace yrk::reports
