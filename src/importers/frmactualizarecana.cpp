/*
 * Loads a medicine price catalogue from a named range of an Excel workbook into cana_medicamente
 * and copies its prices to the articles. chooseFile lists the workbook's named ranges, loadRange
 * checks and imports the one picked, and updateArticles writes the prices. An import is accepted
 * only into an empty table, so deleteCatalogue comes first when rows are present. efectuatImport
 * ties the steps together: it opens the way to updateArticles, and is set by a finished import or
 * by a show that finds rows.
 */
#include "frmactualizarecana.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/pg.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/services.h"
#include "platform/xlsx/definednames.h"
#include "platform/xlsx/reader.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace yrk::importers {

namespace {

const QString kDelete = QStringLiteral("Stergeti datele din tabela, pentru a efectua importul");

// The catalogue's column of each expected column (empty: checked only).
const char* const kTarget[] = {"cod_cnpm", "cod_cim", "den_produs", "forma",    "concentr", "firma", "tara",  "dci",
                               "ambalaj",  "grupa",   nullptr,      "pret_rid", "pret_am",  nullptr, nullptr, nullptr};

// Excel keeps codes typed as digits as numbers, so a whole number is written without decimals:
// 5944001.0 gives "5944001", and 2.5 gives "2.5". An empty cell stays null.
QVariant text(const QVariant& cell)
{
    if (cell.isNull())
        return QVariant();
    if (cell.typeId() == QMetaType::Double) {
        const double d = cell.toDouble();
        return d == qint64(d) ? QString::number(qint64(d)) : QString::number(d, 'g', 15);
    }
    return cell.toString();
}

// A price cell: a number, or a text that reads as one; row is the sheet's.
QVariant price(const QVariant& cell, int row, const QString& column)
{
    // A blank price is null, not zero, and does not stop the import.
    if (cell.isNull() || cell.toString().trimmed().isEmpty())
        return QVariant();
    if (cell.typeId() == QMetaType::Double)
        return cell;
    QString t = cell.toString().trimmed();
    // Takes a decimal comma: "12,50" reads as 12.5. Thousands separators are not handled, so
    // "1.234,50" becomes "1.234.50" and is refused with its row and column.
    t.replace(u',', u'.');
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        throw db::UserError(
            QStringLiteral("Randul %1: %2 nu este un numar (%3)").arg(row).arg(column, cell.toString()));
    return d;
}

} // namespace

const QStringList& TfrmActualizareCana::expectedColumns()
{
    // Position i here goes with kTarget[i], so a column added, removed or moved in one list must
    // be changed in the other too.
    static const QStringList c = {
        QStringLiteral("cod_cnpm"), QStringLiteral("cod_cim"),    QStringLiteral("den_produs"),
        QStringLiteral("forma"),    QStringLiteral("concentr"),   QStringLiteral("firma_app"),
        QStringLiteral("tara_app"), QStringLiteral("dci"),        QStringLiteral("amb"),
        QStringLiteral("grupa"),    QStringLiteral("pret_prod"),  QStringLiteral("pret_rid"),
        QStringLiteral("pret_am"),  QStringLiteral("statut_frm"), QStringLiteral("statut_anm"),
        QStringLiteral("stare")};
    return c;
}

