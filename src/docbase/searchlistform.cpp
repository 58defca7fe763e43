#include "searchlistform.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "core/traducere.h"
#include "documenteditor.h"
#include "documenteditorform.h"
#include "documentevents.h"
#include "gridlistbar.h"
#include "gridtools/frm_export_grid.h"
#include "gridtools/frmgridstyle.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/datebox.h"
#include "platform/ui/services.h"
#include "platform/ui/shellmessage.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <algorithm>

namespace yrk::docbase {

using db::Dataset;

namespace {

QPushButton* button(QWidget* parent, const QString& caption, const char* name, const std::function<void()>& action)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    QObject::connect(b, &QPushButton::clicked, parent, [action] { core::runReported(action); });
    return b;
}

} // namespace

namespace {

// Whether the list of `spec` shows documents of the kind `tipDoc`: the kind
// its editor edits, or, its editor not made yet, the kind of its rows.
bool showsKind(const SearchListSpec& spec, const db::Dataset& list, const QString& tipDoc)
{
    if (tipDoc.isEmpty())
        return false;
    if (auto* ed = dynamic_cast<DocumentEditorForm*>(ui::FormRegistry::instance().existing(spec.editorClass));
        ed && !ed->spec().tipDoc.isEmpty())
        return ed->spec().tipDoc == tipDoc;
    const db::Field* f = list.isOpen() ? list.findField(QStringLiteral("tip_doc")) : nullptr;
    return f && list.recordCount() > 0 && list.valueAt(0, f->index()).toString() == tipDoc;
}

} // namespace

SearchListForm::SearchListForm(SearchListSpec spec, QWidget* parent) : ui::Form(parent), m_spec(std::move(spec))
{
    setObjectName(m_spec.className.mid(1)); // the global's name: frm...
    setWindowTitle(m_spec.caption);

    m_list = new Dataset(nullptr, this);
    m_list->setObjectName(m_spec.datasetName);
    if (!m_spec.updateTable.isEmpty())
        m_list->setUpdateTable(m_spec.updateTable, m_spec.keyFields);
    for (const auto& [name, type] : m_spec.calculatedFields)
        m_list->addCalculatedField(name, type);
    if (m_spec.calcFields)
        m_list->onCalcFields = m_spec.calcFields;

    auto* top = new QHBoxLayout;
    auto* period = new QGroupBox(this);
    period->setObjectName(QStringLiteral("grpPerioada"));
    auto* pl = new QHBoxLayout(period);
    DataInceput = ui::dateBox(period, "DataInceput");
    DataSfarsit = ui::dateBox(period, "DataSfarsit");
    btnCauta = button(this, m_spec.searchCaption, "btnCauta", [this] { Cauta(); });
    pl->addWidget(new QLabel(m_spec.startCaption, period));
    pl->addWidget(DataInceput);
    if (m_spec.endDate) {
        pl->addWidget(new QLabel(QStringLiteral("DataSfarsit"), period));
        pl->addWidget(DataSfarsit);
    } else {
        // Kept for the search's parameters, never shown.
        DataSfarsit->hide();
    }
    pl->addWidget(btnCauta);
    if (m_spec.searchIsDefault)
        setDefaultButton(btnCauta);
    top->addWidget(period);

    btnEditeaza = button(this, QStringLiteral("Editeaza"), "btnEditeaza", [this] { Editeaza(); });
    btnExportGrid = button(this, QStringLiteral("E&xportGrid"), "btnExportGrid", [this] { ExportGrid(); });
    btnDeschide = button(this, QStringLiteral("&Deschide"), "btnDeschide", [this] { Deschide(); });
    top->addWidget(btnEditeaza);
    top->addWidget(btnExportGrid);
    top->addWidget(btnDeschide);
    auto* lastFile = new QLabel(QStringLiteral("Ultimul fisier exportat:"), this);
    lastFile->setObjectName(QStringLiteral("lblUltimulFisierExportat"));
    lblUltimulFisier = new QLabel(this);
    lblUltimulFisier->setObjectName(QStringLiteral("lblFisierExportat"));
    top->addWidget(lastFile);
    top->addWidget(lblUltimulFisier, 1);
    if (m_spec.eFacturaButton) {
        btnEFactura = button(this, QStringLiteral("e-Factura"), "btnEFactura", [this] { EFactura(); });
        top->addWidget(btnEFactura);
    }
    if (m_spec.eTransportButton) {
        btnETransport = button(this, QStringLiteral("e-Transport"), "btnETransport", [this] { ETransport(); });
        top->addWidget(btnETransport);
    }
    if (!m_spec.gridLayoutName.isEmpty()) {
        btnGridStyle = button(this, QStringLiteral("Salvare/Restaurare Mod Prezentare Grid"), "btnGridStyle",
                              [this] { GridStyle(); });
        top->addWidget(btnGridStyle);
    }

    m_grid = new grid::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("gridLista"));
    m_grid->setDataset(m_list);
    grid::GridDescription d;
    d.columns = m_spec.columns;
    d.options.editable = false;
    d.options.appendAllowed = false;
    d.options.filterRow = true;
    d.options.navigator = true;
    d.options.confirmDelete = false; // asked by the list, after the editor's guard
    m_grid->setup(d);

    auto* l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addWidget(m_grid, 1);

    connect(m_list, &Dataset::currentChanged, this, [this](int) { followList(); });
    connect(&DocumentEvents::instance(), &DocumentEvents::saved, this,
            [this](const QString& editorClass, const QDate& dataDoc, const QString& tipDoc, const QString& nrDoc) {
                // A list shows its kind of document whichever editor saved it.
                if (editorClass == m_spec.editorClass || showsKind(m_spec, *m_list, tipDoc))
                    core::runReported([&] { showSaved(dataDoc, tipDoc, nrDoc); });
            });
    connect(&DocumentEvents::instance(), &DocumentEvents::aboutToBeSaved, this,
            [this](const QString& editorClass, const QDate& dataDoc, const QString& tipDoc, const QString& nrDoc,
                   std::vector<std::pair<QString, db::Params>>* reads) {
                if (!reads || !m_list->isOpen() || m_list->isEditing()
                    || !(editorClass == m_spec.editorClass || showsKind(m_spec, *m_list, tipDoc)))
                    return;
                const QVariantList saved = {dataDoc, tipDoc, nrDoc};
                reads->push_back(m_list->rowStatement(m_spec.keyFields, saved));
                if (const QVariantList current = currentKey(); !current.isEmpty() && current != saved)
                    reads->push_back(m_list->rowStatement(m_spec.keyFields, current));
            });
    // A document is deleted from the list only when the open editor may
    // leave what it holds: its typing is never lost to a delete.
    // The question comes after the guard, so it is asked for a delete that
    // can happen.
    m_list->beforeDelete = [this](Dataset&) {
        ui::Form* form = editorForm(false);
        DocumentEditor* ed = dynamic_cast<DocumentEditor*>(form);
        if (form && form->isVisible() && ed && !ed->mayLeaveDocument())
            throw db::Abort();
        if (!ui::dialogs().question(QStringLiteral("Stergeti inregistrarea?")))
            throw db::Abort();
    };
    resize(1100, 600);
}

