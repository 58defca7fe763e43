/*
 * Keeps the files attached to one document as rows of doc_text, the bytes in the row itself.
 * deschide() binds the list to a document's key and shows the window; new rows take that key from
 * the same parameters. incarcaFisier() copies a file from disk into the current row, and
 * deschideFisier() goes the other way, through deschideAtasament(), which writes the bytes to a
 * temporary file and hands it to the desktop. The extension stored beside the bytes links the two,
 * as it decides which program opens them.
 */
#include "frmcontinut_doc.h"

#include "core/errorreport.h"
#include "core/frmprocedures.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/services.h"
#include "platform/ui/shellmessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

namespace yrk::documents {

using nomenclatures::col;
using nomenclatures::colReadOnly;

namespace {

// What the desktop's opener says when it could not open the file.
QString eroareShell(int code)
{
    // An empty text means success; deschideAtasament() relies on that.
    return ui::shellErrorMessage(code);
}

// The column holds extensions of at most this many characters.
constexpr int kLungimeExtensie = 5;

} // namespace

// Called with the form's own pointer before its base class is constructed. Here self may be stored
// in the lambdas but not used: dataset() does not work until the base exists.
nomenclatures::NomenclatureSpec TfrmContinut_Doc::description(TfrmContinut_Doc* self)
{
    nomenclatures::NomenclatureSpec s;
    s.className = QStringLiteral("TfrmContinut_Doc");
    s.caption = QStringLiteral("Continut document");
    s.datasetName = QStringLiteral("dsDocText");
    // The left join keeps an attachment listed, with an empty partner, even if its header is not
    // found in doc.
    s.sql = QStringLiteral(R"(
select t.id_doc_text, t.data_doc, t.tip_doc, t.nr_doc, t.data_text, t.descriere, t.extensie, t.continut, d.partener
  from doc_text t
  left join doc d on d.data_doc = t.data_doc and d.tip_doc = t.tip_doc and d.nr_doc = t.nr_doc
 where t.data_doc = :pdata_doc and t.tip_doc = :ptip_doc and t.nr_doc = :pnr_doc
 order by t.data_text, t.id_doc_text
)");
    // Changes go to doc_text alone; partener belongs to doc and is therefore read-only in the
    // grid.
    s.updateTable = QStringLiteral("doc_text");
    s.keyFields = {QStringLiteral("id_doc_text")};
    // the partner comes from the document's header
    s.requeryAfterPost = true;
    s.showRefresh = nomenclatures::ShowRefresh::Nothing;
    s.inactiveFilter = nomenclatures::InactiveFilter::None;
    s.okButton = false;
    // The constructor later replaces these columns in the grid with its own list, which adds
    // continut; a change to a caption has to be made there too.
    s.columns = {col(QStringLiteral("data_text"), QStringLiteral("DataText")),
                 col(QStringLiteral("descriere"), QStringLiteral("Descriere")),
                 colReadOnly(QStringLiteral("extensie"), QStringLiteral("Extensie")),
                 colReadOnly(QStringLiteral("partener"), QStringLiteral("Partener"))};
    // A new row belongs to the document listed.
    auto param = [self](const char* name) {
        // Gives back a function, so the parameter is read when a new row asks for its default.
        // After deschide() has moved the list to another document, new rows follow it. The
        // captured name is a bare pointer and must come from a string literal, as below.
        return [self, name] { return self->dataset()->param(QString::fromLatin1(name)); };
    };
    s.defaults = {{QStringLiteral("data_doc"), param("pdata_doc")},
                  {QStringLiteral("tip_doc"), param("ptip_doc")},
                  {QStringLiteral("nr_doc"), param("pnr_doc")},
                  {QStringLiteral("data_text"), [] { return QVariant(ui::clock().today()); }}};
    return s;
}

TfrmContinut_Doc::TfrmContinut_Doc(QWidget* parent) : NomenclatureForm(description(this), parent)
{
    setObjectName(QStringLiteral("frmContinut_Doc"));
    auto* help = new QLabel(QStringLiteral("DoubleClick pe extensie, pentru vizualizarea documentului"), this);
    help->setObjectName(QStringLiteral("lblHelp"));
    body()->insertWidget(0, help);

    // "Continut": the file itself, loaded by its button; the grid shows
    // only its size.
    std::vector<grid::ColumnSpec> cols;
    for (const char* f : {"data_text", "descriere", "extensie", "continut", "partener"}) {
        grid::ColumnSpec c;
        c.field = QString::fromLatin1(f);
        cols.push_back(c);
    }
    // The indexes follow the order of the names in the loop above; a field inserted there shifts
    // all the settings below it.
    cols[0].caption = QStringLiteral("DataText");
    cols[1].caption = QStringLiteral("Descriere");
    cols[2].caption = QStringLiteral("Extensie");
    cols[2].readOnly = true;
    cols[3].caption = QStringLiteral("Continut");
    cols[3].kind = grid::ColumnSpec::Ellipsis;
    // The button in the cell is the way to fill this column: it loads a file into the current row.
    cols[3].onEllipsis = [this] { core::runReported([this] { incarcaFisier(); }); };
    cols[4].caption = QStringLiteral("Partener");
    cols[4].readOnly = true;
    grid()->setColumns(cols);
    // The signal's argument is ignored; deschideFisier() works on the dataset's current row.
    connect(grid(), &grid::DataGrid::recordActivated, this,
            [this](int) { core::runReported([this] { deschideFisier(); }); });
}

// Can be called again for another document while the window is open: the dataset is closed, given
// the new key and reopened. The window is shown last, so if the query throws it is not brought up
// with an empty list.
void TfrmContinut_Doc::deschide(const docbase::DocumentKey& key)
{
    db::Dataset* ds = dataset();
    ds->close();
    ds->setParam(QStringLiteral("pdata_doc"), key.dataDoc, db::ParamType::Date);
    ds->setParam(QStringLiteral("ptip_doc"), key.tipDoc, db::ParamType::Text);
    ds->setParam(QStringLiteral("pnr_doc"), key.nrDoc, db::ParamType::Text);
    ds->open();
    show();
    raise();
}

void TfrmContinut_Doc::incarcaFisier()
{
    // All that can be refused is checked before the row is touched: a cancelled dialog, an
    // unreadable file or a long extension leaves the record as it was.
    db::Dataset* ds = dataset();
    if (!ds->isOpen())
        return;
    const QString path = ui::dialogs().openFile(QStringLiteral("Continut document"));
    if (path.isEmpty())
        return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw db::UserError(QStringLiteral("Fisierul %1 nu poate fi citit: %2").arg(path, f.errorString()));
    // The program that opens the file again is chosen by this extension.
    const QString extensie = QFileInfo(path).suffix();
    // suffix() is the part after the last dot, without it: "oferta.final.docx" gives "docx", 4
    // characters, which passes, while "date.backup" gives 6 and is refused. In the message, arg()
    // fills both places marked %2 with the one limit; the extension is cut to 20 characters to
    // keep the text short.
    if (extensie.size() > kLungimeExtensie)
        throw db::UserError(QStringLiteral("Extensia fisierului %1 are mai mult de %2 caractere (%3). Redenumiti "
                                           "fisierul cu o extensie de cel mult %2 caractere.")
                                .arg(QDir::toNativeSeparators(path))
                                .arg(kLungimeExtensie)
                                .arg(extensie.left(20)));
    const QByteArray bytes = f.readAll();
    // A row already being edited, with a description just typed for instance, is carried on rather
    // than started again.
    if (!ds->isEditing())
        ds->edit();
    // Extension and bytes are set together, as a new file with the old extension would open in the
    // wrong program. Nothing is posted here; the row stays in editing.
    ds->setValue(QStringLiteral("extensie"), extensie);
    ds->setValue(QStringLiteral("continut"), bytes);
}

// Returns the path of the temporary file, or an empty string when there is no row or the row has
// no extension.
QString TfrmContinut_Doc::deschideFisier()
{
    db::Dataset* ds = dataset();
    if (!ds->isOpen() || ds->isEmpty())
        return {};
    return deschideAtasament(ds->value(QStringLiteral("extensie")).toString(),
                             ds->value(QStringLiteral("continut")).toByteArray());
}

// Independent of the form, so other callers can open an attachment from its extension and bytes
// alone.
QString deschideAtasament(const QString& extensie, const QByteArray& bytes)
{
    // Without an extension the desktop has nothing to choose a program by, so nothing is written.
    if (extensie.isEmpty())
        return {};
    // The company's documents are written where the print-outs go: a folder
    // only this user can open, not the machine's shared temporary folder.
    const QString path = core::procedures().fncGetTempDirectory() + QStringLiteral("temp.") + extensie;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw db::UserError(QStringLiteral("Fisierul %1 nu poate fi scris: %2").arg(path, f.errorString()));
    // write() may just fill the buffer, so a full disk can show up as late as flush(); checking
    // both keeps a truncated file from being opened.
    if (f.write(bytes) != bytes.size() || !f.flush())
        throw db::UserError(QStringLiteral("Fisierul %1 nu poate fi scris: %2").arg(path, f.errorString()));
    // Closed before the other program is started, so that it finds the file complete and not held
    // open here.
    f.close();
    const QString eroare = eroareShell(ui::shell().execute(QStringLiteral("open"), path));
    // A failure to open is shown, not thrown: the file has been written by then, and the caller
    // still gets its path.
    if (!eroare.isEmpty())
        ui::dialogs().error(eroare);
    return path;
}

} // namespace yrk::documents
