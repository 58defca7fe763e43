/*
 * Shows the result of a caller's SELECT in a read-only grid and lets the user narrow it in two
 * ways. A search wraps the statement in a new query with a LIKE condition and runs it on the
 * server; the filter works in the grid on rows already loaded. On show the statement runs once,
 * with all rows or with none, which still gives the grid its columns. Both that first listing and
 * the searches go through runList, which restores the previous list when a statement fails.
 */
#include "nomenclatures/frmsalsearchall.h"

#include "core/dmyrk.h"
#include "core/traducere.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace yrk::nomenclatures {

namespace {

// Enter in the search box starts the search.
class EnterFilter : public QObject {
public:
    // The parent owns the filter object, so it needs no delete of its own.
    EnterFilter(QObject* parent, std::function<void()> onEnter) : QObject(parent), m_onEnter(std::move(onEnter)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Key_Return is the main key and Key_Enter the one on the numeric pad. Returning true
            // ends the key press here, so neither the edit box nor its window acts on it as well.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                m_onEnter();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onEnter;
};

// Rethrows the stored exception to sort it by type, so that callers can use one catch-all. The
// handlers are tried in order, hence std::exception comes after the program's own types. The
// pointer must not be null, so call it from within a catch block.
QString messageOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const db::DbError& e) {
        return db::userMessage(e);
    } catch (const db::UserError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    return QStringLiteral("Eroare necunoscuta.");
}

} // namespace

TfrmSalSearchAll::TfrmSalSearchAll(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmSalSearchAll"));
    setWindowTitle(QStringLiteral("frmSalSearchAll"));
    // Compact, so that a list of a few rows fits the smallest window.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(4);
    auto* top = new QHBoxLayout;

    auto* searchGroup = new QGroupBox(QStringLiteral("Cauta"), this);
    auto* searchRow = new QHBoxLayout(searchGroup);
    searchRow->setContentsMargins(4, 2, 4, 2);
    m_cbKey = new QComboBox(searchGroup);
    m_cbKey->setObjectName(QStringLiteral("cbKey"));
    m_edCauta = new QLineEdit(searchGroup);
    m_edCauta->setObjectName(QStringLiteral("edCauta"));
    m_edCauta->installEventFilter(new EnterFilter(this, [this] { search(); }));
    m_searchImage = new QToolButton(searchGroup);
    m_searchImage->setObjectName(QStringLiteral("Image1"));
    m_searchImage->setToolTip(QStringLiteral("Cauta"));
    m_searchImage->setText(QStringLiteral("?"));
    connect(m_searchImage, &QToolButton::clicked, this, &TfrmSalSearchAll::search);
    searchRow->addWidget(m_cbKey);
    searchRow->addWidget(m_edCauta, 1);
    searchRow->addWidget(m_searchImage);

    auto* optionsGroup = new QGroupBox(QStringLiteral("Optiuni cautare"), this);
    auto* optionsRow = new QHBoxLayout(optionsGroup);
    optionsRow->setContentsMargins(4, 2, 4, 2);
    m_caseSensitive = new QCheckBox(QStringLiteral("CaseSensitive"), optionsGroup);
    m_caseSensitive->setObjectName(QStringLiteral("cbCaseSensitive"));
    m_cbCautaOpt = new QComboBox(optionsGroup);
    m_cbCautaOpt->setObjectName(QStringLiteral("cbCautaOpt"));
    // The order matters: search reads the choice by index, 0 for the start, 1 for the middle and 2
    // for the end.
    m_cbCautaOpt->addItems({QStringLiteral("inceput"), QStringLiteral("mijloc"), QStringLiteral("sfarsit")});
    m_cbCautaOpt->setCurrentIndex(0);
    optionsRow->addWidget(m_caseSensitive);
    optionsRow->addWidget(m_cbCautaOpt);

    auto* filterGroup = new QGroupBox(QStringLiteral("Filtru"), this);
    auto* filterRow = new QHBoxLayout(filterGroup);
    filterRow->setContentsMargins(4, 2, 4, 2);
    m_cbKeyF = new QComboBox(filterGroup);
    m_cbKeyF->setObjectName(QStringLiteral("cbKeyF"));
    m_edFiltru = new QLineEdit(filterGroup);
    m_edFiltru->setObjectName(QStringLiteral("edFiltru"));
    // The filter runs at each change of the text, with no key to confirm it, as it needs no query.
    connect(m_edFiltru, &QLineEdit::textChanged, this, &TfrmSalSearchAll::applyFilter);
    filterRow->addWidget(m_cbKeyF);
    filterRow->addWidget(m_edFiltru, 1);

    top->addWidget(searchGroup, 2);
    top->addWidget(optionsGroup, 1);
    outer->addLayout(top);
    outer->addWidget(filterGroup);

    // The window can be built before the data module exists; runList sets the connection again
    // before each query.
    m_ds = new db::Dataset(core::dmYRK ? core::dmYRK->pgConn : nullptr, this);
    m_ds->setObjectName(QStringLiteral("dsSearch"));
    m_ds->setReadOnly(true);

    m_grid = new grid::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->setDataset(m_ds);
    grid::GridDescription d;
    d.options.editable = false;
    d.options.appendAllowed = false;
    d.options.deleteAllowed = false;
    d.options.incrementalSearch = true;
    d.options.customization = true;
    d.options.groupFooters = grid::GroupFooterMode::Always;
    d.options.bestFitRows = 20;
    m_grid->setup(d);
    outer->addWidget(m_grid, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("O&k"), this);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    // A modal caller waits for a result, so Ok must set one; a window shown without waiting is
    // just closed.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (isModal())
            setModalResult(ui::ModalResult::Ok);
        else
            close();
    });
    buttons->addWidget(m_ok);
    outer->addLayout(buttons);
}

