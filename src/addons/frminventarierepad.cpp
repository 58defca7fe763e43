/*
 * Edits stock counts, documents of type "Inv", on top of a general document editor, and takes the
 * counted quantities in from a text file. description() hands the base its queries, columns and
 * buttons, and the constructor then adds the handlers, date picker, totals and status bar. The
 * start date kept in m_dataS decides which inventories are listed, and every opening binds it
 * again. The header is edited here, with missing dates and numbers filled in just before the post,
 * while the positions are read-only and change through the import, after which they are refreshed.
 */
#include "addons/frminventarierepad.h"

#include "addons/padimport.h"
#include "analysisframe/exportpair.h"
#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "nomenclatures/chooser.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/services.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

namespace yrk::addons {

using db::Dataset;
using db::ParamType;

namespace {

// A null pDataS makes the comparison null, so no inventory is listed until a start date is given.
// The left joins keep documents whose warehouse or partner is not found, and the pl_ aliases keep
// the joined columns apart from those of doc.
const char* const kSqlInventar = R"(
select doc.*, magazie.den_magazie, partener_punct_lucru.partener_punct_lucru as pl_partener_punct_lucru,
       partener_punct_lucru.partener as pl_partener
  from doc
  left join magazie on doc.magazie_sursa = magazie.magazie
  left join partener_punct_lucru on doc.partener = partener_punct_lucru.partener
                                and doc.partener_punct_lucru = partener_punct_lucru.partener_punct_lucru
 where data_doc >= :pDataS and tip_doc = 'Inv'
 order by magazie_sursa, data_doc, tip_doc, nr_doc
)";
// Counted minus book, an empty quantity counting as 0: a surplus above 0, a
// shortage below.
const char* const kSqlPozitii = R"(
select doc_poz.scv, doc_poz.articol, articol.cod_art,
       left(coalesce(nullif(articol.cod_bare, ''), doc_poz.lot), 20)::varchar(20) as cod_bare,
       doc_poz.um, doc_poz.cant as scriptic, doc_poz.cant_refuzata as faptic,
       coalesce(doc_poz.cant_refuzata, 0) - coalesce(doc_poz.cant, 0) as plus_inventar,
       articol.pret_amanunt
  from doc_poz
  left join articol on articol.articol = doc_poz.articol
 where doc_poz.data_doc = :data_doc and doc_poz.tip_doc = :tip_doc and doc_poz.nr_doc = :nr_doc
 order by doc_poz.scv
)";
// Serves the header while it is being edited, when the name joined into the list may belong to the
// previous warehouse.
const char* const kSqlDenMag = R"(select den_magazie from magazie where magazie = :pMagazie)";

const QString kGuardInventar = QStringLiteral("Tastati Commit sau RollBack");

} // namespace

// Evaluated in the constructor's initialiser list, before the base exists, so it must not rely on
// any member of the form.
docbase::EditorSpec TfrmInventarierePad::description()
{
    docbase::EditorSpec s;
    s.className = QStringLiteral("TfrmInventarierePad");
    s.caption = QStringLiteral("Inventariere PAD");
    s.tipDoc = QStringLiteral("Inv");
    s.headerSql = QString::fromLatin1(kSqlInventar);
    // The difference is calculated by the query: 10 in the books and 7 counted give -3, and a line
    // not yet counted gives -10. The bar code falls back to the line's lot when the title has
    // none, null or empty, and is cut to 20 characters.
    s.positionsSql = QString::fromLatin1(kSqlPozitii);
    for (const auto& [f, c] :
         std::initializer_list<std::pair<const char*, const char*>>{{"scv", "Scv"},
                                                                    {"articol", "Articol"},
                                                                    {"cod_art", "CodArt"},
                                                                    {"cod_bare", "CodBare"},
                                                                    {"um", "UM"},
                                                                    {"scriptic", "Scriptic"},
                                                                    {"faptic", "Faptic"},
                                                                    {"plus_inventar", "PlusInventar"},
                                                                    {"pret_amanunt", "PretAmanunt"}}) {
        grid::ColumnSpec col = grid::column(f, c);
        col.readOnly = true;
        s.positionColumns.push_back(col);
    }
    s.searchListClass = QStringLiteral("TfrmInventarierePad_Cauta");
    // The constructor registers its actions under these same texts, so a caption has to be changed
    // in both places.
    s.buttons = {{QStringLiteral("Cautare")}, {QStringLiteral("Import faptic din TXT")}};
    // An unsaved inventory stops its actions alone: the keyboard moves
    // freely between its boxes and its lines.
    s.headerGuardText.clear();
    s.gridGuardText.clear();
    s.actionGuardText = kGuardInventar;
    return s;
}

