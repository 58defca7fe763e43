/*
 * Runs the choosers as one modal form driven by a ChooserDescription. On show the form replaces
 * its temporary table, fills it with the creation statement and opens the list; ticks go into the
 * table through the dataset. Accepting stores a pending tick, computes the extra result and ends
 * with OK. The caller then reads the table on the same connection and calls dropSelectionTable(),
 * so the connection must be set before the show and kept until the clean-up. Registration puts the
 * specialised classes ahead of the general form.
 */
#include "multiselect.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/traducere.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/navigator.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtDebug>

namespace yrk::core {

using db::Connection;
using db::Dataset;
using db::ParamType;

namespace {

// Drops the leading T of the class name: "TfrmLoc_select" gives "frmLoc_select". A name without it
// is used unchanged.
QString instanceName(const QString& className)
{
    return className.startsWith(u'T') ? className.mid(1) : className;
}

// Makes an SQL text literal by doubling embedded quotes: 4'1 becomes '4''1'.
QString quoted(const QString& text)
{
    QString q = text;
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

} // namespace

TfrmMultiSelect::TfrmMultiSelect(const ChooserDescription& description, QWidget* parent)
    : ui::Form(parent), m_description(description)
{
    setObjectName(instanceName(m_description.className));
    setWindowTitle(objectName());
    resetStatements();

    // Starts without a connection; prepare() assigns one at each show, so a connection set after
    // construction still counts.
    m_list = new Dataset(nullptr, this);
    m_list->setObjectName(m_description.listName);
    // Without a selection table there is nowhere to write a tick, so the list is read-only.
    // Otherwise changes go to the temporary table, with the row found by the key fields.
    if (m_description.table.isEmpty())
        m_list->setReadOnly(true);
    else
        m_list->setUpdateTable(m_description.table, m_description.keyFields);

    auto* top = new QHBoxLayout;
    if (!m_description.filterLabel.isEmpty())
        top->addWidget(new QLabel(m_description.filterLabel, this));
    // The combo appears when there is a choice of columns or when the only entry has a text. The
    // entry ("", partener) gives the box alone, ("Comisionar", comisionar) gives box and combo.
    if (m_description.filterColumns.size() > 1
        || (m_description.filterColumns.size() == 1 && !m_description.filterColumns.first().first.isEmpty())) {
        m_combo = new QComboBox(this);
        m_combo->setObjectName(QStringLiteral("cxComboBox1"));
        for (const auto& [text, field] : m_description.filterColumns)
            m_combo->addItem(text);
        top->addWidget(m_combo);
    }
    if (!m_description.filterColumns.isEmpty()) {
        m_edit = new QLineEdit(this);
        m_edit->setObjectName(QStringLiteral("Edit1"));
        top->addWidget(m_edit, 1);
        connect(m_edit, &QLineEdit::textChanged, this,
                [this](const QString& text) { runReported([&] { applyFilter(text); }); });
    } else {
        top->addStretch(1);
    }
    if (!m_description.patternUpdateSql.isEmpty()) {
        m_pattern = new QPushButton(QStringLiteral("Selectie multipla"), this);
        m_pattern->setObjectName(QStringLiteral("cxButton1"));
        top->addWidget(m_pattern);
        connect(m_pattern, &QPushButton::clicked, this, [this] { runReported([&] { tickByPattern(); }); });
    }
    m_accept = new QPushButton(m_description.acceptCaption, this);
    // The names follow the order of the buttons in the row, so accept becomes cxButton2 when the
    // pattern button exists. This relies on m_pattern having been decided above.
    m_accept->setObjectName(m_pattern ? QStringLiteral("cxButton2") : QStringLiteral("cxButton1"));
    m_accept->setDefault(true);
    top->addWidget(m_accept);
    connect(m_accept, &QPushButton::clicked, this, [this] { runReported([&] { accept(); }); });

    m_grid = new grid::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->setDataset(m_list);
    grid::GridDescription g;
    g.columns = m_description.columns;
    // Only the tick can change: the rows are the candidates, not data to edit.
    g.options.editable = !m_description.table.isEmpty();
    g.options.appendAllowed = false;
    g.options.deleteAllowed = false;
    g.options.filterRow = m_description.filterRow;
    g.options.filterCaseInsensitive = true;
    g.options.navigator = !m_description.table.isEmpty();
    m_grid->setup(g);
    m_grid->setFilterCaseInsensitive(true);
    // The producer chooser asks for no navigator, so the pointer has to be tested.
    if (grid::Navigator* nav = m_grid->navigator()) {
        // The candidates are fixed by the creation statement: no row is added,
        // removed or re-read here.
        QList<grid::Navigator::Button> buttons = grid::Navigator::allButtons();
        for (const auto b : {grid::Navigator::Insert, grid::Navigator::Delete, grid::Navigator::Refresh})
            buttons.removeAll(b);
        nav->setButtons(buttons);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    resize(560, 480);
}

TfrmMultiSelect::~TfrmMultiSelect() = default;

void TfrmMultiSelect::setConnection(Connection* connection)
{
    m_connection = connection;
}

Connection* TfrmMultiSelect::connection() const
{
    // A connection set by the caller wins and makes the data module unnecessary; without one, the
    // description picks a session of dmYRK.
    if (m_connection)
        return m_connection;
    if (!dmYRK)
        throw db::UserError(QStringLiteral("%1: nu exista conexiune la baza de date").arg(objectName()));
    return m_description.session == ChooserDescription::Session::Pg ? dmYRK->pgConn : dmYRK->conYRK;
}

// Also undoes the switch to the ticked-only list that tickByPattern() leaves in m_listSql.
void TfrmMultiSelect::resetStatements()
{
    m_createSql = m_description.createSql;
    m_listSql = m_description.listSql;
}

void TfrmMultiSelect::dropSelectionTable()
{
    if (m_description.table.isEmpty() || !m_description.dropAfterUse)
        return;
    // The list is closed only if it reads from the session about to lose its table. After a
    // setConnection() to another session, the open list belongs to the old one, whose table is not
    // touched here.
    if (m_list->isOpen() && m_list->connection() == connection())
        m_list->close();
    // pg_temp: only this session's table; an ordinary table that another
    // program of the suite may still use under the same name stays.
    connection()->execRaw(QStringLiteral("drop table if exists pg_temp.") + m_description.table);
}

void TfrmMultiSelect::prepare()
{
    Connection* conn = connection();
    // Closed first, because the connection is about to change and the table under the list is
    // about to be dropped.
    m_list->close();
    m_list->setConnection(conn);
    if (!m_description.table.isEmpty()) {
        // A table left by an earlier use on this session would make the
        // creation fail; the caller's clean start is taken here.
        conn->execRaw(QStringLiteral("drop table if exists pg_temp.") + m_description.table);
        // A blank statement is skipped, which is the case for the account chooser until its caller
        // sets one.
        if (!m_createSql.trimmed().isEmpty())
            conn->execRaw(m_createSql);
        m_list->setSql(m_listSql);
        m_list->open();
    } else if (!m_list->isOpen() || m_list->sql() != m_listSql) {
        m_list->setSql(m_listSql);
        m_list->open();
    }
}

void TfrmMultiSelect::formShow()
{
    try {
        prepare();
    } catch (...) {
        reportException(std::current_exception());
        // Without its table the chooser has nothing to offer: it closes as
        // cancelled, so that the caller stops instead of listing from a
        // table that is not there.
        QTimer::singleShot(0, this, [this] { setModalResult(ui::ModalResult::Cancel); });
        return;
    }
    if (m_edit)
        m_edit->setFocus();
}

void TfrmMultiSelect::formActivate()
{
    if (m_description.translatesOnActivation)
        traducereLaActivare(this);
}

void TfrmMultiSelect::formClose()
{
    // The producer's list stays open: its answer is the current row.
    if (!m_description.table.isEmpty()) {
        // accept() stores its pending tick before the dialog closes, so an edit still open here
        // belongs to a dialog that was not accepted and is discarded.
        if (m_list->isEditing())
            m_list->cancel();
        // Closing the list leaves the table and its stored ticks in place for the caller. That
        // holds after a cancel too, so the caller must go by the modal result and not by the
        // ticks.
        m_list->close();
    }
}

void TfrmMultiSelect::applyFilter(const QString& text)
{
    QString field;
    if (m_combo) {
        for (const auto& [comboText, comboField] : m_description.filterColumns)
            if (comboText == m_combo->currentText())
                field = comboField;
        if (field.isEmpty())
            return; // an unknown combo text leaves the filter as it is
    } else if (!m_description.filterColumns.isEmpty()) {
        field = m_description.filterColumns.first().second;
    } else {
        return;
    }
    // Turns the text into a prefix match: "Ab" becomes "Ab%". An emptied box gives just "%".
    const QString pattern = (m_description.trimFilterText ? text.trimmed() : text) + u'%';
    m_grid->beginFilterUpdate();
    // Each change of the text replaces the previous condition; otherwise "a%" would still be there
    // when "ab%" is added. The begin and end calls bracket the replacement as one update.
    m_grid->clearFilter();
    m_grid->addFilterCondition(field, grid::FilterOperator::Like, pattern, pattern);
    m_grid->setFilterActive(true);
    m_grid->endFilterUpdate();
}

void TfrmMultiSelect::tickByPattern()
{
    if (m_description.patternUpdateSql.isEmpty())
        return;
    // A tick still being edited is stored first, because the list is closed and read again below.
    if (m_list->isEditing())
        m_list->post();
    // The typed text is taken as it is: leading blanks match leading blanks.
    const QString pattern = (m_edit ? m_edit->text() : QString()) + u'%';
    // The text is bound as a parameter, so quotes in it need no escaping, but "%" and "_" typed by
    // the user still act as wildcards of ilike.
    connection()->exec(m_description.patternUpdateSql,
                       db::Params().set(m_description.patternParam, pattern, ParamType::Text));
    // The ticked-only query stays in force for later shows as well, until resetStatements() or
    // setListSql() replaces it.
    m_listSql = m_description.patternListSql;
    m_list->close();
    m_list->setSql(m_listSql);
    m_list->open();
}

// The order matters: results computed on the server read the table, so the last tick must be
// stored before them. If storing or computing throws, the modal result is not set and the dialog
// does not end with OK.
void TfrmMultiSelect::accept()
{
    if (m_list->isEditing())
        m_list->post();
    computeResult();
    setModalResult(ui::ModalResult::Ok);
}

QStringList TfrmMultiSelect::tickedValues(const QString& column) const
{
    QStringList values;
    if (m_description.table.isEmpty())
        return values;
    Connection* conn = connection();
    const QString col = conn->quoteIdentifier(column);
    // Reads the stored table, not the grid, so a tick not yet posted is missing. Both markers are
    // filled by one arg() call, so a "%2" inside the column name would not be replaced. Equal
    // values are returned as often as they occur.
    const db::Result r = conn->execRaw(QStringLiteral("select %1::text from pg_temp.%2 where da_nu_listare "
                                                      "and %1 is not null order by %1")
                                           .arg(col, m_description.table));
    for (int row = 0; row < r.rowCount(); ++row)
        values << r.text(row, 0);
    return values;
}

QVariant TfrmMultiSelect::currentValue(const QString& field) const
{
    // A closed or empty list has no current row; the caller gets an invalid QVariant.
    if (!m_list->isOpen() || m_list->isEmpty())
        return {};
    return m_list->value(field);
}

// ---------------------------------------------------------------------------

TfrmPartener_select::TfrmPartener_select(QWidget* parent)
    : TfrmMultiSelect(chooserDescription(QStringLiteral("TfrmPartener_select")), parent)
{
}

void TfrmPartener_select::computeResult()
{
    vPartener.clear();
    // The inner query sorts before the texts are joined, so ticking B and then A still gives
    // 'A','B'. With no tick string_agg returns null, which becomes an empty text; a caller that
    // builds an in (...) list has to test for that.
    const QVariant v = connection()->scalar(QStringLiteral(
        R"(select string_agg(quote_literal(partener), ',') from (select partener from temp_partener_listare where da_nu_listare order by partener) as temp_partener_listare;)"));
    vPartener = v.isNull() ? QString() : v.toString();
}

TfrmGrupe_partener_select::TfrmGrupe_partener_select(QWidget* parent)
    : TfrmMultiSelect(chooserDescription(QStringLiteral("TfrmGrupe_partener_select")), parent)
{
}

void TfrmGrupe_partener_select::computeResult()
{
    vGrPartener.clear();
    vGrupaPartener.clear();
    // string_agg skips nulls in each column separately. If a ticked group has no name, the second
    // text has fewer entries than the first, so the two must not be paired by position.
    const db::Result r = connection()->execRaw(QStringLiteral(
        R"(select string_agg(quote_literal(gr_partener), ','), string_agg(quote_literal(grupa_partener), ',') from (select gr_partener, grupa_partener from temp_grupe_partener_listare where da_nu_listare order by gr_partener) as temp_grupe_partener_listare)"));
    if (r.rowCount() > 0) {
        vGrPartener = r.isNull(0, 0) ? QString() : r.text(0, 0);
        vGrupaPartener = r.isNull(0, 1) ? QString() : r.text(0, 1);
    }
}

TfrmContsConta_Select::TfrmContsConta_Select(QWidget* parent)
    : TfrmMultiSelect(chooserDescription(QStringLiteral("TfrmContsConta_Select")), parent)
{
}

// Works on the rows held by the list dataset instead of querying the server. A ticked row with
// conts 401 and conta 0007 gives '4010007'. The result stays empty when the list is closed or one
// of the three columns is absent.
void TfrmContsConta_Select::computeResult()
{
    vCont.clear();
    Dataset& ds = *listDataset();
    if (!ds.isOpen())
        return;
    const db::Field* tickField = ds.findField(QStringLiteral("da_nu_listare"));
    const db::Field* contsField = ds.findField(QStringLiteral("conts"));
    const db::Field* contaField = ds.findField(QStringLiteral("conta"));
    if (!tickField || !contsField || !contaField)
        return;
    QStringList parts;
    for (int row = 0; row < ds.recordCount(); ++row) {
        if (!ds.valueAt(row, tickField->index()).toBool())
            continue;
        // A row with either account null adds nothing to the text, although its tick remains in
        // the table.
        if (ds.isNullAt(row, contsField->index()) || ds.isNullAt(row, contaField->index()))
            continue;
        parts << quoted(ds.textAt(row, contsField->index()) + ds.textAt(row, contaField->index()));
    }
    vCont = parts.join(u',');
}

// ---------------------------------------------------------------------------

void registerChoosers()
{
    auto& registry = ui::FormRegistry::instance();
    // The classes with results of their own are registered first. The loop below skips names
    // already known; in the reverse order those names would first be tied to the general form,
    // which has no vPartener, vGrPartener or vCont.
    ui::registerFormClass<TfrmPartener_select>(QStringLiteral("TfrmPartener_select"));
    ui::registerFormClass<TfrmGrupe_partener_select>(QStringLiteral("TfrmGrupe_partener_select"));
    ui::registerFormClass<TfrmContsConta_Select>(QStringLiteral("TfrmContsConta_Select"));
    for (const ChooserDescription& d : chooserDescriptions()) {
        if (registry.isRegistered(d.className))
            continue;
        // The description is captured by value, so the factory holds its own copy.
        registry.registerForm(d.className, [d] { return new TfrmMultiSelect(d); });
    }
}

TfrmMultiSelect& multiSelect(const QString& className)
{
    auto& registry = ui::FormRegistry::instance();
    // Registers on demand, so a chooser can be requested before registerAllForms() has run.
    if (!registry.isRegistered(className))
        registerChoosers();
    // The form outlives a single use: a connection or statement set by one caller is still there
    // for the next, until it is replaced or reset. A registered form of another kind fails the
    // cast and is refused below.
    auto* form = qobject_cast<TfrmMultiSelect*>(registry.get(className));
    if (!form)
        throw db::UserError(QStringLiteral("%1 nu este un dialog de selectie").arg(className));
    return *form;
}

} // namespace yrk::core
