/*
 * Builds a whole table screen from a NomenclatureSpec: the constructor lays out the widgets, sets
 * up the dataset and then the grid that displays it. Showing the form opens or refreshes the
 * dataset, while the inactive filter and the quick search are conditions in the grid's own filter,
 * the latter tracked through m_fci1. As a chooser the form takes its context before it is shown
 * and hands back chosenRow; runLookup is the calling side, copying another screen's row into the
 * current one. registerNomenclature stores a description under its class name, by which
 * nomenclatureForm and chooseListedBy fetch the form.
 */
#include "nomenclatures/nomenclatureform.h"
#include "nomenclatures/chooselistedby.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/frmprocedures.h"
#include "core/globals.h"
#include "core/traducere.h"
#include "gridtools/frm_export_grid.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/params.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/navigator.h"
#include "platform/ui/services.h"
#include "platform/ui/shellmessage.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>
#include <QVBoxLayout>
#include <stdexcept>

namespace yrk::nomenclatures {

// ---------------------------------------------------------------- description helpers

db::Connection* connectionOf(Connection c)
{
    if (!core::dmYRK)
        throw db::DbError(QStringLiteral("Modulul de date nu este creat."));
    switch (c) {
    case Connection::ConYRK:
        return core::dmYRK->conYRK;
    case Connection::PgConYrkGen:
        return core::dmYRK->pgConYrkGen;
    // PgConn leaves the switch for the final return, which also gives a value outside the enum a
    // connection.
    case Connection::PgConn:
        break;
    }
    return core::dmYRK->pgConn;
}

GridColumn col(const QString& field, const QString& caption)
{
    return GridColumn{field, caption, false, {}, {}};
}

GridColumn colReadOnly(const QString& field, const QString& caption)
{
    return GridColumn{field, caption, true, {}, {}};
}

NewRowDefault defaultActive()
{
    // The value is a function, called for each new row rather than once when the description is
    // built.
    return NewRowDefault{QStringLiteral("discontinued"), [] { return QVariant(false); }};
}

// Reads gPunctLucru at the moment a row is added, so a description registered early still gives
// the work point current at that time.
NewRowDefault defaultWorkPoint(const QString& field)
{
    return NewRowDefault{field, [] { return QVariant(core::gPunctLucru); }};
}

NewRowDefault defaultIssuer(const QString& field)
{
    return NewRowDefault{field, [] { return QVariant(core::gEmitent); }};
}

Lookup lookup(const QString& column, const QString& chooser)
{
    // The one column name serves three times: as the ellipsis column, the chooser's field and the
    // field written here.
    return Lookup{{column}, chooser, {{column, column}}, {}, {}};
}

// Own columns may have any name, but the chooser's row must offer "conts" and "conta". With
// contsField "a" and contaField "b", the chosen conts goes to a and conta to b, whichever of the
// two columns was clicked.
Lookup accountLookup(const QString& contsField, const QString& contaField, const QString& chooser)
{
    return Lookup{{contsField, contaField},
                  chooser,
                  {{QStringLiteral("conts"), contsField}, {QStringLiteral("conta"), contaField}},
                  {},
                  {}};
}

// Answers no unless the flag is found and true: a missing data module, a missing dataset or an
// empty result all refuse. The refusal message is shown here, so a caller only has to stop.
bool issuerMayChangeWorkPoint()
{
    bool allowed = false;
    if (core::dmYRK && core::dmYRK->dsEmitent) {
        db::Dataset& ds = *core::dmYRK->dsEmitent;
        // The issuer's row is loaded on first need; a dataset that is already open is used as it
        // stands, without setting the parameter again.
        if (!ds.isOpen()) {
            ds.setParam(QStringLiteral("emitent"), core::gEmitent);
            ds.open();
        }
        allowed = !ds.isEmpty() && ds.field(QStringLiteral("da_nu_schimbare_pl")).asBool();
    }
    if (!allowed)
        ui::dialogs().information(QStringLiteral("Sunteti utilizator fara drept schimbare punct de lucru!"));
    return allowed;
}

// ---------------------------------------------------------------- the form

namespace {

// The message the desktop's opener gives for a failed open.
QString shellErrorText(int code)
{
    return ui::shellErrorMessage(code);
}

// Turns a described column into the grid's form. The name joins a fixed prefix and the field, so
// "discontinued" becomes "cxGrid1DBTableView1discontinued".
grid::ColumnSpec toGridColumn(const NomenclatureSpec& spec, const GridColumn& c)
{
    grid::ColumnSpec g;
    g.field = c.field;
    g.caption = c.caption;
    g.readOnly = c.readOnly;
    g.displayFormat = c.displayFormat;
    g.name = QStringLiteral("cxGrid1DBTableView1") + c.field;
    if (!c.pickList.isEmpty()) {
        g.kind = grid::ColumnSpec::PickList;
        g.pickList = c.pickList;
    }
    // Runs after the pick list test, so a column that has both a pick list and a lookup ends up
    // with the ellipsis.
    for (const Lookup& l : spec.lookups)
        if (l.columns.contains(c.field, Qt::CaseInsensitive))
            g.kind = grid::ColumnSpec::Ellipsis;
    return g;
}

} // namespace

NomenclatureForm::NomenclatureForm(NomenclatureSpec spec, QWidget* parent) : ui::Form(parent), m_spec(std::move(spec))
{
    setObjectName(m_spec.className.mid(1)); // "frmJudet"
    setWindowTitle(m_spec.caption);
    // A parameter used several times in the SQL, even in different letter case, is listed once.
    // setChooserContext relies on this list to tell query parameters from public fields.
    for (const QString& name : db::translateParams(m_spec.sql).names)
        if (!m_queryParams.contains(name, Qt::CaseInsensitive))
            m_queryParams << name;
    // The order matters: configureGrid joins the grid made by buildUi to the dataset made by
    // configureDataset, and the filter needs the columns that configureGrid sets up.
    buildUi();
    configureDataset();
    configureGrid();
    if (m_spec.inactiveFilter == InactiveFilter::OnCreate || m_spec.inactiveFilter == InactiveFilter::EmptyActive)
        applyInactiveFilter();
}

NomenclatureForm::~NomenclatureForm() = default;

void NomenclatureForm::buildUi()
{
    resize(820, 520);
    auto* outer = new QVBoxLayout(this);

    if (m_spec.search.enabled()) {
        m_searchGroup = new QGroupBox(m_spec.search.groupCaption, this);
        m_searchGroup->setObjectName(QStringLiteral("cxGroupBox1"));
        auto* row = new QHBoxLayout(m_searchGroup);
        if (!m_spec.search.label.isEmpty()) {
            auto* label = new QLabel(m_spec.search.label, m_searchGroup);
            label->setObjectName(QStringLiteral("cxLabel1"));
            row->addWidget(label);
        }
        if (!m_spec.search.fixedColumn) {
            m_searchCombo = new QComboBox(m_searchGroup);
            m_searchCombo->setObjectName(QStringLiteral("cxComboBox1"));
            m_searchCombo->addItems(m_spec.search.fields);
            m_searchCombo->setCurrentIndex(0);
            row->addWidget(m_searchCombo);
            // Connected only after the combo is filled: the handler uses m_searchEdit, which does
            // not exist until further down, and filling the combo changes its current text.
            connect(m_searchCombo, &QComboBox::currentTextChanged, this, [this] {
                // Another column: the text goes first (searching once with
                // nothing), then the new column gets its condition.
                m_searchEdit->clear();
                // Needed even after the clear above, because clearing a box that is already empty
                // emits no textChanged and the new column would get no condition.
                core::runReported([this] { applyQuickSearch(); });
            });
        }
        m_searchEdit = new QLineEdit(m_searchGroup);
        m_searchEdit->setObjectName(QStringLiteral("cxTextEdit1"));
        row->addWidget(m_searchEdit, 1);
        connect(m_searchEdit, &QLineEdit::textChanged, this, [this] {
            // Typing never raises: a search that cannot be set leaves the
            // grid as it was.
            try {
                applyQuickSearch();
            } catch (...) {
            }
        });
        outer->addWidget(m_searchGroup);
    }

    m_body = new QVBoxLayout;
    m_grid = new grid::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_body->addWidget(m_grid, 1);
    outer->addLayout(m_body, 1);

    m_buttonRow = new QHBoxLayout;
    if (m_spec.exportButtons) {
        auto* exportButton = new QPushButton(m_spec.exportCaption, this);
        exportButton->setObjectName(QStringLiteral("btnExportGrid"));
        connect(exportButton, &QPushButton::clicked, this, [this] { core::runReported([this] { exportGrid(); }); });
        auto* openButton = new QPushButton(m_spec.openCaption, this);
        openButton->setObjectName(QStringLiteral("btnDeschide"));
        connect(openButton, &QPushButton::clicked, this, [this] { core::runReported([this] { openExportedFile(); }); });
        auto* caption = new QLabel(QStringLiteral("Ultimul fisier exportat:"), this);
        caption->setObjectName(QStringLiteral("lblUltimulFisier"));
        m_exportLabel = new QLabel(this);
        m_exportLabel->setObjectName(QStringLiteral("lblExportString"));
        m_buttonRow->addWidget(exportButton);
        m_buttonRow->addWidget(openButton);
        m_buttonRow->addWidget(caption);
        // The label takes the spare width, as the stretch does in the other branch, so Ok and
        // Cancel sit at the right end either way.
        m_buttonRow->addWidget(m_exportLabel, 1);
    } else {
        m_buttonRow->addStretch(1);
    }
    if (!m_spec.inactiveSql.isEmpty()) {
        int at = 0;
        // Inserting at 0 and then 1 puts these two buttons at the left end, ahead of whatever the
        // row already holds.
        for (const auto& [caption, active] : {std::pair{"Query", true}, std::pair{"QueryInactive", false}}) {
            auto* b = new QPushButton(QString::fromLatin1(caption), this);
            b->setObjectName(QStringLiteral("btn") + QString::fromLatin1(caption));
            // The copy active = active is required: C++17 does not let a lambda capture a
            // structured binding directly, and the value must outlive the loop.
            connect(b, &QPushButton::clicked, this,
                    [this, active = active] { core::runReported([&] { active ? queryActive() : queryInactive(); }); });
            m_buttonRow->insertWidget(at++, b);
        }
    }
    if (m_spec.okButton) {
        m_ok = new QPushButton(QStringLiteral("Ok"), this);
        m_ok->setObjectName(m_spec.okObjectName);
        m_ok->setDefault(true);
        connect(m_ok, &QPushButton::clicked, this, &NomenclatureForm::pressOk);
        m_buttonRow->addWidget(m_ok);
    }
    if (m_spec.cancelButton) {
        m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
        m_cancel->setObjectName(QStringLiteral("btnCancel"));
        connect(m_cancel, &QPushButton::clicked, this, [this] {
            // A modal result means something only while the form runs modally; opened as an
            // ordinary window, it is closed instead.
            if (isModal())
                setModalResult(ui::ModalResult::Cancel);
            else
                close();
        });
        m_buttonRow->addWidget(m_cancel);
    }
    outer->addLayout(m_buttonRow);
}

void NomenclatureForm::configureDataset()
{
    m_ds = new db::Dataset(connectionOf(m_spec.connection), this);
    m_ds->setObjectName(m_spec.datasetName);
    m_ds->setSql(m_spec.sql);
    if (!m_spec.updateTable.isEmpty())
        m_ds->setUpdateTable(m_spec.updateTable, m_spec.keyFields);
    // Without an update table there is nowhere to write, so the dataset is read-only whatever
    // readOnly says. configureGrid repeats the same condition for the grid; keep the two in step.
    m_ds->setReadOnly(m_spec.readOnly || m_spec.updateTable.isEmpty());
    m_ds->setRefreshAfterPost(m_spec.readBackAfterPost);
    if (!m_spec.defaults.empty()) {
        m_ds->onNewRecord = [this](db::Dataset& ds) {
            for (const NewRowDefault& d : m_spec.defaults)
                if (ds.findField(d.field))
                    ds.setValue(d.field, d.value());
        };
    }
    if (m_spec.beforePost)
        m_ds->beforePost = m_spec.beforePost;
    // Refreshes first and rebuilds second, so that the filter is applied to the rows as the server
    // now returns them.
    m_ds->afterPost = [this](db::Dataset& ds) {
        if (m_spec.requeryAfterPost)
            ds.refresh();
        // A row posted inactive (or otherwise out of the filter) leaves the
        // grid at once rather than at the next show.
        if (grid::GridModel* model = m_grid->model())
            model->rebuild();
    };
}

void NomenclatureForm::configureGrid()
{
    grid::GridDescription d;
    for (const GridColumn& c : m_spec.columns)
        d.columns.push_back(toGridColumn(m_spec, c));
    // Ellipsis handlers are attached here rather than in toGridColumn, since they call runLookup
    // on this form. The field name is copied into the handler because the description is a local
    // that is gone when the button is clicked.
    for (grid::ColumnSpec& c : d.columns) {
        if (c.kind != grid::ColumnSpec::Ellipsis)
            continue;
        const QString field = c.field;
        c.onEllipsis = [this, field] { runLookup(field); };
    }
    d.options.editable = !(m_spec.readOnly || m_spec.updateTable.isEmpty());
    // Adding a row below the last needs three things: an editable grid, appendBelowLast and the
    // NavAppend flag. With navigatorButtons set to NavMoves, neither appending nor deleting is
    // allowed, even on a writable table.
    d.options.appendAllowed = d.options.editable && m_spec.appendBelowLast && (m_spec.navigatorButtons & NavAppend);
    d.options.deleteAllowed = d.options.editable && (m_spec.navigatorButtons & NavDelete);
    d.options.filterRow = m_spec.filterRow;
    d.options.filterCaseInsensitive = true;
    d.options.navigator = m_spec.navigatorButtons != NavNone;
    m_grid->setDataset(m_ds);
    m_grid->setup(d);
    configureNavigator();
}

void NomenclatureForm::configureNavigator()
{
    grid::Navigator* nav = m_grid->navigator();
    if (!nav)
        return;
    using B = grid::Navigator::Button;
    // NavAppend has no entry here: it yields no button and only takes part in the appendAllowed
    // option.
    const std::pair<unsigned, B> map[] = {
        {NavFirst, B::First},   {NavPrior, B::Prior},     {NavNext, B::Next}, {NavLast, B::Last},
        {NavInsert, B::Insert}, {NavDelete, B::Delete},   {NavEdit, B::Edit}, {NavPost, B::Post},
        {NavCancel, B::Cancel}, {NavRefresh, B::Refresh},
    };
    QList<B> shown;
    for (const auto& [flag, button] : map)
        if (m_spec.navigatorButtons & flag)
            shown << button;
    nav->setButtons(shown);
    // Hints are matched by position against the full button list, not the buttons shown, so a
    // description must keep places for hidden ones. Hints beyond the end of that list are ignored.
    const QList<B> order = grid::Navigator::allButtons();
    for (int i = 0; i < m_spec.navigatorHints.size() && i < order.size(); ++i)
        nav->setHint(order[i], m_spec.navigatorHints[i]);
}

void NomenclatureForm::applyInactiveFilter()
{
    m_grid->beginFilterUpdate();
    // EmptyActive skips this block: it adds no condition and only switches the filter on, ready
    // for the quick search.
    if (m_spec.inactiveFilter == InactiveFilter::OnCreate || m_spec.inactiveFilter == InactiveFilter::OnEveryShow) {
        m_grid->clearFilter();
        // clearFilter removes the quick search's condition too, so its handle must be dropped;
        // otherwise the next search would try to remove a condition that is gone.
        m_fci1.reset();
        m_grid->addFilterCondition(m_spec.inactiveField, grid::FilterOperator::Equal, false, QStringLiteral("False"));
    }
    m_grid->setFilterActive(m_spec.inactiveFilter != InactiveFilter::None);
    m_grid->endFilterUpdate();
}

// Replaces the condition of the previous search and leaves the inactive condition alone, so both
// apply together. The match is on the beginning of the value: typing "ab" gives the pattern "ab%",
// and with trimmed set " ab " gives the same. An empty box gives "%".
void NomenclatureForm::applyQuickSearch()
{
    const QString field = m_searchCombo ? m_searchCombo->currentText() : m_spec.search.fields.value(0);
    const QString typed = m_spec.search.trimmed ? m_searchEdit->text().trimmed() : m_searchEdit->text();
    const QString pattern = typed + u'%';
    m_grid->beginFilterUpdate();
    // Ends the filter update on every way out, including the throw for a column missing from the
    // grid; an update left open would stay unbalanced.
    struct EndUpdate {
        grid::DataGrid* g;
        ~EndUpdate() { g->endFilterUpdate(); }
    } end{m_grid};
    if (m_fci1) {
        m_grid->removeFilterCondition(*m_fci1);
        m_fci1.reset();
    }
    if (m_grid->columnOfField(field) < 0)
        throw db::UserError(QStringLiteral("Coloana %1 nu exista in grid.").arg(field));
    m_fci1 = m_grid->addFilterCondition(field, grid::FilterOperator::Like, pattern, pattern);
}

void NomenclatureForm::setSearchText(const QString& text)
{
    // Setting the text fires textChanged, so the search runs just as if the user had typed it. On
    // a screen without quick search the call does nothing.
    if (m_searchEdit)
        m_searchEdit->setText(text);
}

QString NomenclatureForm::searchText() const
{
    return m_searchEdit ? m_searchEdit->text() : QString();
}

// Choosing a different column clears the search text, so call this before setSearchText. On a
// fixed-column screen it has no effect, and searchField keeps returning the first field.
void NomenclatureForm::setSearchField(const QString& field)
{
    if (m_searchCombo)
        m_searchCombo->setCurrentText(field);
}

QString NomenclatureForm::searchField() const
{
    if (m_searchCombo)
        return m_searchCombo->currentText();
    return m_spec.search.fields.value(0);
}

// Swaps the statement for good, not for one run: the dataset keeps it until the next requeryWith,
// which is how Query and QueryInactive switch the list.
void NomenclatureForm::requeryWith(const QString& sql)
{
    m_ds->close();
    m_ds->setSql(sql);
    m_ds->open();
}

void NomenclatureForm::queryActive()
{
    requeryWith(m_spec.sql);
}

void NomenclatureForm::queryInactive()
{
    requeryWith(m_spec.inactiveSql);
}

void NomenclatureForm::openMainDataset()
{
    core::runReported([this] {
        // Screens with an inactive statement always requery here, and showRefresh is not looked
        // at.
        if (!m_spec.inactiveSql.isEmpty()) {
            // whatever the last showing listed, this one starts on the active rows
            queryActive();
            return;
        }
        if (m_spec.showRefresh == ShowRefresh::Nothing)
            return;
        // OpenOrRefresh also comes this way when the dataset is closed, so a first show opens it
        // and later ones refresh it.
        if (m_spec.showRefresh == ShowRefresh::Requery || !m_ds->isOpen()) {
            m_ds->close();
            m_ds->open();
        } else {
            m_ds->refresh();
        }
    });
}

void NomenclatureForm::formShow()
{
    if (m_firstShow) {
        // Centring happens on the first show only, so a window the user has moved keeps its place
        // when shown again.
        m_firstShow = false;
        if (m_spec.centred) {
            if (QScreen* screen = QGuiApplication::primaryScreen()) {
                QRect r = frameGeometry();
                r.moveCenter(screen->availableGeometry().center());
                move(r.topLeft());
            }
        }
    }
    // Opening comes before the column fitting below, which measures the contents of the loaded
    // rows.
    openMainDataset();
    if (m_spec.inactiveFilter == InactiveFilter::OnEveryShow)
        applyInactiveFilter();
    if (m_searchEdit && m_spec.search.focusOnShow)
        m_searchEdit->setFocus();
    if (m_spec.fitColumnsOnShow && m_grid->view()) {
        for (int c = 0; c < m_grid->columnCount(); ++c)
            m_grid->view()->resizeColumnToContents(c);
    }
}

void NomenclatureForm::formActivate()
{
    if (m_spec.translate)
        core::traducereLaActivare(this);
}

// Returning false keeps the form open. With a row in edit mode but nothing changed, State refuses
// and Modified lets the form close; with a changed value both refuse. None and CloseDataset never
// refuse.
bool NomenclatureForm::formCloseQuery()
{
    switch (m_spec.guard) {
    case CloseGuard::None:
    case CloseGuard::CloseDataset:
        return true;
    case CloseGuard::State:
        if (m_ds->isEditing()) {
            ui::dialogs().information(m_spec.guardMessage.isEmpty() ? kApasatiCommit : m_spec.guardMessage);
            return false;
        }
        return true;
    case CloseGuard::Shared:
        try {
            core::procedures().VerificareDs(*m_ds);
        } catch (const db::Abort&) {
            return false;
        }
        return true;
    case CloseGuard::Modified:
        if (m_ds->isEditing() && m_ds->isModified()) {
            ui::dialogs().information(m_spec.guardMessage.isEmpty() ? kTastatiCommitModificat : m_spec.guardMessage);
            return false;
        }
        return true;
    }
    return true;
}

void NomenclatureForm::formClose()
{
    // A closed dataset makes the next show open it anew instead of refreshing it.
    if (m_spec.guard == CloseGuard::CloseDataset)
        m_ds->close();
}

void NomenclatureForm::keyPressEvent(QKeyEvent* e)
{
    // "Ok" is the default button: Enter that no control took presses it.
    if (m_ok && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        pressOk();
        return;
    }
    ui::Form::keyPressEvent(e);
}

void NomenclatureForm::pressOk()
{
    if (isModal())
        setModalResult(ui::ModalResult::Ok);
    else
        close();
}

// ---------------------------------------------------------------- chooser

void NomenclatureForm::setChooserContext(const QVariantMap& context)
{
    // Each key is tried as a query parameter first, ignoring case, and then as a public field; one
    // that is neither throws. Entries handled before the throw stay applied.
    for (auto it = context.constBegin(); it != context.constEnd(); ++it) {
        if (m_queryParams.contains(it.key(), Qt::CaseInsensitive))
            m_ds->setParam(it.key(), it.value());
        else if (!setPublicField(it.key(), it.value()))
            throw std::invalid_argument(
                QStringLiteral("%1 nu are parametrul sau campul %2").arg(m_spec.className, it.key()).toStdString());
    }
}

bool NomenclatureForm::setPublicField(const QString&, const QVariant&)
{
    // The plain form has no public fields, so for it any context key that is not a query parameter
    // ends in the exception above.
    return false;
}

void NomenclatureForm::prepareLookup(const Lookup&) {}

// Returns an empty map when the dataset is closed or has no current row. Keys are the field names
// exactly as the dataset spells them.
QVariantMap NomenclatureForm::chosenRow() const
{
    QVariantMap row;
    if (!m_ds->isOpen() || m_ds->currentRow() < 0)
        return row;
    for (int i = 0; i < m_ds->fieldCount(); ++i) {
        const db::Field& f = m_ds->fieldAt(i);
        row.insert(f.name(), f.value());
    }
    return row;
}

// ---------------------------------------------------------------- lookups

void NomenclatureForm::runLookup(const QString& column)
{
    const Lookup* l = nullptr;
    // The loop does not stop at a match, so if two lookups list the same column, the later one is
    // used.
    for (const Lookup& candidate : m_spec.lookups)
        if (candidate.columns.contains(column, Qt::CaseInsensitive))
            l = &candidate;
    if (!l)
        throw db::UserError(QStringLiteral("Coloana %1 nu are lista de alegere.").arg(column));
    // Comes before choose so that an override can still alter the chooser's statement or
    // parameters for the current row.
    prepareLookup(*l);
    const std::optional<QVariantMap> row = choose(l->chooser, l->context);
    if (!row)
        return;
    if (l->allowed && !l->allowed())
        return;
    // Edit mode starts only once a row was chosen and the rule agreed, so a cancelled or refused
    // lookup leaves the dataset untouched.
    m_ds->edit();
    for (const auto& [from, to] : l->copy)
        m_ds->setValue(to, row->value(from));
    if (l->afterCopy)
        l->afterCopy(*row);
}

// ---------------------------------------------------------------- export

void NomenclatureForm::exportGrid()
{
    const QString file = gridtools::exportaGrid(m_grid);
    // An empty name leaves the label as it is, so the last exported file can still be opened.
    if (!file.isEmpty() && m_exportLabel)
        m_exportLabel->setText(file);
}

QString NomenclatureForm::lastExportedFile() const
{
    // The label is the only store of this name; a screen without export buttons has no label and
    // returns an empty string.
    return m_exportLabel ? m_exportLabel->text() : QString();
}

void NomenclatureForm::openExportedFile()
{
    const QString file = lastExportedFile();
    if (file.isEmpty())
        return;
    const int result = ui::shell().execute(QStringLiteral("Open"), file);
    const QString text = shellErrorText(result);
    // An empty text stands for a successful open, so only a failure shows a dialog.
    if (!text.isEmpty())
        ui::dialogs().error(text);
}

// ---------------------------------------------------------------- registry

QString helpPageAddress(const QString& page)
{
    return QStringLiteral("https://help.yrk.example/") + page;
}

void registerNomenclature(const NomenclatureSpec& spec)
{
    // The lambda holds its own copy of the description, so callers may pass a temporary. The form
    // itself is built when the registry calls the lambda, not at registration.
    ui::FormRegistry::instance().registerForm(spec.className, [spec] { return new NomenclatureForm(spec); });
}

NomenclatureForm* nomenclatureForm(const QString& className)
{
    return ui::FormRegistry::instance().get<NomenclatureForm>(className);
}

// Lets the user choose from a registered screen listing the rows of another statement. The
// statement must return the fields the caller reads from the result, since the row is taken from
// this query.
std::optional<QVariantMap> chooseListedBy(const QString& className, const QString& sql)
{
    NomenclatureForm* list = nomenclatureForm(className);
    if (!list)
        throw db::UserError(QStringLiteral("Fereastra %1 nu este disponibila").arg(className));
    db::Dataset* ds = list->dataset();
    // Puts the screen's own statement back on every exit, also when open or choose throws. The
    // dataset is left closed, so the borrowed rows do not linger and the next show opens it with
    // its own query.
    struct Restore {
        db::Dataset* ds;
        QString sql;
        ~Restore()
        {
            ds->close();
            ds->setSql(sql);
        }
    } restore{ds, ds->sql()};
    ds->close();
    ds->setSql(sql);
    ds->open();
    return choose(className);
}

} // namespace yrk::nomenclatures
