#include "editorlistcompanion.h"

#include "core/errorreport.h"
#include "core/globals.h"
#include "core/traducere.h"
#include "documenteditorform.h"
#include "gridlistbar.h"
#include "platform/db/connection.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/datebox.h"
#include "platform/ui/services.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace yrk::docbase {

namespace {

const QDate kNoDate(1900, 1, 1);

// A search date that starts empty: the suite's "no date" is its smallest.
QDateEdit* noDateBox(QWidget* parent, const char* name)
{
    QDateEdit* d = ui::dateBox(parent, name);
    d->setMinimumDate(kNoDate);
    d->setDate(kNoDate);
    return d;
}

// A date stamp counts once it is after 01.01.1900 (an empty one is older).
bool stamped(const QVariant& v, const QDate& after)
{
    return v.isValid() && !v.isNull() && v.toDateTime().date() > after;
}

} // namespace

EditorListCompanion::EditorListCompanion(CompanionSpec spec, QWidget* parent)
    : ui::Form(parent), m_spec(std::move(spec))
{
    setObjectName(m_spec.objectName);
    setWindowTitle(m_spec.title);
    auto* l = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_top = top;

    auto* cauta = new QGroupBox(QStringLiteral("Cauta"), this);
    auto* cl = new QHBoxLayout(cauta);
    DataDeLa = noDateBox(cauta, "DataDeLa");
    cl->addWidget(new QLabel(QStringLiteral("De la:"), cauta));
    cl->addWidget(DataDeLa);
    if (m_spec.periodEnd) {
        DataLa = noDateBox(cauta, "DataLa");
        cl->addWidget(new QLabel(QStringLiteral("  la: "), cauta));
        cl->addWidget(DataLa);
    }
    btnCauta = new QToolButton(cauta);
    btnCauta->setObjectName(QStringLiteral("btnCauta"));
    btnCauta->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    btnCauta->setToolTip(QStringLiteral("Cauta"));
    connect(btnCauta, &QToolButton::clicked, this, [this] { core::runReported([this] { Cauta(); }); });
    cl->addWidget(btnCauta);
    top->addWidget(cauta);

    auto* filtru = new QGroupBox(QStringLiteral("Filtru"), this);
    auto* fl = new QHBoxLayout(filtru);
    edtFiltru = new QLineEdit(filtru);
    edtFiltru->setObjectName(QStringLiteral("edtFiltru"));
    cmbColoana = new QComboBox(filtru);
    cmbColoana->setObjectName(QStringLiteral("cmbColoana"));
    cmbColoana->addItems(m_spec.filterColumns);
    connect(edtFiltru, &QLineEdit::textChanged, this, [this] { core::runReported([this] { aplicaFiltru(); }); });
    fl->addWidget(edtFiltru, 1);
    fl->addWidget(cmbColoana);
    top->addWidget(filtru, 1);
    l->addLayout(top);

    grid = new grid::DataGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    if (m_spec.exportButtons) {
        GridListBarSpec bar{m_spec.objectName, {}};
        bar.lastFileCaption = QStringLiteral("Ultimul fisier exportat:");
        bar.print = GridListBarSpec::PrintButton::Absent;
        exportBar = new GridListBar(grid, bar, this);
        top->addWidget(exportBar);
    }
    l->addWidget(grid, 1);
    resize(1100, 600);
}

DocumentEditorForm* EditorListCompanion::editor() const
{
    return ui::FormRegistry::instance().get<DocumentEditorForm>(m_spec.editorClass);
}