TfrmInventarierePad::TfrmInventarierePad(QWidget* parent) : DocumentEditorForm(description(), parent)
{
    // The global pointer follows the form created last; the destructor takes this into account.
    frmInventarierePad = this;
    db::Connection* conn = core::dmYRK ? core::dmYRK->pgConn : nullptr;
    dsDenMag = db::newDataset(conn, this, "dsDenMag", QString::fromLatin1(kSqlDenMag), true);
    dsDoc->setObjectName(QStringLiteral("dsdoc"));
    dsDocPoz->setObjectName(QStringLiteral("dsDocPoz_nou"));
    // The positions come from the server's import: the grid only shows them.
    dsDocPoz->setReadOnly(true);
    // Starts as null, which lists nothing, until openDocument binds the chosen date.
    dsDoc->setParam(QStringLiteral("pDataS"), QVariant(), ParamType::Date);
    dsDoc->onNewRecord = [this](Dataset& ds) { onNewInventory(ds); };
    dsDoc->beforePost = [this](Dataset& ds) { beforePostInventory(ds); };
    // Moving to another inventory changes the label too, not only an edit of the warehouse.
    connect(dsDoc, &Dataset::currentChanged, this, [this](int) { core::runReported([this] { citesteDenMag(); }); });
    // The name follows the warehouse however it is typed or chosen.
    connect(dsDoc, &Dataset::opened, this, [this] {
        dsDoc->field(QStringLiteral("magazie_sursa")).onChange = [this](db::Field&) { citesteDenMag(); };
    });

    addLocalAction(QStringLiteral("Cautare"), [this] { cautare(); });
    addLocalAction(QStringLiteral("Import faptic din TXT"), [this] { importFapticDinTxt(); });
    buildUi();

    QHBoxLayout* bar = useListNavigation();
    dtpData = addDatePicker(bar, QStringLiteral("Data"), "dtpData", [this](const QDate& d) { dataAleasa(d); });

    // Starts from the options already set on the grid, so those not named here keep their values.
    grid::GridOptions o = gridPoz->options();
    o.filterRow = true;
    o.footer = true;
    o.editable = false;
    o.appendAllowed = false;
    gridPoz->setOptions(o);
    // The total of the differences is a net figure: a surplus of 5 and a shortage of 3 show as 2,
    // so a total of 0 does not prove that every line agrees.
    gridPoz->setSummaries({{QStringLiteral("scriptic"), grid::SummaryKind::Sum, QStringLiteral("#,##0.##")},
                           {QStringLiteral("faptic"), grid::SummaryKind::Sum, QStringLiteral("#,##0.##")},
                           {QStringLiteral("plus_inventar"), grid::SummaryKind::Sum, QStringLiteral("#,##0.##")}});
    gridPoz->setObjectName(QStringLiteral("cxGrid2"));

    auto* exportRow = new QHBoxLayout;
    exportPair = new analysisframe::ExportPair({QStringLiteral("cxButton3"), QStringLiteral("cxButton4")}, gridPoz,
                                               this, exportRow);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // layout() returns the general QLayout, which has no addLayout; the cast gives access to the
    // vertical box so that both go below what is already there.
    if (auto* l = qobject_cast<QVBoxLayout*>(layout())) {
        l->addLayout(exportRow);
        l->addWidget(StatusBar1);
    }
    updateActionStates();
}

TfrmInventarierePad::~TfrmInventarierePad()
{
    // If a newer form has taken over the global pointer, closing this older one must leave it
    // alone.
    if (frmInventarierePad == this)
        frmInventarierePad = nullptr;
}