QDate SearchListForm::dataInceput() const
{
    return DataInceput->date();
}

QDate SearchListForm::dataSfarsit() const
{
    return DataSfarsit->date();
}

void SearchListForm::setPeriod(const QDate& from, const QDate& to)
{
    DataInceput->setDate(from);
    DataSfarsit->setDate(to);
}

void SearchListForm::formShow()
{
    // The start-up puts 10 in place of an issuer without a value; 0 is today.
    const int zile = std::max(0, core::gNrZilePrezentareDoc);
    const QDate azi = ui::clock().today();
    setPeriod(azi.addDays(-zile), azi);
    btnCauta->setFocus();
}

void SearchListForm::formActivate()
{
    core::traducereLaActivare(this);
}

void SearchListForm::formClose()
{
    m_list->close();
}

ui::Form* SearchListForm::editorForm(bool create) const
{
    if (m_spec.editorClass.isEmpty())
        return nullptr;
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    if (!create)
        return registry.existing(m_spec.editorClass);
    ui::Form* f = registry.get(m_spec.editorClass);
    if (!f)
        throw db::UserError(QStringLiteral("Fereastra %1 nu este disponibila").arg(m_spec.editorClass));
    return f;
}

DocumentEditor* SearchListForm::editor(bool create) const
{
    return dynamic_cast<DocumentEditor*>(editorForm(create));
}

void SearchListForm::Cauta()
{
    ui::WaitCursor wait;
    ui::Form* ed = editorForm(false);
    const bool editorShown = ed && ed->isVisible();
    if (editorShown && m_spec.editorStaysOnSearch) {
        // The editor keeps its typing, and the list stays as it was.
        if (DocumentEditor* d = editor(false); d && !d->mayLeaveDocument())
            return;
    }
    m_list->close();
    m_list->setConnection(core::dmYRK->pgConn);
    // Without the right to see every work point the issuer lists only his own.
    m_list->setSql(core::gSchimbarePunctLucru ? m_spec.sql : m_spec.sqlWorkPoint);
    if (editorShown && !m_spec.editorStaysOnSearch && !ed->close())
        return; // the editor kept an unsaved record; the list stays closed
    m_list->params().clear();
    m_list->setParam(QStringLiteral("pDataInceput"), dataInceput(), db::ParamType::Date);
    m_list->setParam(QStringLiteral("pDataSfarsit"), dataSfarsit(), db::ParamType::Date);
    if (!core::gSchimbarePunctLucru)
        m_list->setParam(QStringLiteral("pEuPunctLucru"), core::gPunctLucru, db::ParamType::Text);
    m_list->open();
    // The open editor shows the list's current document.
    followList();
}

