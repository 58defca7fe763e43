/*
 * Serves two windows around travel reservations. The to-do list takes the reservation current in
 * the internal orders' window each time it is shown, keeps it in m_comInt, and uses that value
 * both to filter its rows and to fill new ones. The import window first loads a sheet into memory,
 * checks its header and replaces the rows of acurse_avion. A separate button then calls the server
 * function that makes the orders, so the load has to come first.
 */
#include "addons/reservationforms.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "importers/sheetsource.h"
#include "importers/stagingloader.h"
#include "nomenclatures/frmcom_int.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/ui/services.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::addons {

using namespace nomenclatures;

namespace {

NomenclatureSpec toDoDescription()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmToDoListAgTurismRezervare");
    s.caption = QStringLiteral("ToDoList AgTurismRezervare");
    s.datasetName = QStringLiteral("dsto_do_list_ag_turism_rezervare");
    // The left joins keep a task on the list when its operation or its reservation has no matching
    // row. When :com_int is null the comparison is true for no row, so the list comes up empty.
    s.sql = QStringLiteral(R"(
select t.*, o.scv, c.den_comanda, c.data_incep, c.data_sf
  from to_do_list_ag_turism_rezervare t
  left join to_do_list_tip_op_rezervare o on o.operatie = t.operatie
  left join com_int c on c.com_int = t.com_int
 where t.com_int = :com_int
 order by t.com_int, o.scv
)");
    // Only this table is written, by the key below. The columns that the joins bring in are
    // therefore declared read-only further down.
    s.updateTable = QStringLiteral("to_do_list_ag_turism_rezervare");
    s.keyFields = {QStringLiteral("id_to_do")};
    // A posted row is read again because scv and the reservation's name and dates come from the
    // joins and depend on the operatie and com_int just saved.
    s.requeryAfterPost = true;
    s.columns = {colReadOnly("scv", " "),
                 col("operatie", "de rezolvat"),
                 col("data_limita_rezolvare", "data limita rezolvare"),
                 col("data_rezolvare", "rezolvat"),
                 col("agent_rezolvat", "cine a rezolvat"),
                 col("obs", "observatii"),
                 colReadOnly("den_comanda", "rezervare"),
                 colReadOnly("data_incep", "plecare"),
                 colReadOnly("data_sf", "sosire")};
    s.inactiveFilter = InactiveFilter::None;
    s.showRefresh = ShowRefresh::Nothing;
    s.okButton = false;
    s.translate = false;
    s.lookups = {Lookup{{QStringLiteral("operatie")},
                        QStringLiteral("TfrmToDoListTipOpRezervare"),
                        {{QStringLiteral("operatie"), QStringLiteral("operatie")}}}};
    return s;
}

} // namespace

// ---------------------------------------------------------------- to-do list

TfrmToDoListAgTurismRezervare::TfrmToDoListAgTurismRezervare(QWidget* parent)
    : NomenclatureForm(toDoDescription(), parent)
{
    setObjectName(QStringLiteral("frmToDoListAgTurismRezervare"));
    lblAgent = new QLabel(this);
    lblAgent->setObjectName(QStringLiteral("lblAgent"));
    body()->insertWidget(0, lblAgent);
    // The reservation column is not shown: a new row takes the one listed.
    dataset()->onNewRecord = [this](db::Dataset& ds) {
        // m_comInt is read when the row is added, not when the window is built, so the handler
        // follows the reservation set by the latest formShow. Without a reservation the field is
        // set to null, not to an empty string.
        ds.setValue(QStringLiteral("com_int"), m_comInt.isEmpty() ? QVariant() : QVariant(m_comInt));
    };
    resize(1100, 480);
}

void TfrmToDoListAgTurismRezervare::formShow()
{
    // Cleared first, so that a reservation from an earlier showing cannot remain when the checks
    // below find none.
    m_comInt.clear();
    auto* comenzi = ui::FormRegistry::instance().get<TfrmCom_int>(QStringLiteral("TfrmCom_int"));
    // field() is read only when the orders' window exists, its dataset is open and it has a
    // current row. Otherwise m_comInt stays empty and the query gets a null.
    if (comenzi && comenzi->dataset()->isOpen() && comenzi->dataset()->currentRow() >= 0)
        m_comInt = comenzi->dataset()->field(QStringLiteral("com_int")).asString();
    lblAgent->setText(QStringLiteral("Agent ") + core::gEmitent);
    core::runReported([this] {
        db::Dataset* ds = dataset();
        // Closed before the parameter changes, so that open() runs the query with the new
        // reservation instead of keeping the rows of the previous one.
        ds->close();
        ds->setParam(QStringLiteral("com_int"), m_comInt.isEmpty() ? QVariant() : QVariant(m_comInt),
                     db::ParamType::Text);
        ds->open();
    });
    NomenclatureForm::formShow();
}

// ---------------------------------------------------------------- flights

const QStringList& flightColumns()
{
    // This one list fixes the width limit, the length of each loaded row and the table column each
    // sheet column goes to. Reordering it sends the data to other columns.
    static const QStringList c = {QStringLiteral("zi"),   QStringLiteral("avion"),   QStringLiteral("nrcursa"),
                                  QStringLiteral("ruta"), QStringLiteral("plecare"), QStringLiteral("sosire")};
    return c;
}