TfrmActualizareCana::TfrmActualizareCana(QWidget* parent) : ui::Form(parent)
{
    setWindowTitle(QStringLiteral("Actualizare CANA"));
    dsCana = new db::Dataset(core::dmYRK ? core::dmYRK->pgConn : nullptr, this);
    dsCana->setObjectName(QStringLiteral("dsCana"));
    dsCana->setSql(QStringLiteral(
        "select cod_cnpm, cod_cim, den_produs, forma, concentr, firma, tara, dci, ambalaj, grupa, pret_rid, pret_am "
        "from cana_medicamente order by cod_cnpm"));
    dsCana->setReadOnly(true);

    auto* l = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    btnAlegeFisier = new QPushButton(QStringLiteral("Alege fisier EXCEL"), this);
    btnAlegeFisier->setObjectName(QStringLiteral("btnAlegeFisier"));
    connect(btnAlegeFisier, &QPushButton::clicked, this, [this] { core::runReported([this] { chooseFile(); }); });
    top->addWidget(btnAlegeFisier);
    top->addWidget(new QLabel(QStringLiteral("Selectati Sheet-ul excel dorit pentru import"), this));
    cbSheet = new QComboBox(this);
    cbSheet->setObjectName(QStringLiteral("cbSheet"));
    cbSheet->setMinimumWidth(180);
    // activated comes from the user's choice only, and also when the entry already showing is
    // picked again, which allows a second try after a failed import.
    connect(cbSheet, &QComboBox::activated, this,
            [this](int i) { core::runReported([this, i] { loadRange(cbSheet->itemText(i)); }); });
    top->addWidget(cbSheet);
    top->addStretch(1);
    lblSite = new QLabel(
        QStringLiteral("<a href=\"https://www.ms.ro/\">Catalogul preturilor medicamentelor (Ministerul Sanatatii)</a>"),
        this);
    lblSite->setObjectName(QStringLiteral("lblSite"));
    // The label does not open the link itself; it passes it to the shell service.
    connect(lblSite, &QLabel::linkActivated, this,
            [](const QString& link) { ui::shell().execute(QStringLiteral("open"), link); });
    top->addWidget(lblSite);
    l->addLayout(top);

    grdCana = new grid::DataGrid(this);
    grdCana->setObjectName(QStringLiteral("grdCana"));
    grdCana->setDataset(dsCana);
    grid::GridDescription d;
    d.options.editable = false;
    d.options.appendAllowed = false;
    d.options.deleteAllowed = false;
    grdCana->setup(d);
    l->addWidget(grdCana, 1);

    auto* bottom = new QHBoxLayout;
    btnStergere = new QPushButton(QStringLiteral("Stergere"), this);
    btnStergere->setObjectName(QStringLiteral("btnStergere"));
    connect(btnStergere, &QPushButton::clicked, this, [this] { core::runReported([this] { deleteCatalogue(); }); });
    bottom->addWidget(btnStergere);
    bottom->addStretch(1);
    btnActualizare = new QPushButton(QStringLiteral("Actualizare preturi in Articole"), this);
    btnActualizare->setObjectName(QStringLiteral("btnActualizare"));
    connect(btnActualizare, &QPushButton::clicked, this, [this] { core::runReported([this] { updateArticles(); }); });
    bottom->addWidget(btnActualizare);
    l->addLayout(bottom);
    resize(1100, 600);
}

void TfrmActualizareCana::formShow()
{
    core::runReported([this] {
        dsCana->close();
        dsCana->open();
        // Rows left by an earlier import count as well, so prices can be updated without loading
        // the file again.
        efectuatImport = !dsCana->isEmpty();
    });
}

void TfrmActualizareCana::formClose()
{
    dsCana->close();
}

void TfrmActualizareCana::chooseFile()
{
    // Lowered before any test: a refused or cancelled choice also leaves it down, until an import
    // succeeds or the window is shown again.
    efectuatImport = false;
    if (dsCana->isOpen() && !dsCana->isEmpty()) {
        ui::dialogs().information(kDelete);
        return;
    }
    const QString path = ui::dialogs().openFile(QString(), QString(), QStringLiteral("Excel files (*.xlsx)"));
    if (path.isEmpty())
        return;
    std::vector<xlsx::DefinedName> names;
    try {
        // A workbook that cannot be read throws before m_path and the list change, so the previous
        // choice stays usable.
        names = xlsx::definedNames(path);
    } catch (const xlsx::Error& e) {
        throw db::UserError(QString::fromUtf8(e.what()));
    }
    m_path = path;
    // The named ranges; the worksheets themselves are not offered.
    cbSheet->clear();
    for (const xlsx::DefinedName& n : names)
        cbSheet->addItem(n.name);
    // Setting the index in code does not emit activated, so nothing is imported until the user
    // picks a range.
    if (cbSheet->count() > 0)
        cbSheet->setCurrentIndex(0);
}

