/*
 * Builds a window over the doc_text rows of one document and moves file contents between disk and
 * those rows. The constructor prepares the dataset, its hooks and the grid but reads nothing;
 * deschide supplies the document key and opens the query. From then on the grid drives the work:
 * the ellipsis of one column loads a file into the current record, and activating a row writes its
 * bytes to a temporary file and hands it to the shell. The three key parameters are shared state,
 * since they both filter the list and fill in new rows.
 */
#include "frmcontinutdoc.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/frmprocedures.h"
#include "core/traducere.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/services.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

namespace yrk::invoicetools {

namespace {

grid::ColumnSpec column(const char* field, const char* caption, bool readOnly = false,
                        grid::ColumnSpec::Kind kind = grid::ColumnSpec::Text)
{
    grid::ColumnSpec c;
    c.field = QString::fromLatin1(field);
    c.caption = QString::fromLatin1(caption);
    c.readOnly = readOnly;
    c.kind = kind;
    return c;
}

} // namespace

TfrmContinut_Doc::TfrmContinut_Doc(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmContinut_Doc"));
    setWindowTitle(QStringLiteral("Continut document"));
    dsDocText = new db::Dataset(core::dmYRK->pgConn, this);
    dsDocText->setObjectName(QStringLiteral("dsDocText"));
    dsDocText->setSql(QStringLiteral(R"(
select doc_text.*, doc.partener
  from doc_text
  join doc on doc.data_doc = doc_text.data_doc and doc.tip_doc = doc_text.tip_doc and doc.nr_doc = doc_text.nr_doc
 where doc_text.data_doc = :pdata_doc and doc_text.tip_doc = :ptip_doc and doc_text.nr_doc = :pnr_doc
 order by doc_text.data_text
)"));
    // Edits go to doc_text alone, matched by id_doc_text; partener comes from the joined doc
    // table, which is why its grid column is read-only.
    dsDocText->setUpdateTable(QStringLiteral("doc_text"), {QStringLiteral("id_doc_text")});
    dsDocText->setRefreshAfterPost(true);
    // A saved row is read again with the document's partner.
    dsDocText->afterPost = [](db::Dataset& ds) {
        // The id is taken before the refresh and used to find the row again, because the order by
        // data_text may place it elsewhere.
        const QVariant id = ds.value(QStringLiteral("id_doc_text"));
        ds.refresh();
        ds.locate(QStringLiteral("id_doc_text"), id);
    };
    // A new row takes its document key from the query's own parameters, so it still meets the
    // where clause when the list is read again.
    dsDocText->onNewRecord = [](db::Dataset& ds) {
        ds.setValue(QStringLiteral("data_doc"), ds.param(QStringLiteral("pdata_doc")));
        ds.setValue(QStringLiteral("tip_doc"), ds.param(QStringLiteral("ptip_doc")));
        ds.setValue(QStringLiteral("nr_doc"), ds.param(QStringLiteral("pnr_doc")));
    };

    auto* help = new QLabel(QStringLiteral("DoubleClick pe extensie, pentru vizualizarea documentului"), this);
    help->setObjectName(QStringLiteral("lblHelp"));
    grid = new grid::DataGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setDataset(dsDocText);
    grid::GridDescription d;
    auto continut = column("continut", "Continut", false, grid::ColumnSpec::Ellipsis);
    // incarcaFisier throws on an unreadable file; runReported catches that here, as an exception
    // must not travel out through Qt's event handling.
    continut.onEllipsis = [this] { core::runReported([this] { incarcaFisier(); }); };
    d.columns = {column("data_text", "DataText"), column("descriere", "Descriere"),
                 column("extensie", "Extensie", true), continut, column("partener", "Partener", true)};
    d.options.navigator = true;
    d.options.appendAllowed = true;
    grid->setup(d);
    connect(grid, &grid::DataGrid::recordActivated, this,
            [this](int row) { core::runReported([this, row] { deschideFisier(row); }); });

    auto* l = new QVBoxLayout(this);
    l->addWidget(help);
    l->addWidget(grid, 1);
    resize(800, 400);
}

void TfrmContinut_Doc::deschide(const QDate& dataDoc, const QString& tipDoc, const QString& nrDoc)
{
    dsDocText->close();
    dsDocText->setParam(QStringLiteral("pdata_doc"), dataDoc, db::ParamType::Date);
    dsDocText->setParam(QStringLiteral("ptip_doc"), tipDoc, db::ParamType::Text);
    dsDocText->setParam(QStringLiteral("pnr_doc"), nrDoc, db::ParamType::Text);
    dsDocText->open();
}

void TfrmContinut_Doc::incarcaFisier()
{
    if (!dsDocText->isOpen())
        return;
    const QString path = ui::dialogs().openFile(QStringLiteral("Fisier"));
    if (path.isEmpty())
        return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw db::UserError(QStringLiteral("Fisierul %1 nu poate fi citit: %2").arg(path, f.errorString()));
    const QByteArray bytes = f.readAll();
    // Editing starts once the bytes are in memory, so a cancelled dialog or a file that cannot be
    // opened leaves the record untouched. The values are set here but not posted.
    dsDocText->edit();
    const QString name = QFileInfo(path).fileName();
    dsDocText->setValue(QStringLiteral("extensie"), name.right(3));
    dsDocText->setValue(QStringLiteral("continut"), bytes);
}

void TfrmContinut_Doc::deschideFisier(int datasetRow)
{
    if (datasetRow < 0 || datasetRow >= dsDocText->recordCount())
        return;
    // The row is read by its number, not through the current record. Trimming makes an extension
    // of blanks count as empty.
    const QString extensie =
        dsDocText->valueAt(datasetRow, dsDocText->field(QStringLiteral("extensie")).index()).toString().trimmed();
    if (extensie.isEmpty())
        return;
    const QByteArray bytes =
        dsDocText->valueAt(datasetRow, dsDocText->field(QStringLiteral("continut")).index()).toByteArray();
    // No separator is added, so the folder returned must already end with one.
    const QString path = core::procedures().fncGetTempDirectory() + QStringLiteral("temp.") + extensie;
    QFile f(path);
    // Truncating keeps the tail of a longer earlier file out of a shorter new one, and a short
    // write counts as a failure too.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw db::UserError(QStringLiteral("Fisierul %1 nu poate fi scris: %2").arg(path, f.errorString()));
    // QFile buffers its writes, so the file is closed before another program opens it.
    f.close();
    ui::shell().execute(QStringLiteral("open"), path);
}

void TfrmContinut_Doc::formActivate()
{
    core::traducereLaActivare(this);
}

} // namespace yrk::invoicetools