bool TfrmSalSearchAll::runList(const QString& sql, const db::Params& params)
{
    // Statement and parameters are both copied before anything changes, as one without the other
    // could not bring the old list back.
    const QString previousSql = m_ds->sql();
    const db::Params previousParams = m_ds->params();
    try {
        m_ds->setConnection(core::dmYRK->pgConn);
        m_ds->close();
        m_ds->setSql(sql);
        m_ds->params() = params;
        m_ds->open();
        return true;
    } catch (...) {
        // The reason is shown before the old list is restored, so a second failure cannot hide it.
        ui::dialogs().information(messageOf(std::current_exception()));
    }
    // The list goes back to what it showed.
    try {
        m_ds->setSql(previousSql);
        m_ds->params() = previousParams;
        // An empty previous statement means nothing had been listed yet, and the dataset stays
        // closed. An error while restoring is dropped, because the user has already read the first
        // one; the result is false either way.
        if (!previousSql.isEmpty())
            m_ds->open();
    } catch (...) {
    }
    return false;
}

void TfrmSalSearchAll::openList()
{
    ui::WaitCursor wait;
    m_grid->setColumns({}); // one column per field of the result
    // Shown before any screen gave it a list: nothing to show.
    if (Sql.trimmed().isEmpty()) {
        m_ds->close();
        return;
    }
    // As a subquery the statement can take a new condition whatever clauses it has of its own, but
    // it must not end in a semicolon. With ShowOpen false the condition is "where false": no rows,
    // yet all columns.
    const QString sql = QStringLiteral("select * from (") + Sql + QStringLiteral(") as original  where ")
                        + (ShowOpen ? QStringLiteral(" true") : QStringLiteral(" false"));
    if (runList(sql, SqlParams))
        fitWindow();
}

void TfrmSalSearchAll::fitWindow()
{
    int columns = 0;
    for (int c = 0; c < m_grid->columnCount(); ++c)
        columns += m_grid->columnWidth(c);
    columns = std::max(columns, 200);
    // Allows 20 pixels a row plus 150 for the rest, within 450 to 750 wide and 250 to 550 high.
    // Columns of 500 in total with 10 rows give 530 by 350; 40 rows would need 950 and stop at
    // 550.
    int w = std::min(columns + 30, 750);
    int h = std::min(m_ds->recordCount() * 20 + 150, 550);
    h = std::max(h, 250);
    w = std::max(w, 450);
    resize(w, h);
}