long loadFlightSchedule(const QString& path)
{
    // Read whole before the table is touched: an unreadable file or a header
    // wider than the table leaves the last load as it was.
    std::unique_ptr<importers::SheetSource> sheet = importers::openSheetFile(path);
    // The value -1 means that no row has arrived yet. The callback uses it to recognise the
    // header, and the check after the loop to recognise an empty file.
    int width = -1;
    std::vector<std::vector<QVariant>> rows;
    sheet->forEachRow([&](int row, const QVariantList& cells) {
        if (width < 0) {
            // The header must have row index 0. If the first row delivered has any other index,
            // the file is refused rather than a data row being taken for the header.
            if (row != 0)
                throw db::UserError(QStringLiteral("Fisierul %1 nu are capul de tabel pe primul rand").arg(path));
            // The header's cell count becomes the width for the whole file. Six columns pass,
            // seven are refused, and a narrower header is accepted.
            width = int(cells.size());
            if (width > flightColumns().size())
                throw db::UserError(QStringLiteral("Fisierul %1 are %2 coloane; sunt admise cel mult %3: %4")
                                        .arg(path)
                                        .arg(width)
                                        .arg(flightColumns().size())
                                        .arg(flightColumns().join(QStringLiteral(", "))));
            return true;
        }
        std::vector<QVariant> values(flightColumns().size());
        // Cells are matched by position, not by header text. With a header of 4 cells, a row of 6
        // gives its first 4 values and a row of 3 gives 3; the remaining slots of the six stay
        // null.
        for (int i = 0; i < width && i < cells.size(); ++i)
            values[i] = importers::stagedText(cells[i]);
        rows.push_back(std::move(values));
        return true;
    });
    if (width < 0)
        throw db::UserError(QStringLiteral("Fisierul %1 este gol").arg(path));
    // the header is the first line
    return importers::stageRows(*core::dmYRK->pgConn, QStringLiteral("acurse_avion"), flightColumns(), rows, 2);
}

TfrmImportCurseAvioaneExcel::TfrmImportCurseAvioaneExcel(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmImportCurseAvioaneExcel"));
    setWindowTitle(QStringLiteral("Import Curse Avioane"));
    auto* l = new QVBoxLayout(this);
    btnImporta = new QPushButton(QStringLiteral("Importa Fisier Excel"), this);
    btnImporta->setObjectName(QStringLiteral("btnImporta"));
    btnInsereaza = new QPushButton(QStringLiteral("Insereaza Comenzi"), this);
    btnInsereaza->setObjectName(QStringLiteral("btnInsereaza"));
    // The link target is only a placeholder: the handler ignores it, and modelFisier builds the
    // real address.
    labelYrkhelp = new QLabel(QStringLiteral("<a href=\"model\">Model Fisier</a>"), this);
    labelYrkhelp->setObjectName(QStringLiteral("labelYrkhelp"));
    l->addWidget(btnImporta);
    l->addWidget(btnInsereaza);
    l->addWidget(labelYrkhelp);
    l->addStretch(1);
    // The actions raise their refusals as exceptions, and an exception must not leave a Qt slot.
    // For that reason each of them runs inside runReported.
    connect(btnImporta, &QPushButton::clicked, this, [this] { core::runReported([this] { importaFisier(); }); });
    connect(btnInsereaza, &QPushButton::clicked, this, [this] { core::runReported([this] { insereazaComenzi(); }); });
    connect(labelYrkhelp, &QLabel::linkActivated, this, [this] { core::runReported([this] { modelFisier(); }); });
    resize(360, 180);
}

void TfrmImportCurseAvioaneExcel::importaFisier()
{
    const QString path = ui::dialogs().openFile(QString());
    // An empty path means that no file was chosen. Raising here also skips the success message at
    // the end.
    if (path.isEmpty())
        throw db::UserError(QStringLiteral("Nu s-a ales niciun fisier..."));
    {
        ui::WaitCursor wait;
        loadFlightSchedule(path);
    }
    ui::dialogs().information(QStringLiteral("Fisierul a fost importat!"));
}

void TfrmImportCurseAvioaneExcel::insereazaComenzi()
{
    try {
        // Declared inside the try block, so that it is destroyed before either message opens, on
        // success as well as on failure.
        ui::WaitCursor wait;
        core::dmYRK->pgConn->exec(QStringLiteral("SELECT * FROM o_rividerude_import_curse_avion(:pemitent)"),
                                  db::Params().set(QStringLiteral("pemitent"), core::gEmitent, db::ParamType::Text));
    } catch (const db::DbError& e) {
        ui::dialogs().information(db::userMessage(QStringLiteral("Nu s-au inserat comenzile"), e));
        return;
    }
    ui::dialogs().information(QStringLiteral("Comenzile au fost inserate!"));
}

void TfrmImportCurseAvioaneExcel::modelFisier()
{
    ui::shell().execute(QStringLiteral("open"),
                        helpPageAddress(QStringLiteral("help_yrk/ModelImportCurseAvioane.csv")));
}

} // namespace yrk::addons
