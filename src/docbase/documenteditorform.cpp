#include "documenteditorform.h"

#include "articlepick.h"
#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/frmprocedures.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/traducere.h"
#include "documentevents.h"
#include "linelinks.h"
#include "nomenclatures/nomenclatureform.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/datebox.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/screenfit.h"
#include "platform/ui/services.h"
#include "resttopay.h"
#include "searchlistform.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

namespace yrk::docbase {

using db::Dataset;
using db::ParamType;

std::vector<db::MasterLink> keyLink(const char* dateParam, const char* typeParam, const char* numberParam,
                                    bool detailFields)
{
    auto f = [&](const char* s) { return detailFields ? QString::fromLatin1(s) : QString(); };
    return {{QString::fromLatin1(dateParam), QStringLiteral("data_doc"), f("data_doc")},
            {QString::fromLatin1(typeParam), QStringLiteral("tip_doc"), f("tip_doc")},
            {QString::fromLatin1(numberParam), QStringLiteral("nr_doc"), f("nr_doc")}};
}

std::vector<ActionEntry> entries(std::initializer_list<const char*> captions)
{
    std::vector<ActionEntry> v;
    for (const char* c : captions)
        v.push_back({QString::fromLatin1(c)});
    return v;
}

std::vector<ActionEntry> entries(std::initializer_list<std::pair<const char*, const char*>> captionsAndIds)
{
    std::vector<ActionEntry> v;
    for (const auto& [caption, id] : captionsAndIds)
        v.push_back({QString::fromLatin1(caption), id ? QString::fromLatin1(id) : QString()});
    return v;
}

void openOrRefresh(Dataset* ds)
{
    if (ds->isOpen())
        ds->refresh();
    else
        ds->open();
}

namespace {

// Whether the dataset reads rows of the document numbered `nr`: one of its
// parameters holds the number.
bool readsDocument(Dataset& ds, const QString& nr)
{
    for (const db::Param& p : ds.params().items())
        if (p.value.typeId() == QMetaType::QString && p.value.toString() == nr)
            return true;
    return false;
}

bool insideOf(QWidget* w, QWidget* container)
{
    return w && container && (w == container || container->isAncestorOf(w));
}

// A box (or the drop-down or date box around it) holding a text its field
// refused, kept there for correction.
bool keepsRefusedText(QWidget* w)
{
    if (!w)
        return false;
    QWidget* box = w;
    if (QWidget* p = w->parentWidget(); p && (qobject_cast<QComboBox*>(p) || qobject_cast<QDateEdit*>(p)))
        box = p;
    if (auto* d = qobject_cast<ui::DateBox*>(box))
        return d->isTyping();
    const auto binders = box->window()->findChildren<ui::FieldBinder*>();
    return std::any_of(binders.begin(), binders.end(), [box](const ui::FieldBinder* b) { return b->isUnwritten(box); });
}

// The base a header names (date, type and number typed or chosen) is a
// document of this database; a customer's order names the buyer's supplier
// order, which is in the buyer's own books. What names no document is
// refused before the header is written.
void checkBaseExists(Dataset& d)
{
    using db::Field;
    const Field* nr = d.findField(QStringLiteral("nr_doc_baza"));
    const Field* data = d.findField(QStringLiteral("data_doc_baza"));
    const Field* tip = d.findField(QStringLiteral("tip_doc_baza"));
    if (!nr || !data || !tip || nr->isNull() || nr->asString().trimmed().isEmpty())
        return;
    if (d.value(QStringLiteral("tip_doc")).toString() == QLatin1String("Cmd_C")
        && tip->asString() == QLatin1String("Cmd_F"))
        return;
    const db::Result r = d.connection()->exec(
        QStringLiteral("select 1 from doc where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc"),
        {{QStringLiteral("data_doc"), data->value()},
         {QStringLiteral("tip_doc"), tip->value()},
         {QStringLiteral("nr_doc"), nr->value()}});
    if (r.rowCount() == 0)
        throw db::UserError(
            QStringLiteral("Documentul de baza %1 %2 din %3 nu exista: nu s-a scris nimic. Alegeti documentul de "
                           "baza sau stergeti-l.")
                .arg(tip->asString(), nr->asString(),
                     data->isNull() ? QStringLiteral("(fara data)")
                                    : data->asDate().toString(QStringLiteral("dd.MM.yyyy")))
                .simplified());
}

} // namespace

// ================================================================ creation

DocumentEditorForm::DocumentEditorForm(EditorSpec spec, QWidget* parent) : ui::Form(parent), m_spec(std::move(spec))
{
    setObjectName(m_spec.className.mid(1)); // the global's name: frm...
    setWindowTitle(m_spec.caption);

    db::Connection* conn = core::dmYRK ? core::dmYRK->pgConn : nullptr;
    m_headerSql = m_spec.headerSql;
    dsDoc = new Dataset(conn, this);
    dsDoc->setObjectName(QStringLiteral("dsDoc"));
    dsDoc->setSql(m_headerSql);
    dsDoc->setUpdateTable(QStringLiteral("doc"),
                          {QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc")});
    dsDoc->setRefreshAfterPost(true);

    dsDocPoz = new Dataset(conn, this);
    dsDocPoz->setObjectName(QStringLiteral("dsDocPoz"));
    dsDocPoz->setSql(m_spec.positionsSql);
    dsDocPoz->setUpdateTable(m_spec.positionsTable, {QStringLiteral("data_doc"), QStringLiteral("tip_doc"),
                                                     QStringLiteral("nr_doc"), QStringLiteral("scv")});
    dsDocPoz->setRefreshAfterPost(true);
    // A step of another window (a payment of the document) about to write
    // the document shown here: what shows it goes in that write's trip.
    connect(&DocumentEvents::instance(), &DocumentEvents::aboutToBeSaved, this,
            [this](const QString& editorClass, const QDate& dataDoc, const QString& tipDoc, const QString& nrDoc,
                   std::vector<std::pair<QString, db::Params>>* reads) {
                if (!reads || editorClass == m_spec.className || !isVisible() || !dsDoc->isOpen() || dsDoc->isEditing()
                    || dsDoc->currentRow() < 0 || dsDoc->value(QStringLiteral("nr_doc")).toString() != nrDoc
                    || dsDoc->value(QStringLiteral("tip_doc")).toString() != tipDoc
                    || dsDoc->value(QStringLiteral("data_doc")).toDate() != dataDoc)
                    return;
                const auto mine = documentReads(nrDoc);
                reads->insert(reads->end(), mine.begin(), mine.end());
            });
    // A header that lists documents: before its followers read the row it
    // moved to (or stands on once the list is read), what they will read is
    // read ahead in one trip.
    connect(dsDoc, &Dataset::currentChanged, this, [this](int) { readAheadRow(); });
    connect(dsDoc, &Dataset::reset, this, [this] { readAheadRow(); });
    dsDocPoz->setMaster(dsDoc, keyLink("data_doc", "tip_doc", "nr_doc", true));
    // The positions start on no document.
    dsDocPoz->setParam(QStringLiteral("data_doc"), QVariant(), ParamType::Date);
    dsDocPoz->setParam(QStringLiteral("tip_doc"), QVariant(), ParamType::Text);
    dsDocPoz->setParam(QStringLiteral("nr_doc"), QVariant(), ParamType::Text);

    // A refused write names the document the clerk was writing.
    const auto subject = [this] {
        if (!dsDoc->isOpen() || dsDoc->currentRow() < 0)
            return QStringLiteral("document");
        const QString tip = dsDoc->value(QStringLiteral("tip_doc")).toString();
        const QString nr = dsDoc->value(QStringLiteral("nr_doc")).toString();
        return nr.isEmpty() ? QStringLiteral("document") : QStringLiteral("documentul %1 %2").arg(tip, nr).simplified();
    };
    dsDoc->setSubject(subject);
    dsDocPoz->setSubject(subject);
    // A line and the totals it moves stand or fall together: the document's
    // sums are read again inside the line's own transaction, so a line whose
    // amount the totals cannot hold is not written at all.
    dsDocPoz->checkWritten = [this](Dataset&) {
        checkTotalsHold();
        readDocumentAfterCommit();
    };
    // A document names as its base a document that exists, or none.
    dsDoc->checkWritten = [this](Dataset& d) {
        checkBaseExists(d);
        readDocumentAfterCommit();
    };

    // A saved header is told to the lists, which show it at once; so is a
    // line saved or deleted, which changes the document's totals and rest.
    // "+" in the header: the keyboard goes to the new header's first box
    connect(dsDoc, &Dataset::stateChanged, this, [this](int state) {
        if (state == Dataset::Insert)
            focusNewHeader();
    });
    connect(dsDoc, &Dataset::posted, this, [this] {
        keepSavedHeaderOnRefresh();
        tellSaved();
    });
    connect(dsDocPoz, &Dataset::posted, this, [this] {
        rereadHeaderAfterLine();
        tellSaved();
        nameMissingAccounts();
    });
    connect(dsDocPoz, &Dataset::rowRemoved, this, [this](int) {
        if (dsDocPoz->state() == Dataset::Browse) // a delete, not a new line given up
            tellSaved();
    });
    connect(dsDocPoz, &Dataset::opened, this, [this] { watchPositionArticle(); });
    // Another editor of the same kind of document saved one: the documents
    // shown here are read again (not while one is being typed); a header
    // that lists many reads the saved one's row alone.
    connect(&DocumentEvents::instance(), &DocumentEvents::saved, this,
            [this](const QString& editorClass, const QDate& dataDoc, const QString& tipDoc, const QString& nrDoc) {
                if (editorClass == m_spec.className || tipDoc != m_spec.tipDoc || !isVisible() || !dsDoc->isOpen()
                    || dsDoc->isEditing() || dsDocPoz->isEditing())
                    return;
                core::runReported([&] {
                    if (dsDoc->currentRow() >= 0
                        && !readsDocument(*dsDoc, dsDoc->value(QStringLiteral("nr_doc")).toString())
                        && dsDoc->refreshRow(
                               {QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc")},
                               {dataDoc, tipDoc, nrDoc})
                               != Dataset::RowChange::None)
                        return;
                    dsDoc->refresh();
                });
            });
    // A header begun or left: nothing of it was typed yet.
    connect(dsDoc, &Dataset::stateChanged, this, [this](int state) {
        if (state != Dataset::Edit)
            m_dueTyped = DueTyped::None;
    });

    addLocalAction(QStringLiteral("Menu"), [this] { Menu(); });
    addLocalAction(QStringLiteral("Cautare"), [this] { Cautare(); });
    addLocalAction(QStringLiteral("help"), [this] { Help(); });
    addLocalAction(QStringLiteral("helpImport"), [this] { HelpImport(); });
    addLocalAction(QStringLiteral("Salvare/Restaurare Mod Prezentare Grid"), [this] { GridStyle(); });
}

DocumentEditorForm::~DocumentEditorForm()
{
    // The child widgets give up the focus while they are destroyed, after
    // this class is gone.
    disconnect(m_focusConnection);
}

QString DocumentEditorForm::formName() const
{
    return objectName();
}

void DocumentEditorForm::addLocalAction(const QString& id, std::function<void()> run, std::function<bool()> available)
{
    m_local[id] = {std::move(run), std::move(available)};
}

bool DocumentEditorForm::hasAction(const QString& id) const
{
    if (const auto it = m_local.find(id); it != m_local.end())
        return !it->second.available || it->second.available();
    return ActionRegistry::instance().contains(id);
}

bool DocumentEditorForm::entryEnabled(const ActionEntry& e) const
{
    if (e.children.empty())
        return hasAction(e.actionId());
    for (const ActionEntry& c : e.children)
        if (entryEnabled(c))
            return true;
    return false;
}

void DocumentEditorForm::updateActionStates()
{
    for (auto& [button, entry] : m_buttonEntries)
        button->setEnabled(entryEnabled(entry));
    for (auto& [action, entry] : m_menuEntries)
        action->setEnabled(entryEnabled(entry));
    const ui::FormRegistry& registry = ui::FormRegistry::instance();
    for (const auto& [field, chooser] : m_lookupChoosers)
        if (QToolButton* b = lookupButton(field))
            b->setEnabled(registry.isRegistered(chooser));
}

void DocumentEditorForm::runEntry(const QString& id)
{
    core::runReported([&] {
        // A button takes no focus: a cell still open would otherwise keep
        // its text out of the record the action reads, and write it into
        // whatever record the cell shows afterwards.
        commitTyping();
        if (const auto it = m_local.find(id); it != m_local.end()) {
            it->second.run();
            return;
        }
        DocumentContext ctx = context();
        runAction(id, ctx);
    });
}

DocumentContext DocumentEditorForm::context()
{
    DocumentContext ctx;
    ctx.formName = formName();
    ctx.window = this;
    ctx.header = dsDoc;
    ctx.positions = dsDocPoz;
    ctx.recalc = [this] { recalcTotals(); };
    ctx.refresh = [this] { refreshDocument(); };
    ctx.reread = [this] { rereadDocument(); };
    ctx.focusPositions = [this] {
        if (!gridPoz)
            return;
        m_settingFocus = true;
        gridPoz->view()->setFocus();
        m_settingFocus = false;
    };
    ctx.pendingEditsText = m_spec.actionGuardText;
    return ctx;
}

QPushButton* DocumentEditorForm::makeButton(const ActionEntry& e, QWidget* parent)
{
    auto* b = new QPushButton(e.caption, parent);
    b->setObjectName(QStringLiteral("btn") + e.actionId().remove(u' '));
    // The action buttons take no focus, so pressing one does not count as
    // leaving the panel being edited: the action's own guard speaks.
    b->setFocusPolicy(Qt::NoFocus);
    if (e.children.empty()) {
        const QString id = e.actionId();
        connect(b, &QPushButton::clicked, this, [this, id] { runEntry(id); });
    } else {
        auto* menu = new QMenu(e.caption, b);
        addEntries(menu, e.children);
        const QString check = e.popupCheck;
        connect(b, &QPushButton::clicked, this, [this, menu, b, check] {
            core::runReported([&] {
                guardEdits();
                if (!check.isEmpty() && hasAction(check)) {
                    DocumentContext ctx = context();
                    runAction(check, ctx);
                }
                menu->popup(b->mapToGlobal(b->rect().bottomLeft()));
            });
        });
    }
    m_buttons[e.caption] = b;
    m_buttonEntries.emplace_back(b, e);
    b->setEnabled(entryEnabled(e));
    return b;
}

void DocumentEditorForm::addEntries(QMenu* menu, const std::vector<ActionEntry>& entries)
{
    for (const ActionEntry& e : entries) {
        QAction* a = nullptr;
        if (e.children.empty()) {
            a = menu->addAction(e.caption);
            const QString id = e.actionId();
            connect(a, &QAction::triggered, this, [this, id] { runEntry(id); });
        } else {
            QMenu* sub = menu->addMenu(e.caption);
            addEntries(sub, e.children);
            a = sub->menuAction();
        }
        m_menuActions[e.caption] = a;
        m_menuEntries.emplace_back(a, e);
        a->setEnabled(entryEnabled(e));
    }
}

void DocumentEditorForm::buildUi()
{
    auto* top = new QHBoxLayout;
    for (const ActionEntry& e : m_spec.buttons) {
        QPushButton* b = makeButton(e, this);
        // A long row of actions gives up the style's spare width before the
        // window grows past the screen: each button keeps its caption whole.
        QString text = b->text();
        text.remove(u'&');
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(text) + 3 * b->fontMetrics().averageCharWidth());
        top->addWidget(b);
    }
    top->addStretch(1);
    for (const char* h : {"help", "helpImport"}) {
        if ((qstrcmp(h, "help") == 0 ? m_spec.helpPage : m_spec.helpImportPage).isEmpty())
            continue;
        QPushButton* b = makeButton({QString::fromLatin1(h)}, this);
        b->setFlat(true);
        top->addWidget(b);
    }

    pnlAntet = new QWidget(this);
    pnlAntet->setObjectName(QStringLiteral("pnlAntet"));
    navAntet = new ui::RecordNavigator(dsDoc, pnlAntet);
    navAntet->setObjectName(QStringLiteral("navAntet"));
    buildHeader();
    // Every new line takes the next free line number when the editor gives
    // it none: a line without one cannot be saved.
    dsDocPoz->onNewRecord = [this, own = dsDocPoz->onNewRecord](Dataset& p) {
        if (own)
            own(p);
        if (const db::Field* scv = p.findField(QStringLiteral("scv")); scv && scv->index() >= 0 && scv->isNull())
            p.setValue(QStringLiteral("scv"), nextScv());
    };
    // A due date typed and written is the clerk's.
    if (ui::DbEdit* e = edit(QStringLiteral("data_scadenta"))) {
        e->onValueTyped = [this, own = e->onValueTyped] {
            m_dueTyped = DueTyped::Date;
            if (own)
                own();
        };
    }

    auto* l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addWidget(pnlAntet);
    l->addWidget(buildPositions(), 1);

    popupMenu = new QMenu(QStringLiteral("Menu"), this);
    popupMenu->setObjectName(QStringLiteral("popupMenu"));
    addEntries(popupMenu, m_spec.menu);
    updateActionStates();
    ui::fitToScreen(this, {1280, 860});
}

QWidget* DocumentEditorForm::buildPositions()
{
    auto* panel = new QWidget(this);
    auto* l = new QVBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    buildPositionsBar(bar);
    if (!m_spec.templateKind.isEmpty()) {
        auto* print = new QGroupBox(m_spec.templateGroupCaption, panel);
        auto* pl = new QHBoxLayout(print);
        cmbTipizat = new QComboBox(print);
        cmbTipizat->setObjectName(QStringLiteral("cmbTipizat"));
        pl->addWidget(cmbTipizat);
        for (const ActionEntry& e : m_spec.templateButtons)
            pl->addWidget(makeButton(e, print));
        bar->addWidget(print);
    }
    for (const ActionEntry& e : m_spec.positionButtons)
        bar->addWidget(makeButton(e, panel));
    if (!m_spec.gridLayoutName.isEmpty()) {
        btnGridStyle = makeButton({QStringLiteral("Salvare/Restaurare Mod Prezentare Grid")}, panel);
        btnGridStyle->setObjectName(QStringLiteral("btnGridStyle"));
        bar->addWidget(btnGridStyle);
    }

    gridPoz = new grid::DataGrid(panel);
    gridPoz->setObjectName(QStringLiteral("gridPoz"));
    gridPoz->setDataset(dsDocPoz);
    std::vector<grid::ColumnSpec> cols = m_spec.positionColumns;
    for (auto& c : cols) {
        if (c.kind != grid::ColumnSpec::Ellipsis)
            continue;
        const QString field = c.field;
        if (!c.onEllipsis)
            c.onEllipsis = [this, field] {
                // a chooser sets the fields it brings itself
                const QScopedValueRollback picking(m_takingArticle, true);
                core::runReported([&] { lookupPosition(field); });
            };
        if (const auto it = m_spec.positionChoosers.find(field);
            it != m_spec.positionChoosers.end() && !c.ellipsisEnabled)
            c.ellipsisEnabled = [chooser = it->second] { return ui::FormRegistry::instance().isRegistered(chooser); };
    }
    grid::GridDescription d;
    d.columns = cols;
    d.options.navigator = true;
    d.options.appendAllowed = true;
    d.options.filterRow = false;
    gridPoz->setup(d);

    l->addLayout(bar);
    l->addWidget(gridPoz, 1);
    return panel;
}

QWidget* DocumentEditorForm::box(const QString& caption, const QString& field, const QString& chooser, bool readOnly,
                                 Dataset* ds, const QString& format)
{
    ds = ds ? ds : dsDoc;
    ui::DbEdit* e = nullptr;
    QWidget* w = nullptr;
    if (!chooser.isEmpty()) {
        auto* le = new ui::DbLookupEdit(ds, field, pnlAntet);
        e = le->edit();
        m_lookupButtons[field] = le->button();
        m_lookupChoosers[field] = chooser;
        connect(le->button(), &QToolButton::clicked, this,
                [this, field] { core::runReported([&] { lookupHeader(field); }); });
        le->button()->setEnabled(ui::FormRegistry::instance().isRegistered(chooser));
        w = le;
    } else {
        e = new ui::DbEdit(ds, field, pnlAntet);
        w = e;
    }
    e->setFieldReadOnly(readOnly);
    e->setDisplayFormat(format);
    if (ds == dsDoc && !m_edits.count(field))
        m_edits[field] = e;
    e->setAccessibleName(caption);
    return w;
}

void DocumentEditorForm::addBoxRows(QFormLayout* form, std::initializer_list<BoxRow> rows)
{
    for (const BoxRow& r : rows) {
        const QString caption = QString::fromLatin1(r.caption);
        const QString field = QString::fromLatin1(r.field);
        form->addRow(caption, box(caption, field, r.lookup ? headerLookupChooser(field) : QString(), r.readOnly));
    }
}

QString DocumentEditorForm::headerLookupChooser(const QString& field) const
{
    if (const auto it = m_spec.headerChoosers.find(field); it != m_spec.headerChoosers.end())
        return it->second;
    return lookupChooser(headerLookupTable(), field);
}

const LookupTable& DocumentEditorForm::headerLookupTable() const
{
    static const LookupTable none;
    return none;
}

void DocumentEditorForm::lookupHeader(const QString& field)
{
    if (!dsDoc->isOpen())
        return;
    if (field == QLatin1String("moneda")) {
        pickCurrencyAndRate(*dsDoc, m_spec.currency);
        return;
    }
    runHeaderLookup(headerLookupTable(), field, *dsDoc);
}

QHBoxLayout* DocumentEditorForm::useListNavigation()
{
    using B = ui::RecordNavigator;
    navAntet->setVisibleButtons(
        {B::First, B::Prior, B::Next, B::Last, B::Insert, B::Delete, B::Edit, B::Post, B::Cancel, B::Refresh});
    const std::pair<B::Button, const char*> hints[] = {{B::First, "Prima inregistrare"},
                                                       {B::Prior, "Inregistrarea anterioara"},
                                                       {B::Next, "Inregistrarea urmatoare"},
                                                       {B::Last, "Ultima inregistrare"},
                                                       {B::Insert, "Adaugare"},
                                                       {B::Delete, "Stergere"},
                                                       {B::Edit, "Modificare"},
                                                       {B::Post, "Salvare"},
                                                       {B::Cancel, "Anulare"},
                                                       {B::Refresh, "Refresh"}};
    for (const auto& [b, hint] : hints)
        navAntet->setHint(b, QString::fromLatin1(hint));
    navAntet->confirmCancel = [] { return ui::dialogs().question(QStringLiteral("Renunti la ce ai introdus?")); };

    auto* bar = new QHBoxLayout;
    lblInregistrare = new QLabel(pnlAntet);
    lblInregistrare->setObjectName(QStringLiteral("lblInregistrare"));
    bar->addStretch(1);
    bar->addWidget(lblInregistrare);
    if (auto* g = qobject_cast<QGridLayout*>(pnlAntet->layout()))
        g->addLayout(bar, g->rowCount(), 0, 1, g->columnCount());
    else if (auto* v = qobject_cast<QBoxLayout*>(pnlAntet->layout()))
        v->addLayout(bar);
    connect(dsDoc, &Dataset::currentChanged, this, [this](int) { updateInregistrare(); });
    connect(dsDoc, &Dataset::reset, this, [this] { updateInregistrare(); });
    // A saved or given-up record: the counter names the row the list stands on.
    connect(dsDoc, &Dataset::stateChanged, this, [this](int) { updateInregistrare(); });
    return bar;
}

void DocumentEditorForm::updateInregistrare()
{
    if (!lblInregistrare)
        return;
    const int count = dsDoc->isOpen() ? dsDoc->recordCount() : 0;
    const int row = dsDoc->isOpen() ? dsDoc->currentRow() : -1;
    lblInregistrare->setText(QStringLiteral("Inreg.") + QString::number(row + 1) + m_spec.counterJoin
                             + QString::number(count));
}

QDateEdit* DocumentEditorForm::addDatePicker(QHBoxLayout* bar, const QString& caption, const char* name,
                                             std::function<void(const QDate&)> picked)
{
    ui::DateBox* p = ui::dateBox(pnlAntet, name);
    // the stretch and the counter stay last
    const int at = std::max(0, bar->count() - 2);
    bar->insertWidget(at, new QLabel(caption, pnlAntet));
    bar->insertWidget(at + 1, p);
    connect(p, &ui::DateBox::dateEdited, this, [picked](const QDate& d) { core::runReported([&] { picked(d); }); });
    return p;
}

QDateEdit* DocumentEditorForm::addFieldDatePicker(QHBoxLayout* bar, const QString& caption, const char* name,
                                                  const QString& field)
{
    QDateEdit* p = addDatePicker(bar, caption, name, [this, field](const QDate& d) { writeHeaderDate(field, d); });
    m_todayPickers.push_back(p);
    return p;
}

void DocumentEditorForm::writeHeaderDate(const QString& field, const QDate& d)
{
    if (!dsDoc->isOpen() || (dsDoc->currentRow() < 0 && !dsDoc->isEditing()))
        return;
    if (!dsDoc->isEditing())
        dsDoc->edit();
    dsDoc->setValue(field, d);
}

ui::DbEdit* DocumentEditorForm::edit(const QString& field) const
{
    const auto it = m_edits.find(field);
    return it == m_edits.end() ? nullptr : it->second;
}

QToolButton* DocumentEditorForm::lookupButton(const QString& field) const
{
    const auto it = m_lookupButtons.find(field);
    return it == m_lookupButtons.end() ? nullptr : it->second;
}

QPushButton* DocumentEditorForm::actionButton(const QString& caption) const
{
    const auto it = m_buttons.find(caption);
    return it == m_buttons.end() ? nullptr : it->second;
}

QAction* DocumentEditorForm::menuAction(const QString& caption) const
{
    const auto it = m_menuActions.find(caption);
    return it == m_menuActions.end() ? nullptr : it->second;
}

// ================================================================ opening

void DocumentEditorForm::setDocumentKey(const QDate& dataDoc, const QString& tipDoc, const QString& nrDoc)
{
    vDataDoc = dataDoc;
    vTipDoc = tipDoc;
    vNrDoc = nrDoc;
}

void DocumentEditorForm::commitTyping()
{
    if (auto* box = qobject_cast<ui::DbEdit*>(QApplication::focusWidget()); box && box->window() == this)
        box->commit();
    ui::Form::commitTyping();
}

bool DocumentEditorForm::mayLeaveDocument()
{
    // Typing still in a box or a cell counts as an unposted edit too; a
    // value the record refuses keeps the editor where it is.
    if (!core::runReported([this] { commitTyping(); }))
        return false;
    try {
        guardOwnButtons();
    } catch (const db::Abort&) {
        return false;
    }
    return true;
}

bool DocumentEditorForm::mayLeaveRecord(const db::Dataset& records)
{
    return &records == dsDoc ? mayLeaveDocument() : ui::Form::mayLeaveRecord(records);
}

void DocumentEditorForm::reopenDocument()
{
    const OpeningAction opening(*this, showingListParams());
    openDocument();
}

void DocumentEditorForm::openDocument()
{
    if (m_spec.listFromDate) {
        readListFrom(showingListFrom());
        return;
    }
    dsDocPoz->close();
    dsDoc->close();
    dsDoc->setParam(QStringLiteral("data_doc"), vDataDoc, ParamType::Date);
    dsDoc->setParam(QStringLiteral("tip_doc"), vTipDoc, ParamType::Text);
    dsDoc->setParam(QStringLiteral("nr_doc"), vNrDoc, ParamType::Text);
    dsDoc->open();
    dsDocPoz->open();
}

void DocumentEditorForm::bindHeaderToRecordKey()
{
    dsDoc->setParam(QStringLiteral("data_doc"), dsDoc->value(QStringLiteral("data_doc")), ParamType::Date);
    dsDoc->setParam(QStringLiteral("tip_doc"), dsDoc->value(QStringLiteral("tip_doc")), ParamType::Text);
    dsDoc->setParam(QStringLiteral("nr_doc"), dsDoc->value(QStringLiteral("nr_doc")), ParamType::Text);
}

void DocumentEditorForm::keepSavedHeaderOnRefresh()
{
    // The parameters of the header's statement that name a key field
    // (":nr_doc", or ":pnr_doc" as the older statements write it) take the
    // saved record's value: a new document read again is the one saved,
    // not the one shown before it, nor none.
    static const QStringList keys = {QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc")};
    if (!dsDoc->isOpen() || dsDoc->currentRow() < 0)
        return;
    for (const QString& name : db::translateParams(dsDoc->sql()).names) {
        const QString lower = name.toLower();
        const QString key = keys.contains(lower)                                    ? lower
                            : lower.startsWith(u'p') && keys.contains(lower.mid(1)) ? lower.mid(1)
                                                                                    : QString();
        if (!key.isEmpty())
            dsDoc->setParam(name, dsDoc->value(key),
                            key == QLatin1String("data_doc") ? ParamType::Date : ParamType::Text);
    }
}

void DocumentEditorForm::rememberRecordKey()
{
    vDataDoc = dsDoc->value(QStringLiteral("data_doc")).toDate();
    vTipDoc = dsDoc->value(QStringLiteral("tip_doc")).toString();
    vNrDoc = dsDoc->value(QStringLiteral("nr_doc")).toString();
}

void DocumentEditorForm::readListFrom(const QDate& from)
{
    const OpeningAction opening(*this, listParamsFrom(from));
    m_listFrom = from;
    const QList<Dataset*> followers = listFollowers();
    for (auto it = followers.crbegin(); it != followers.crend(); ++it)
        (*it)->close();
    dsDoc->close();
    dsDoc->setSql(m_headerSql);
    bindListParams(from);
    dsDoc->open();
    if (vDataDoc.isValid() && !vNrDoc.isEmpty())
        dsDoc->locate({QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc")},
                      {vDataDoc, vTipDoc, vNrDoc}, listLocateOptions());
    for (Dataset* d : followers)
        d->open();
    updateInregistrare();
}

QList<Dataset*> DocumentEditorForm::listFollowers() const
{
    return {dsDocPoz};
}

void DocumentEditorForm::bindListParams(const QDate& from)
{
    dsDoc->setParam(QStringLiteral("pDataS"), from, ParamType::Date);
}

Dataset* DocumentEditorForm::readOnlyDataset(const char* name, const QString& sql, bool followsDocument)
{
    Dataset* ds = db::newDataset(core::dmYRK ? core::dmYRK->pgConn : nullptr, this, name, sql, true);
    if (followsDocument) {
        followDocument(*ds, dsDoc);
        m_documentSums.push_back(ds);
    }
    return ds;
}

void DocumentEditorForm::checkTotalsHold()
{
    db::Connection* conn = dsDocPoz->connection();
    // The document's amount, its lines' quantities by their prices, in the
    // books' numeric(15,2); then the editor's own sums. They go with the
    // line's COMMIT, in its trip, and are dropped: the datasets show them
    // once the write stood (the editor's refresh after a saved line).
    const QString outOfRange = QStringLiteral(
        "Linia face totalul documentului mai mare decat pot tine registrele (cel mult 13 cifre inainte de virgula): "
        "nu s-a scris nimic. Verificati cantitatea si pretul.");
    const QStringList columns = conn->tableColumns(m_spec.positionsTable);
    if (columns.contains(QStringLiteral("cant")) && columns.contains(QStringLiteral("pret")))
        conn->checkAtCommit(QStringLiteral("select sum(coalesce(cant, 0) * coalesce(pret, 0))::numeric(15,2) from %1 "
                                           "where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc")
                                .arg(conn->quoteIdentifier(m_spec.positionsTable)),
                            {{QStringLiteral("data_doc"), dsDocPoz->value(QStringLiteral("data_doc"))},
                             {QStringLiteral("tip_doc"), dsDocPoz->value(QStringLiteral("tip_doc"))},
                             {QStringLiteral("nr_doc"), dsDocPoz->value(QStringLiteral("nr_doc"))}},
                            outOfRange);
    for (const QPointer<Dataset>& ds : m_documentSums)
        if (ds && ds->isOpen())
            ds->connection()->checkAtCommit(ds->sql(), ds->params(), outOfRange);
}

std::vector<std::pair<QString, db::Params>> DocumentEditorForm::documentReads(const QString& nr) const
{
    std::vector<std::pair<QString, db::Params>> reads;
    db::Connection* conn = dsDoc->connection();
    for (Dataset* ds : findChildren<Dataset*>())
        if (ds->isOpen() && ds->connection() == conn && readsDocument(*ds, nr))
            reads.push_back({ds->sql(), ds->params()});
    // a header that lists many documents: the document's row in it
    if (dsDoc->isOpen() && !dsDoc->isEditing() && dsDoc->currentRow() >= 0 && !readsDocument(*dsDoc, nr)
        && dsDoc->value(QStringLiteral("nr_doc")).toString() == nr) {
        const QStringList key = {QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc")};
        QVariantList values;
        for (const QString& k : key)
            values << dsDoc->value(k);
        reads.push_back(dsDoc->rowStatement(key, values));
    }
    if (dsDoc->findField(QStringLiteral("val_mon")))
        reads.push_back(InvoiceFigures::databaseRead(*dsDoc));
    if (auto header = headerValuesRead())
        reads.push_back(*header);
    return reads;
}

void DocumentEditorForm::readDocumentAfterCommit()
{
    db::Connection* conn = dsDoc->connection();
    if (!conn || !dsDoc->isOpen() || (!dsDoc->isEditing() && dsDoc->currentRow() < 0))
        return;
    const QString nr = dsDoc->value(QStringLiteral("nr_doc")).toString();
    if (nr.isEmpty())
        return;
    // What shows the document once the write stood (its lines, its sums and
    // rest, its header when the header is that one document; the figures of
    // its header; a list's row of it) goes in the write's own trip.
    std::vector<std::pair<QString, db::Params>> reads = documentReads(nr);
    emit DocumentEvents::instance().aboutToBeSaved(m_spec.className, dsDoc->value(QStringLiteral("data_doc")).toDate(),
                                                   dsDoc->value(QStringLiteral("tip_doc")).toString(), nr, &reads);
    conn->readAfterCommit(reads);
}

DocumentEditorForm::OpeningAction::OpeningAction(DocumentEditorForm& editor, const std::optional<db::Params>& list)
    : m_editor(editor)
{
    if (editor.m_opening || !editor.dsDoc->connection())
        return;
    m_outer = true;
    editor.m_opening = true;
    editor.m_rowsReadAhead.clear();
    m_action.emplace(editor.dsDoc->connection());
    editor.readAheadShowing(false, list);
}

DocumentEditorForm::OpeningAction::~OpeningAction()
{
    if (m_outer)
        m_editor.m_opening = false;
}

void DocumentEditorForm::readAheadShowing(bool showing, const std::optional<db::Params>& list)
{
    db::Connection* conn = dsDoc->connection();
    if (!conn || dsDoc->isEditing())
        return;
    std::vector<std::pair<QString, db::Params>> reads;
    if (list) {
        // A header that lists documents: the steps before the list is read
        // again open what follows the document as it stands, then the list
        // is read (what follows its row is read ahead once it stands on it).
        for (Dataset* ds : findChildren<Dataset*>())
            if (followsDocument(ds) && !ds->isEditing() && ds->connection() == conn && !ds->sql().isEmpty())
                reads.push_back({ds->sql(), ds->params()});
        reads.push_back({m_headerSql, *list});
    } else {
        documentReadsAhead(reads);
    }
    // what every showing reads besides: the columns the issuer's role
    // hides, the print templates of either currency; and the columns of the
    // tables the editor writes, once a session
    if (showing && core::dmYRK && core::dmYRK->dsRolForma && core::dmYRK->dsRolForma->connection() == conn)
        reads.push_back({core::dmYRK->dsRolForma->sql(), db::Params()
                                                             .set(QStringLiteral("pemitent"), core::gEmitent)
                                                             .set(QStringLiteral("pforma_win"), formName())
                                                             .set(QStringLiteral("ptabela"), m_spec.positionsTable)});
    if (showing)
        for (Dataset* lookup : showingLookups())
            if (!lookup->isOpen() && lookup->connection() == conn)
                reads.push_back({lookup->sql(), lookup->params()});
    if (showing && cmbTipizat && core::procedures().dsRaportTipizate)
        for (const bool valuta : {false, true})
            reads.push_back({core::procedures().dsRaportTipizate->sql(),
                             db::Params()
                                 .set(QStringLiteral("pTipizat"), m_spec.templateKind, ParamType::Text)
                                 .set(QStringLiteral("pDaNuValuta"), valuta, ParamType::Bool)});
    QStringList tables;
    for (const Dataset* ds : findChildren<Dataset*>())
        if (ds->connection() == conn && !ds->updateTable().isEmpty() && !tables.contains(ds->updateTable()))
            tables << ds->updateTable();
    for (const QString& table : std::as_const(tables))
        if (auto columns = conn->tableColumnsRead(table))
            reads.push_back(*columns);
    try {
        conn->readAfterCommit(reads);
    } catch (const db::DbError&) {
        // read ahead only: each step reads what it needs itself
    }
}

void DocumentEditorForm::documentReadsAhead(std::vector<std::pair<QString, db::Params>>& reads) const
{
    db::Connection* conn = dsDoc->connection();
    if (vNrDoc.isEmpty())
        return;
    // The document shown, when the header is one: its statements are read
    // again by the steps before the header moves.
    const bool shown = dsDoc->isOpen() && dsDoc->currentRow() >= 0;
    const QVariant date = shown ? dsDoc->value(QStringLiteral("data_doc")) : QVariant();
    const QVariant tip = shown ? dsDoc->value(QStringLiteral("tip_doc")) : QVariant();
    const QString nr = shown ? dsDoc->value(QStringLiteral("nr_doc")).toString() : QString();
    if (shown && !readsDocument(*dsDoc, nr))
        return;
    // A key parameter by its name (":nr_doc", or ":pnr_doc" as the older
    // statements write it), or by the value it holds of the document shown,
    // takes the key handed over.
    const auto handedOver = [&](const db::Param& p) -> std::optional<QVariant> {
        QString name = p.name.toLower();
        if (name.startsWith(u'p') && name.endsWith(QLatin1String("_doc")))
            name = name.mid(1);
        if (name == QLatin1String("nr_doc")
            || (shown && p.value.typeId() == QMetaType::QString && p.value.toString() == nr))
            return QVariant(vNrDoc);
        if (name == QLatin1String("tip_doc") || (shown && p.value.typeId() == QMetaType::QString && p.value == tip))
            return QVariant(vTipDoc);
        if (name == QLatin1String("data_doc")
            || (shown && p.value.typeId() == QMetaType::QDate && p.value.toDate() == date.toDate()))
            return QVariant(vDataDoc);
        return std::nullopt;
    };
    // Every statement that reads the document, as it stands (the steps
    // before the header moves read it so) and for the document handed over.
    for (Dataset* ds : findChildren<Dataset*>()) {
        if (ds->isEditing() || ds->connection() != conn || ds->sql().isEmpty() || (ds == dsDoc && !shown))
            continue;
        db::Params next;
        bool keyed = false;
        for (const db::Param& p : ds->params().items()) {
            const std::optional<QVariant> v = handedOver(p);
            keyed = keyed || v.has_value();
            next.set(p.name, v.value_or(p.value), p.type);
        }
        if (!keyed)
            continue;
        reads.push_back({ds->sql(), ds->params()});
        reads.push_back({ds->sql(), next});
    }
    if (shown || m_headerSql.isEmpty())
        return;
    // the header's statement as the opening binds it: its own key
    // parameters, else the key by its names
    db::Params header;
    bool keyed = false;
    for (const db::Param& p : dsDoc->params().items()) {
        const std::optional<QVariant> v = handedOver(p);
        keyed = keyed || v.has_value();
        header.set(p.name, v.value_or(p.value), p.type);
    }
    if (!keyed)
        header = db::Params()
                     .set(QStringLiteral("data_doc"), vDataDoc, ParamType::Date)
                     .set(QStringLiteral("tip_doc"), vTipDoc, ParamType::Text)
                     .set(QStringLiteral("nr_doc"), vNrDoc, ParamType::Text);
    reads.push_back({m_headerSql, header});
}

std::optional<db::Params> DocumentEditorForm::showingListParams()
{
    if (!m_spec.listFromDate)
        return std::nullopt;
    return listParamsFrom(showingListFrom());
}

db::Params DocumentEditorForm::listParamsFrom(const QDate& from)
{
    // as readListFrom() binds them, the list's own parameters kept
    const db::Params kept = dsDoc->params();
    bindListParams(from);
    db::Params list = dsDoc->params();
    dsDoc->params() = kept;
    return list;
}

QDate DocumentEditorForm::showingListFrom() const
{
    QDate from = ui::clock().today().addDays(-core::gNrZilePrezentareDoc);
    if (vDataDoc.isValid() && vDataDoc < from)
        from = vDataDoc;
    return from;
}

bool DocumentEditorForm::followsDocument(const Dataset* ds) const
{
    return ds != dsDoc && ds->master() == dsDoc;
}

void DocumentEditorForm::readAheadRow()
{
    db::Connection* conn = dsDoc->connection();
    // outside an action nothing read ahead would be kept
    if (!conn || !conn->isOpen() || !conn->inAction() || !isVisible() || !dsDoc->isOpen() || dsDoc->isEditing()
        || dsDoc->currentRow() < 0)
        return;
    const QString nr = dsDoc->value(QStringLiteral("nr_doc")).toString();
    if (nr.isEmpty() || readsDocument(*dsDoc, nr))
        return;
    // The row the list stands on; within an opening that hands over a
    // document the list holds, that document's row too (the opening may
    // stand on it next): what follows each is read ahead in one trip, and
    // once within the opening.
    const int date = dsDoc->findField(QStringLiteral("data_doc"))->index();
    const int tip = dsDoc->findField(QStringLiteral("tip_doc"))->index();
    const int number = dsDoc->findField(QStringLiteral("nr_doc"))->index();
    std::vector<int> rows = {dsDoc->currentRow()};
    if (m_opening && !vNrDoc.isEmpty()) {
        for (int row = 0; row < dsDoc->recordCount(); ++row)
            if (row != dsDoc->currentRow() && dsDoc->valueAt(row, number).toString() == vNrDoc
                && dsDoc->valueAt(row, tip).toString() == vTipDoc && dsDoc->valueAt(row, date).toDate() == vDataDoc)
                rows.push_back(row);
    }
    const bool figures = dsDoc->findField(QStringLiteral("val_mon")) != nullptr;
    // A parameter takes the row's value when it names the document's key,
    // or another column of the header (the contacts of a contract's
    // partner): such a dataset follows the row too.
    const auto rowValue = [this](int row, const std::map<QString, QVariant>& key,
                                 const QString& name) -> std::optional<QVariant> {
        if (const auto it = key.find(name.toLower()); it != key.end())
            return it->second;
        const db::Field* f = dsDoc->findField(name);
        if (!f || f->isCalculated() || f->index() < 0)
            return std::nullopt;
        const QVariant v = dsDoc->valueAt(row, f->index());
        return v.isNull() ? QVariant() : v;
    };
    std::vector<std::pair<QString, db::Params>> reads;
    for (const int row : rows) {
        const std::map<QString, QVariant> key = {{QStringLiteral("data_doc"), dsDoc->valueAt(row, date)},
                                                 {QStringLiteral("tip_doc"), dsDoc->valueAt(row, tip)},
                                                 {QStringLiteral("nr_doc"), dsDoc->valueAt(row, number)}};
        if (m_opening && std::find(m_rowsReadAhead.begin(), m_rowsReadAhead.end(), key) != m_rowsReadAhead.end())
            continue;
        const size_t before = reads.size();
        for (Dataset* ds : findChildren<Dataset*>()) {
            // what follows the document is read for it even while closed:
            // the showing opens it next
            if (ds == dsDoc || ds->isEditing() || ds->connection() != conn || ds->sql().isEmpty()
                || (!ds->isOpen() && !followsDocument(ds)))
                continue;
            db::Params next;
            bool keyed = false;
            bool moves = false;
            for (const db::Param& p : ds->params().items()) {
                const std::optional<QVariant> v = rowValue(row, key, p.name);
                keyed = keyed || v.has_value();
                moves = moves || (v && (p.value.isNull() != v->isNull() || p.value != *v));
                next.set(p.name, v.value_or(p.value), p.type);
            }
            // one already on this document reads nothing, unless an
            // opening, which reads it again
            if (keyed && (moves || m_opening))
                reads.push_back({ds->sql(), next});
        }
        if (reads.size() == before)
            continue;
        if (figures)
            reads.push_back(InvoiceFigures::databaseRead(*dsDoc, row));
        if (m_opening)
            m_rowsReadAhead.push_back(key);
    }
    if (reads.empty())
        return;
    try {
        conn->readAfterCommit(reads);
    } catch (const db::DbError&) {
        // read ahead only: each follower reads what it needs itself
    }
}

InvoiceFigures DocumentEditorForm::headerFigures()
{
    return InvoiceFigures::fromDataset(*dsDoc, m_figures);
}

InvoiceFigures DocumentEditorForm::recordFigures(const db::Dataset& header)
{
    // A row of a header that lists documents, as listed, takes the figures
    // its list's statement carries (InvoiceFigures::asksDatabase): the rest
    // shown on every row asks the server nothing row by row.
    if (&header != dsDoc || (!dsDoc->isEditing() && !InvoiceFigures::asksDatabase(header)))
        return InvoiceFigures::fromDataset(header);
    return headerFigures();
}

void DocumentEditorForm::startNewHeader()
{
    Dataset& d = *dsDoc;
    d.setValue(QStringLiteral("data_crono"), ui::clock().now());
    d.setValue(QStringLiteral("tip_doc"), m_spec.tipDoc);
    d.setValue(QStringLiteral("emitent"), core::gEmitent);
    d.setValue(QStringLiteral("operator"), core::gEmitent);
    d.setValue(QStringLiteral("eu_punct_lucru"),
               core::gPunctLucru.isEmpty() ? QVariant() : QVariant(core::gPunctLucru));
    focusNewHeader();
}

void DocumentEditorForm::focusNewHeader()
{
    if (!isVisible())
        return;
    QPointer<QWidget> before = QApplication::focusWidget();
    QTimer::singleShot(0, this, [this, before] {
        if (!isVisible() || dsDoc->state() != Dataset::Insert)
            return;
        // where the editor's own "+" put the keyboard, in its header, it stays
        if (QWidget* f = QApplication::focusWidget(); f && f != before && pnlAntet->isAncestorOf(f)) {
            auto* e = qobject_cast<QLineEdit*>(f);
            if (!e || !e->isReadOnly())
                return;
        }
        // the date's box, or where the header's boxes begin
        QWidget* first = edit(QStringLiteral("data_doc"));
        if (!first || !first->isVisibleTo(this) || !first->isEnabled() || static_cast<ui::DbEdit*>(first)->isReadOnly())
            first = firstHeaderBox();
        if (first)
            first->setFocus();
    });
}

QWidget* DocumentEditorForm::firstHeaderBox() const
{
    for (QWidget* w = pnlAntet->nextInFocusChain(); w && w != pnlAntet; w = w->nextInFocusChain()) {
        if (!pnlAntet->isAncestorOf(w) || !w->isVisibleTo(this) || !w->isEnabled()
            || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(w); e && e->isReadOnly())
            continue;
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QDateEdit*>(w) || qobject_cast<QComboBox*>(w)
            || qobject_cast<QPlainTextEdit*>(w))
            return w;
    }
    return nullptr;
}

int DocumentEditorForm::nextScv() const
{
    return db::nextNumber(*dsDocPoz, QStringLiteral("scv"));
}

void DocumentEditorForm::DuplicarePozitie()
{
    if (!dsDocPoz->isOpen() || dsDocPoz->isEmpty())
        return;
    core::DuplicarePozitiePg(*dsDocPoz);
    dsDocPoz->setValue(QStringLiteral("scv"), nextScv());
}

void DocumentEditorForm::refreshDocument()
{
    if (dsDoc->isOpen() && !dsDoc->isEditing()) {
        if (m_rereadingDocument)
            rereadHeader();
        else
            dsDoc->refresh();
    }
    if (dsDocPoz->isOpen() && !dsDocPoz->isEditing())
        dsDocPoz->refresh();
}

void DocumentEditorForm::rereadDocument()
{
    const QScopedValueRollback rowAlone(m_rereadingDocument, true);
    refreshDocument();
}

void DocumentEditorForm::formShow()
{
    if (!m_focusConnection)
        m_focusConnection = connect(qApp, &QApplication::focusChanged, this, &DocumentEditorForm::onFocusChanged);
    core::runReported([this] { runShowSequence(); });
}

void DocumentEditorForm::runShowSequence()
{
    // One action: what its steps read twice is read once, and what shows
    // the document is read ahead, in one trip.
    const db::Connection::ActionScope action(dsDoc->connection());
    const QScopedValueRollback opening(m_opening, true);
    m_rowsReadAhead.clear();
    readAheadShowing(true, showingListParams());
    // Columns the issuer's role hides, applied on every showing.
    core::dmYRK->applyRoleColumns(formName(), m_spec.positionsTable, [this](const QString& column, bool visible) {
        return gridPoz->setColumnVisibleByField(column, visible);
    });
    beforeOpenDocument();
    dsDoc->close();
    dsDoc->setSql(m_headerSql);
    reopenDocument();
    const QDate today = ui::clock().today();
    for (QDateEdit* p : m_todayPickers)
        p->setDate(today);
    afterOpenDocument();
    fillTemplates();
    updateActionStates();
    recalcTotals();
}

void DocumentEditorForm::fillTemplates()
{
    if (!cmbTipizat)
        return;
    const bool valuta = !m_spec.templatesInLeiOnly && dsDoc->isOpen() && dsDoc->currentRow() >= 0
                        && dsDoc->value(QStringLiteral("moneda")).toString() != QLatin1String("Lei");
    core::procedures().umpleComboBoxTipizate(cmbTipizat, m_spec.templateKind, true, valuta);
}

void DocumentEditorForm::formActivate()
{
    core::traducereLaActivare(this);
}

void DocumentEditorForm::guardEdits()
{
    commitTyping();
    if (!m_spec.actionGuardText.isEmpty()) {
        context().requireNoPendingEdits();
        return;
    }
    core::procedures().VerificareDs(*dsDocPoz);
    core::procedures().VerificareDs(*dsDoc);
}

void DocumentEditorForm::guardOwnButtons()
{
    commitTyping();
    if (m_spec.ownGuardText.isEmpty()) {
        guardEdits();
        return;
    }
    if (dsDocPoz->isEditing() || dsDoc->isEditing()) {
        ui::dialogs().information(m_spec.ownGuardText);
        throw db::Abort();
    }
}

bool DocumentEditorForm::formCloseQuery()
{
    return mayLeaveDocument();
}

void DocumentEditorForm::formClose()
{
    dsDocPoz->close();
    dsDoc->close();
}

// ================================================================ guards

bool DocumentEditorForm::headerPanelMayLose()
{
    if (!dsDoc->isEditing() || m_spec.headerGuardText.isEmpty())
        return true;
    ui::dialogs().information(m_spec.headerGuardText);
    return false;
}

bool DocumentEditorForm::positionsGridMayLose()
{
    if (!dsDocPoz->isEditing() || m_spec.gridGuardText.isEmpty())
        return true;
    ui::dialogs().information(m_spec.gridGuardText);
    return false;
}

void DocumentEditorForm::onFocusChanged(QWidget* old, QWidget* now)
{
    if (m_settingFocus || !old || !now || old->window() != this || now->window() != this)
        return;
    // A box that refused what was typed takes the keyboard back itself: the
    // clerk reads its message, not the guard's as well.
    if (keepsRefusedText(old))
        return;
    QWidget* back = nullptr;
    if (insideOf(old, pnlAntet) && !insideOf(now, pnlAntet) && !headerPanelMayLose())
        back = old;
    else if (insideOf(old, gridPoz) && !insideOf(now, gridPoz) && !positionsGridMayLose())
        back = old;
    if (!back)
        return;
    QPointer<QWidget> target(back);
    QTimer::singleShot(0, this, [this, target] {
        if (!target)
            return;
        m_settingFocus = true;
        target->setFocus();
        m_settingFocus = false;
    });
}

// ================================================================ lines

void DocumentEditorForm::tellSaved()
{
    if (!dsDoc->isOpen() || dsDoc->currentRow() < 0 || dsDoc->state() == Dataset::Insert)
        return;
    emit DocumentEvents::instance().saved(m_spec.className, dsDoc->value(QStringLiteral("data_doc")).toDate(),
                                          dsDoc->value(QStringLiteral("tip_doc")).toString(),
                                          dsDoc->value(QStringLiteral("nr_doc")).toString());
}

std::optional<std::pair<QString, db::Params>> DocumentEditorForm::headerValuesRead(QStringList* shown) const
{
    // what the editor shows of the document's value, as stored
    static const char* const kValues[] = {"val_mon", "val_mon_tva", "val_mon_marfa"};
    QStringList fields, columns;
    for (const char* v : kValues)
        if (const db::Field* f = dsDoc->findField(QString::fromLatin1(v)); f && f->belongsToUpdateTable()) {
            fields << f->name();
            columns << f->tableColumn();
        }
    if (fields.isEmpty())
        return std::nullopt;
    if (shown)
        *shown = fields;
    return std::make_pair(
        QStringLiteral("select %1 from doc where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc")
            .arg(columns.join(QStringLiteral(", "))),
        db::Params()
            .set(QStringLiteral("data_doc"), dsDoc->value(QStringLiteral("data_doc")), ParamType::Date)
            .set(QStringLiteral("tip_doc"), dsDoc->value(QStringLiteral("tip_doc")), ParamType::Text)
            .set(QStringLiteral("nr_doc"), dsDoc->value(QStringLiteral("nr_doc")), ParamType::Text));
}

void DocumentEditorForm::rereadHeader()
{
    if (!dsDoc->isOpen() || dsDoc->isEditing())
        return;
    // A header that lists many documents reads again only the current one's
    // row; a header that is one document reads it again.
    if (dsDoc->currentRow() >= 0 && !readsDocument(*dsDoc, dsDoc->value(QStringLiteral("nr_doc")).toString())) {
        const QStringList key = {QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc")};
        QVariantList values;
        for (const QString& k : key)
            values << dsDoc->value(k);
        if (dsDoc->refreshRow(key, values) != Dataset::RowChange::None)
            return;
    }
    dsDoc->refresh();
}

void DocumentEditorForm::rereadHeaderAfterLine()
{
    // an unsaved header is left to its clerk
    if (m_rereadingHeader || !dsDoc->isOpen() || dsDoc->isEditing() || dsDoc->currentRow() < 0 || dsDocPoz->isEditing())
        return;
    // read again only when the database moved what the editor shows of its
    // value: a header that did not change stays as the clerk left it
    QStringList shown;
    const auto read = headerValuesRead(&shown);
    db::Connection* conn = dsDoc->connection();
    if (!read || !conn)
        return;
    const db::Result stored = conn->read(read->first, read->second);
    if (stored.rowCount() != 1)
        return;
    bool moved = false;
    for (int c = 0; c < shown.size() && !moved; ++c) {
        const QVariant now = dsDoc->value(shown[c]);
        moved = stored.isNull(0, c) != now.isNull()
                || (!now.isNull() && std::abs(stored.value(0, c).toDouble() - now.toDouble()) >= 0.005);
    }
    if (!moved)
        return;
    const QScopedValueRollback guard(m_rereadingHeader, true);
    // the line the clerk stood on stays his
    QVariantList line;
    if (dsDocPoz->isOpen() && dsDocPoz->currentRow() >= 0)
        for (const QString& f : dsDocPoz->keyFields())
            line << dsDocPoz->value(f);
    rereadHeader();
    if (!line.isEmpty() && dsDocPoz->isOpen())
        dsDocPoz->locate(dsDocPoz->keyFields(), line);
}

void DocumentEditorForm::watchPositionArticle()
{
    db::Field* f = dsDocPoz->findField(QStringLiteral("articol"));
    if (!f || !f->belongsToUpdateTable())
        return;
    f->onValidate = [this](db::Field& field) { articleTyped(field); };
    f->onChange = [this](db::Field&) {
        if (m_takingArticle)
            noteArticleEntered(); // a chooser's
        if (!m_typedArticle)
            return;
        const QVariantMap row = *std::exchange(m_typedArticle, std::nullopt);
        const QScopedValueRollback taking(m_takingArticle, true);
        takeArticleFields(*dsDocPoz, row, ArticlePick::Nomenclature);
        noteArticleEntered();
    };
}

bool DocumentEditorForm::cellBeingTyped() const
{
    if (!gridPoz)
        return false;
    // A cell's editor lives on the grid's viewport while it is open.
    const QList<QWidget*> open = gridPoz->view()->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    return std::any_of(open.begin(), open.end(), [](QWidget* w) { return w->isVisible(); });
}

void DocumentEditorForm::articleTyped(db::Field& f)
{
    m_typedArticle.reset();
    // Only a name the clerk typed in the line's cell: a chooser, the code
    // box and an import set the fields they bring themselves.
    if (m_takingArticle || !cellBeingTyped())
        return;
    const QVariant articol = f.value();
    if (db::isEmptyValue(articol))
        return;
    m_typedArticle = namedArticle(articol);
    if (m_typedArticle)
        return;
    const int column = gridPoz->columnOfField(f.name());
    const QString caption = column >= 0 ? gridPoz->column(column).caption : f.name();
    throw db::UserError(QStringLiteral("%1: articolul '%2' nu exista in nomenclator").arg(caption, articol.toString()));
}

void DocumentEditorForm::nameMissingAccounts()
{
    // Only where the clerk sees and fills a line's accounts: the documents
    // that are posted.
    const auto shown = [this](const char* field) {
        return std::any_of(m_spec.positionColumns.begin(), m_spec.positionColumns.end(),
                           [field](const grid::ColumnSpec& c) { return c.field == QLatin1String(field); });
    };
    if (!std::exchange(m_articleEntered, false) || !shown("conts") || !shown("conta") || dsDocPoz->currentRow() < 0)
        return;
    QStringList lipsa;
    if (db::isEmptyValue(dsDocPoz->value(QStringLiteral("conts"))))
        lipsa << QStringLiteral("contul debit");
    if (db::isEmptyValue(dsDocPoz->value(QStringLiteral("conta"))))
        lipsa << QStringLiteral("contul credit");
    if (lipsa.isEmpty())
        return;
    ui::dialogs().information(QStringLiteral("Pozitia %1 (%2) nu are completat %3: documentul nu se poate conta.")
                                  .arg(dsDocPoz->value(QStringLiteral("scv")).toString(),
                                       dsDocPoz->value(QStringLiteral("articol")).toString(),
                                       lipsa.join(QStringLiteral(" si "))));
}

// ================================================================ own buttons

void DocumentEditorForm::Menu()
{
    guardOwnButtons();
    QPushButton* b = actionButton(QStringLiteral("Menu"));
    popupMenu->popup(b ? b->mapToGlobal(b->rect().bottomLeft()) : mapToGlobal(QPoint(0, 0)));
}

void DocumentEditorForm::Cautare()
{
    guardOwnButtons();
    ui::Form* list = ui::FormRegistry::instance().get(m_spec.searchListClass);
    if (!list)
        throw db::UserError(QStringLiteral("Fereastra %1 nu este disponibila").arg(m_spec.searchListClass));
    list->show();
    list->raise();
    list->activateWindow();
}

void DocumentEditorForm::GridStyle()
{
    ui::WaitCursor wait;
    showGridLayouts(m_spec.gridLayoutName, gridPoz);
}

void DocumentEditorForm::Help()
{
    ui::shell().execute(QStringLiteral("open"), nomenclatures::helpPageAddress(m_spec.helpPage));
}

void DocumentEditorForm::HelpImport()
{
    ui::shell().execute(QStringLiteral("open"), nomenclatures::helpPageAddress(m_spec.helpImportPage));
}

} // namespace yrk::docbase