void SearchListForm::Editeaza()
{
    ui::Form* form = editorForm(true);
    DocumentEditor* ed = dynamic_cast<DocumentEditor*>(form);
    if (!ed)
        throw db::UserError(QStringLiteral("Fereastra %1 nu este un editor de documente").arg(m_spec.editorClass));
    // the editor goes to the list's row now, not once a filter's typing pauses
    if (m_typingPause)
        m_typingPause->stop();
    // An unposted header or position stays, and so does the editor's document.
    if (form->isVisible() && !ed->mayLeaveDocument())
        return;
    const bool hasRow = m_list->isOpen() && m_list->currentRow() >= 0;
    ed->setDocumentKey(hasRow ? m_list->value(QStringLiteral("data_doc")).toDate() : QDate(),
                       hasRow ? m_list->value(QStringLiteral("tip_doc")).toString() : QString(),
                       hasRow ? m_list->value(QStringLiteral("nr_doc")).toString() : QString());
    if (form->isVisible())
        ed->reopenDocument();
    else
        form->show();
    form->raise();
    form->activateWindow();
}

void SearchListForm::showSaved(const QDate& dataDoc, const QString& tipDoc, const QString& nrDoc)
{
    if (!m_list->isOpen())
        return;
    // The saved document's row is read again as the search would read it
    // (it leaves the list when the search no longer holds it, and joins it
    // when it now does), the other rows kept as they were read; the list
    // stands on the saved document when it holds it. The editor, which
    // shows that document already, is not moved meanwhile.
    m_following = true;
    const auto back = qScopeGuard([this] { m_following = false; });
    // The row the list stood on is read again as well: the saved document
    // may be it under its former key.
    const QVariantList saved = {dataDoc, tipDoc, nrDoc};
    const QVariantList current = currentKey();
    if (m_list->isEditing() || m_list->refreshRow(m_spec.keyFields, saved) == Dataset::RowChange::None
        || (!current.isEmpty() && current != saved
            && m_list->refreshRow(m_spec.keyFields, current) == Dataset::RowChange::None))
        m_list->refresh();
    m_list->locate({QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc")},
                   {dataDoc, tipDoc, nrDoc});
}

QVariantList SearchListForm::currentKey() const
{
    QVariantList key;
    if (m_list->isOpen() && m_list->currentRow() >= 0 && !m_list->isEditing())
        for (const QString& f : m_spec.keyFields)
            key << m_list->value(f);
    return key;
}

void SearchListForm::followList()
{
    if (m_following || !m_list->isOpen() || m_list->currentRow() < 0)
        return;
    ui::Form* form = editorForm(false);
    if (!form || !form->isVisible())
        return;
    DocumentEditor* ed = dynamic_cast<DocumentEditor*>(form);
    if (!ed)
        return;
    if (m_grid->isApplyingFilter()) {
        followWhenTypingPauses();
        return;
    }
    if (m_typingPause)
        m_typingPause->stop();
    // Typing in the editor is never dropped for the list's sake: the editor
    // stays on its document until its record is posted or cancelled.
    if (!ed->mayLeaveDocument())
        return;
    m_following = true;
    // one action: the editor's reads of the document are read once
    const db::Connection::ActionScope action(m_list->connection());
    core::runReported([&] {
        ed->setDocumentKey(m_list->value(QStringLiteral("data_doc")).toDate(),
                           m_list->value(QStringLiteral("tip_doc")).toString(),
                           m_list->value(QStringLiteral("nr_doc")).toString());
        ed->runShowSequence();
    });
    m_following = false;
}

void SearchListForm::followWhenTypingPauses()
{
    if (!m_typingPause)
        m_typingPause = ui::clock().singleShot(ui::kTypingPauseMs, [this] { followList(); });
    m_typingPause->start();
}

void SearchListForm::ExportGrid()
{
    const QString file = gridtools::exportaGrid(m_grid);
    if (!file.isEmpty())
        lblUltimulFisier->setText(file);
}

QString SearchListForm::shellErrorMessage(int code)
{
    return ui::shellErrorMessage(code);
}

void SearchListForm::Deschide()
{
    GridListBar::deschideFisier(lblUltimulFisier->text());
}

QString SearchListForm::siblingParameters()
{
    const QStringList values = {core::gServer, core::gBazaDate, core::gPort, core::gEmitent, core::gParola};
    QStringList quoted;
    for (const QString& v : values)
        quoted << u'"' + v + u'"';
    return quoted.join(u' ');
}

void SearchListForm::EFactura()
{
    // A failure of the shell to start the program is not reported.
    ui::shell().execute(QStringLiteral("open"), QStringLiteral("eInvoiceClient.exe"), siblingParameters(), QString());
}

void SearchListForm::ETransport()
{
    if (core::gNumeExeETransport.isEmpty())
        throw db::UserError(QStringLiteral("Nu aveti drepturi de acces pentru a utiliza aplicatia e-Transport."));
    ui::shell().execute(QStringLiteral("open"), core::gNumeExeETransport, siblingParameters(), QString());
}

void SearchListForm::GridStyle()
{
    ui::WaitCursor wait;
    showGridLayouts(m_spec.gridLayoutName, m_grid);
}

void showGridLayouts(const QString& name, grid::DataGrid* grid)
{
    gridtools::afiseazaStiluriGrid(name, grid);
}

} // namespace yrk::docbase