void TfrmActualizareCana::loadRange(const QString& name)
{
    // A catalogue already loaded is not loaded again over itself.
    if (core::pg().scalar(QStringLiteral("select exists (select 1 from cana_medicamente)")).toBool()) {
        ui::dialogs().information(kDelete);
        return;
    }
    try {
        ui::WaitCursor wait;
        xlsx::DefinedName range;
        bool found = false;
        // The workbook is read again here, so the range matches the file as it is now, not as it
        // was when the list was filled. Should a name occur more than once, the last one is taken.
        for (const xlsx::DefinedName& n : xlsx::definedNames(m_path))
            if (n.name == name) {
                range = n;
                found = true;
            }
        if (!found)
            throw db::UserError(QStringLiteral("Registrul nu are domeniul %1").arg(name));
        const xlsx::Reader reader(m_path);
        const std::vector<QVariantList> sheet = reader.readSheet(range.sheet);
        // Rows and columns count from 0. A range may reach past the cells that were read, and a
        // short row may lack its last columns; both give a null cell.
        auto cellAt = [&](int row, int col) -> QVariant {
            if (row < 0 || row >= int(sheet.size()))
                return QVariant();
            return sheet[size_t(row)].value(col);
        };
        // The range's first row names its columns.
        QStringList header;
        for (int c = range.firstColumn; c <= range.lastColumn; ++c)
            header << cellAt(range.firstRow, c).toString().trimmed();
        // Names, order and number must all match exactly, letter case included, because the cells
        // below are taken by position alone.
        if (header != expectedColumns())
            throw db::UserError(QStringLiteral("Cimpurile din import au fost schimbate.") + u'\n'
                                + QStringLiteral("Contactati PROIECTANTUL."));
        std::vector<std::vector<QVariant>> rows;
        // Stops at the last row read, so a name defined over whole columns does not add a long
        // tail of empty rows.
        for (int r = range.firstRow + 1; r <= range.lastRow && r < int(sheet.size()); ++r) {
            std::vector<QVariant> row;
            bool any = false;
            for (int i = 0; i < int(std::size(kTarget)); ++i) {
                if (!kTarget[i])
                    continue;
                // In a range starting at column 1, i = 11 reads column 12 and fills pret_rid.
                // Message rows are counted from 1 as in Excel, hence r + 1.
                const QVariant cell = cellAt(r, range.firstColumn + i);
                const QString target = QString::fromLatin1(kTarget[i]);
                row.push_back(target.startsWith(QLatin1String("pret_")) ? price(cell, r + 1, header[i]) : text(cell));
                any = any || !row.back().isNull();
            }
            // Rows with nothing in the imported columns are left out, even when a column that is
            // only checked has a value.
            if (any)
                rows.push_back(std::move(row));
        }
        // The whole range or nothing of it.
        db::Transaction tx(core::pg());
        // Values are matched to columns by position, so this list must follow the non-null entries
        // of kTarget in their order.
        core::pg().copyIn(QStringLiteral("copy cana_medicamente (cod_cnpm, cod_cim, den_produs, forma, concentr, "
                                         "firma, tara, dci, ambalaj, grupa, pret_rid, pret_am) from stdin"),
                          rows);
        tx.commit();
    } catch (const std::exception&) {
        // These two messages precede the actual error for every failure above, including a changed
        // header or a wrong price.
        ui::dialogs().information(QStringLiteral("Nu se pot citi datele din sheet-ul EXCEL selectat !"));
        ui::dialogs().information(QStringLiteral("Nu se poate deschide sheet-ul EXCEL selectat !"));
        try {
            // Throws the caught exception again: a workbook error becomes a UserError with the
            // same text, and any other leaves unchanged.
            throw;
        } catch (const xlsx::Error& e) {
            throw db::UserError(QString::fromUtf8(e.what()));
        }
    }
    dsCana->refresh();
    ui::dialogs().information(QStringLiteral("S-a efectuat importul"));
    efectuatImport = true;
}

void TfrmActualizareCana::updateArticles()
{
    // Without this test an update could run before any catalogue is loaded and would still replace
    // the saved copy of the articles.
    if (!efectuatImport) {
        ui::dialogs().information(QStringLiteral("Efectuati importul pentru a actualiza preturile."));
        return;
    }
    {
        ui::WaitCursor wait;
        // The copy and the update stand or fall together: prices are never
        // changed without the copy of what they were.
        db::Transaction tx(core::pg());
        // PostgreSQL undoes table changes with the transaction, so if the update fails the
        // previous copy is back. After success the copy holds the articles as they were just
        // before this update, not before earlier ones.
        core::pg().exec(QStringLiteral("drop table if exists articol_copie_cana;"));
        core::pg().exec(QStringLiteral("create table articol_copie_cana as select * from articol order by articol"));
        // Articles are matched by cod_cnpm, and those without a match keep their prices and date.
        // The catalogue's pret_rid goes into both pret_ridicata and pret_vanz_lei.
        core::pg().exec(
            QStringLiteral(
                "update articol a set detaliu_articol = 'PAM' || c.pret_am::text, pret_ridicata = c.pret_rid, "
                "pret_vanz_lei = c.pret_rid, pret_amanunt = c.pret_am, data_pret = :pdata "
                "from cana_medicamente c where a.cod_cnpm = c.cod_cnpm"),
            db::Params().set(QStringLiteral("pdata"), ui::clock().today(), db::ParamType::Date));
        tx.commit();
    }
    ui::dialogs().information(QStringLiteral("S-au actualizat preturile articolelor."));
}

void TfrmActualizareCana::deleteCatalogue()
{
    if (!dsCana->isOpen() || dsCana->isEmpty())
        return;
    core::pg().exec(QStringLiteral("delete from cana_medicamente;"));
    // The refresh also matters to chooseFile, which looks at this dataset to decide whether a new
    // file may be chosen.
    dsCana->refresh();
}

} // namespace yrk::importers