void EditorListCompanion::formShow()
{
    DocumentEditorForm* e = editor();
    if (e && grid->dataset() != e->dsDoc) {
        grid::GridDescription d;
        d.options.editable = false;
        d.options.appendAllowed = false;
        d.options.navigator = true;
        d.options.filterRow = false;
        d.options.deleteAllowed = !m_spec.readOnlyList;
        // The document the editor shows stays its own when the list's filter
        // hides it (saved, read again, handed over): only a filter typed
        // here moves the editor, to the first document it lets through.
        d.options.keepsDatasetRecord = true;
        d.options.filterMovesRecordLater = true;
        if (!m_spec.columnSpecs.empty())
            d.columns = m_spec.columnSpecs;
        for (const auto& [field, caption] : m_spec.columns)
            d.columns.push_back(grid::column(field, caption));
        // Described before it is given the list: the widths are measured
        // on the columns it shows, never on what the list computes per row
        // besides (a rest asked of the server row by row).
        grid->setup(d);
        grid->setDataset(e->dsDoc);
        if (m_spec.stampColours) {
            db::Dataset* ds = e->dsDoc;
            // Exported rows in dark red, imported ones in blue (import wins);
            // in the two stamp columns a stamp after 1999 takes its colour.
            grid->setCellStyler([this, ds](int row, int column, grid::CellStyle& style) {
                const db::Field* exp = ds->findField(QStringLiteral("data_export"));
                const db::Field* imp = ds->findField(QStringLiteral("data_import"));
                if (!exp || !imp)
                    return;
                const QVariant ve = ds->valueAt(row, exp->index());
                const QVariant vi = ds->valueAt(row, imp->index());
                const QString field = grid->column(column).field;
                if (field == QLatin1String("data_export") || field == QLatin1String("data_import")) {
                    const bool isExport = field == QLatin1String("data_export");
                    if (stamped(isExport ? ve : vi, QDate(1999, 1, 1)))
                        style.text = isExport ? QColor(0x80, 0, 0) : QColor(Qt::blue);
                    return;
                }
                if (stamped(vi, kNoDate))
                    style.text = QColor(Qt::blue);
                else if (stamped(ve, kNoDate))
                    style.text = QColor(0x80, 0, 0);
            });
        }
    }
    const QDate today = ui::clock().today();
    if (!m_spec.keepsStart || DataDeLa->date() == kNoDate)
        DataDeLa->setDate(today.addDays(m_spec.daysBack < 0 ? -core::gNrZilePrezentareDoc : -m_spec.daysBack));
    if (DataLa)
        DataLa->setDate(today);
    if (m_spec.readsClosedList && e && !e->dsDoc->isOpen())
        core::runReported([&] { Cauta(); });
    edtFiltru->setFocus();
}

void EditorListCompanion::formActivate()
{
    if (m_spec.translate)
        core::traducereLaActivare(this);
}

void EditorListCompanion::Cauta()
{
    DocumentEditorForm* e = editor();
    if (!e || !e->mayLeaveDocument())
        return;
    ui::WaitCursor wait;
    readPeriod(*e, DataDeLa->date(), DataLa ? DataLa->date() : QDate());
}

void EditorListCompanion::aplicaFiltru()
{
    grid->beginFilterUpdate();
    grid->clearFilter();
    grid->addFilterCondition(cmbColoana->currentText(), grid::FilterOperator::Like, edtFiltru->text().trimmed() + u'%');
    grid->setFilterCaseInsensitive(true);
    grid->setFilterActive(true);
    grid->endFilterUpdate();
    edtFiltru->setFocus();
    if (!m_typingPause)
        m_typingPause = ui::clock().singleShot(ui::kTypingPauseMs, [this] { followFilter(); });
    m_typingPause->start();
}

void EditorListCompanion::followFilter()
{
    DocumentEditorForm* e = editor();
    db::Dataset* ds = grid->dataset();
    if (!e || !ds || ds != e->dsDoc || !ds->isOpen() || ds->currentRow() < 0 || !grid->model()
        || grid->model()->recordCount() == 0 || grid->model()->positionOfDatasetRow(ds->currentRow()) >= 0)
        return;
    // what the clerk typed in the editor is never dropped for the filter
    if (!e->mayLeaveDocument())
        return;
    // one action: the editor's reads of the document are read once
    const db::Connection::ActionScope action(ds->connection());
    grid->moveToFirstShown();
}

FromDateListCompanion::FromDateListCompanion(CompanionSpec spec, QWidget* parent)
    : EditorListCompanion(std::move(spec), parent)
{
}

void FromDateListCompanion::readPeriod(DocumentEditorForm& editor, const QDate& from, const QDate&)
{
    editor.readListFrom(from);
}

} // namespace yrk::docbase