void TfrmInventarierePad::buildHeader()
{
    auto* g = new QGridLayout(pnlAntet);
    // Six columns are three pairs of caption and box, the arrangement used by the loop below.
    g->addWidget(navAntet, 0, 0, 1, 6);
    const std::tuple<const char*, const char*, bool> boxes[] = {
        {"*Data", "data_doc", false},      {"TipDoc", "tip_doc", true},       {"*Numar", "nr_doc", false},
        {"DataCrono", "data_crono", true}, {"*Observatii", "obs_txt", false}, {"*Emitent", "emitent", false},
        {"*Operator", "operator", false}};
    int i = 0;
    for (const auto& [caption, field, readOnly] : boxes) {
        // Three boxes to a row, below the navigator in row 0: box 0 lands in row 1, box 3 starts
        // row 2 and box 6 starts row 3, each at column 0. Captions take the even columns and boxes
        // the odd ones.
        const int row = 1 + i / 3;
        const int col = (i % 3) * 2;
        g->addWidget(new QLabel(QString::fromLatin1(caption), pnlAntet), row, col);
        g->addWidget(box(QString::fromLatin1(caption), QString::fromLatin1(field), {}, readOnly), row, col + 1);
        ++i;
    }
    // Rounds up to the first free row. After the loop i is 7, so this gives 1 + 9 / 3 = 4; with
    // six boxes it would be 1 + 8 / 3 = 3.
    const int row = 1 + (i + 2) / 3;
    g->addWidget(new QLabel(QStringLiteral("*Magazie"), pnlAntet), row, 0);
    g->addWidget(box(QStringLiteral("*Magazie"), QStringLiteral("magazie_sursa"), QStringLiteral("TfrmMagazie")), row,
                 1);
    DenMag = new QLabel(pnlAntet);
    DenMag->setObjectName(QStringLiteral("DenMag"));
    g->addWidget(DenMag, row, 2, 1, 4);
}

void TfrmInventarierePad::openDocument()
{
    // The positions depend on the header's key, so they close before it and open after it.
    dsDocPoz->close();
    dsDoc->close();
    // An invalid date is bound as null, which gives an empty list rather than an unlimited one.
    dsDoc->setParam(QStringLiteral("pDataS"), m_dataS.isValid() ? QVariant(m_dataS) : QVariant(), ParamType::Date);
    dsDoc->open();
    dsDocPoz->open();
    citesteDenMag();
}

std::optional<db::Params> TfrmInventarierePad::showingListParams()
{
    // Works on a copy, leaving the parameters of dsDoc as they are; the date follows the same rule
    // as in openDocument.
    db::Params list = dsDoc->params();
    list.set(QStringLiteral("pDataS"), m_dataS.isValid() ? QVariant(m_dataS) : QVariant(), ParamType::Date);
    return list;
}

void TfrmInventarierePad::afterOpenDocument()
{
    dtpData->setDate(ui::clock().today());
}

void TfrmInventarierePad::citesteDeLa(const QDate& from)
{
    ui::WaitCursor wait;
    // Stored before the reopening, because the list's start is bound from this member. With
    // 2024-03-01, inventories of that day and later are listed.
    m_dataS = from;
    reopenDocument();
    updateInregistrare();
}

void TfrmInventarierePad::citesteDenMag()
{
    // a listed inventory's warehouse is named by the list itself; one typed
    // or chosen in the header is looked up
    if (dsDoc->isOpen() && dsDoc->currentRow() >= 0 && !dsDoc->isEditing()) {
        DenMag->setText(dsDoc->value(QStringLiteral("den_magazie")).toString());
        return;
    }
    dsDenMag->close();
    // A record being added may have no current row yet, so editing counts as well. With neither,
    // the warehouse is null.
    const QVariant mag = dsDoc->isOpen() && (dsDoc->currentRow() >= 0 || dsDoc->isEditing())
                             ? dsDoc->value(QStringLiteral("magazie_sursa"))
                             : QVariant();
    // A null warehouse matches no row, so the label is emptied instead of keeping the last name.
    dsDenMag->setParam(QStringLiteral("pMagazie"), mag, ParamType::Text);
    dsDenMag->open();
    DenMag->setText(dsDenMag->isEmpty() ? QString() : dsDenMag->field(QStringLiteral("den_magazie")).asString());
}

void TfrmInventarierePad::onNewInventory(Dataset& ds)
{
    // The type must be the one the list query filters on, or the saved inventory would not appear
    // in it.
    ds.setValue(QStringLiteral("tip_doc"), QStringLiteral("Inv"));
    ds.setValue(QStringLiteral("moneda"), QStringLiteral("Lei"));
    ds.setValue(QStringLiteral("data_crono"), ui::clock().now());
    ds.setValue(QStringLiteral("emitent"), core::gEmitent);
    ds.setValue(QStringLiteral("operator"), core::gEmitent);
    // No warehouse has been set at this point, so the label is read again instead of being left on
    // the previous inventory's.
    citesteDenMag();
}