void TfrmSalSearchAll::formShow()
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    openList();
    // "cod, nume" gives the two keys cod and nume: empty parts are skipped, and spaces around a
    // name are trimmed because it is later quoted exactly as it stands.
    const QStringList keys = sKeys.split(u',', Qt::SkipEmptyParts);
    m_cbKey->clear();
    m_cbKeyF->clear();
    for (const QString& k : keys) {
        m_cbKey->addItem(k.trimmed());
        m_cbKeyF->addItem(k.trimmed());
    }
    // Without keys nothing is selected, and search then stops at its first check.
    m_cbKey->setCurrentIndex(keys.isEmpty() ? -1 : 0);
    m_cbKeyF->setCurrentIndex(keys.isEmpty() ? -1 : 0);
    m_edCauta->clear();
}

void TfrmSalSearchAll::formActivate()
{
    core::traducereLaActivare(this);
    // With the rows already loaded the filter is the next step; an empty list has to be searched
    // first.
    if (ShowOpen)
        m_edFiltru->setFocus();
    else
        m_edCauta->setFocus();
}

void TfrmSalSearchAll::search()
{
    const QString key = m_cbKey->currentText();
    if (key.isEmpty())
        return;
    ui::WaitCursor wait;
    const QString text = m_edCauta->text();
    QString pattern;
    // For the text "pop" the patterns are "pop%", "%pop%" and "%pop". An empty text matches each
    // row whose key is not null.
    switch (m_cbCautaOpt->currentIndex()) {
    case 1:
        pattern = u'%' + text + u'%';
        break;
    case 2:
        pattern = u'%' + text;
        break;
    default:
        pattern = text + u'%';
        break;
    }
    // The key is a column name, quoted as one; the text is a value and goes
    // as a parameter, so a quote in it is only a character. "%" and "_"
    // still match any text and any one character.
    const QString column = core::dmYRK->pgConn->quoteIdentifier(key);
    // The condition is put on the wrapped statement, so the key must be among its result columns.
    // ILIKE is PostgreSQL's LIKE without regard to case.
    const QString sql = QStringLiteral("select * from (") + Sql + QStringLiteral(") as original  where ") + column
                        + (m_caseSensitive->isChecked() ? QStringLiteral(" like ") : QStringLiteral(" ilike "))
                        + QStringLiteral(":pcauta  order by ") + column;
    // Works on a copy, so the caller's values stay as given for the next search. The name pcauta
    // is taken here, and the caller's statement must not use it for a parameter of its own.
    db::Params params = SqlParams;
    params.set(QStringLiteral("pcauta"), pattern, db::ParamType::Text);
    // Keeps the grid from repainting while the list is closed and reopened. runList reports a
    // failed statement by its result instead of throwing, so the painting is switched on again.
    m_grid->setUpdatesEnabled(false);
    const bool ok = runList(sql, params);
    m_grid->setUpdatesEnabled(true);
    if (ok)
        m_grid->setFocus();
}

void TfrmSalSearchAll::applyFilter()
{
    const QString key = m_cbKeyF->currentText();
    const QString pattern = m_edFiltru->text().trimmed() + u'%';
    try {
        m_grid->beginFilterUpdate();
        // Ends the filter update on each way out, including the throw below. Its destructor runs
        // before the catch block, so the grid is already up to date when the message appears.
        struct End {
            grid::DataGrid* g;
            ~End() { g->endFilterUpdate(); }
        } end{m_grid};
        // The old condition goes first, so a key that is not a column of the list leaves all
        // loaded rows visible. An emptied filter box gives the pattern "%".
        m_grid->clearFilter();
        if (m_grid->columnOfField(key) < 0)
            throw db::UserError(QStringLiteral("Coloana %1 nu exista in lista.").arg(key));
        m_grid->addFilterCondition(key, grid::FilterOperator::Like, pattern, pattern);
        m_grid->setFilterActive(true);
    } catch (...) {
        ui::dialogs().information(messageOf(std::current_exception()));
    }
}

} // namespace yrk::nomenclatures