// A number typed by the user stays; an empty one comes from the series of
// the type, issuer and warehouse.
void TfrmInventarierePad::beforePostInventory(Dataset& ds)
{
    // The date is settled before the number, since the number request below takes it as an
    // argument.
    if (ds.field(QStringLiteral("data_doc")).isNull())
        ds.setValue(QStringLiteral("data_doc"), ui::clock().today());
    if (db::isEmptyValue(ds.value(QStringLiteral("nr_doc"))))
        ds.setValue(QStringLiteral("nr_doc"),
                    core::dmYRK->nextDocumentNumber(ds.value(QStringLiteral("tip_doc")).toString(),
                                                    ds.value(QStringLiteral("emitent")).toString(),
                                                    ds.value(QStringLiteral("magazie_sursa")).toString(),
                                                    ds.field(QStringLiteral("data_doc")).asDate()));
}

void TfrmInventarierePad::dataAleasa(const QDate& d)
{
    if (!dsDoc->isOpen())
        return;
    // Picking a date changes the inventory itself, not the list's start, and leaves the header in
    // editing until it is posted.
    if (!dsDoc->isEditing())
        dsDoc->edit();
    dsDoc->setValue(QStringLiteral("data_doc"), d);
}

void TfrmInventarierePad::lookupHeader(const QString& field)
{
    // The warehouse is the only header field chosen from a list here; a request for another field
    // is ignored.
    if (field != QLatin1String("magazie_sursa"))
        return;
    const auto chosen = nomenclatures::choose(QStringLiteral("TfrmMagazie"));
    // Leaving the list without a choice returns before the header is put into editing, so no
    // unsaved change appears.
    if (!chosen)
        return;
    if (!dsDoc->isEditing())
        dsDoc->edit();
    dsDoc->setValue(QStringLiteral("magazie_sursa"), chosen->value(QStringLiteral("magazie")));
    citesteDenMag();
}

void TfrmInventarierePad::cautare()
{
    if (dsDocPoz->isEditing())
        gridPoz->setFocus();
    // C++ tells capitals apart, so this is another method and not a call back into this one.
    Cautare();
}

void TfrmInventarierePad::importFapticDinTxt()
{
    StatusBar1->clearMessage();
    const QString path = ui::dialogs().openFile(QString());
    if (path.isEmpty())
        return;
    // Declared outside the block so that the outcome outlives the wait cursor, which ends with the
    // block before the result is shown.
    QString refusal;
    {
        ui::WaitCursor wait;
        StatusBar1->showMessage(QStringLiteral("Se preia fisierul ") + path);
        // Refused before anything is touched: the last import stays whole.
        if (!isPadFileName(path)) {
            ui::dialogs().information(QStringLiteral("Fisierul de import trebuie sa aiba extensia .txt !"));
            return;
        }
        // Without a current inventory the three key values are passed as null instead of being
        // read from a missing row.
        const bool any = dsDoc->isOpen() && dsDoc->currentRow() >= 0;
        const PadInventory inventory{any ? dsDoc->value(QStringLiteral("data_doc")) : QVariant(),
                                     any ? dsDoc->value(QStringLiteral("tip_doc")) : QVariant(),
                                     any ? dsDoc->value(QStringLiteral("nr_doc")) : QVariant()};
        refusal = importPadFile(*core::dmYRK->pgConn, path, inventory, [this](int n) {
            StatusBar1->showMessage(QStringLiteral("S-a preluat fisierul TXT"));
            StatusBar1->showMessage(QStringLiteral("S-au preluat") + QString::number(n)
                                    + QStringLiteral(" inregistrari din fisierul TXT"));
            StatusBar1->showMessage(QStringLiteral("Se incearca scrierea in baza de date YRK"));
        });
    }
    // An empty text means success; otherwise it holds the reason, and the positions on screen are
    // not read again.
    if (!refusal.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Import nerealizat! err=") + refusal);
        return;
    }
    // The import writes through the connection and not through this dataset, so the grid shows the
    // new quantities only after being read again.
    dsDocPoz->refresh();
    ui::dialogs().information(QStringLiteral("OK"));
}

void TfrmInventarierePad::formClose()
{
    // The warehouse lookup belongs to this form and is closed here, before the base does its own
    // closing.
    dsDenMag->close();
    DocumentEditorForm::formClose();
}

} // namespace yrk::addons
