/*
 * Lets the clerk pick a report from a catalogue, fill in its period and filters, and send it to
 * print, to an Excel form or to an XML file. Moving to another row rebuilds the panel from that
 * report's launch layout. The visibility set there is state the later steps rely on: it decides
 * which dates are demanded and is handed on when the period is resolved. The XML export, and those
 * prints whose group asks for it, write the period to the database before the data is read. Filter
 * texts must pass a literal check before they go into a print's where clause.
 */
#include "reports/frmraportnou.h"

#include "analysisframe/analysisform.h"
#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/frmprocedures.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/periodrow.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/navigator.h"
#include "platform/ui/services.h"
#include "reports/frmexportexcel.h"
#include "reports/frmfiltru.h"
#include "reports/tabelainxml.h"

#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::reports {

namespace {

const QString kDataInceputRaport = QStringLiteral("Data de inceput trebuie completata...");
const QString kDataSfarsitRaport = QStringLiteral("Data de sfarsit trebuie completata...");

// Where a filter row puts its button and its box.
constexpr int kButtonLeft = 274;
// A button is 120 wide, so it ends at 274 + 120 = 394 and leaves five pixels before its box.
constexpr int kEditLeft = 399;
// Rows count from 1 and lie 25 pixels apart: row 1 is at 11, row 6 at 136.
int buttonTop(int row)
{
    return 25 * (row - 1) + 11;
}
// Two pixels below the button's top, because the box is 21 high and the button 23: in row 1 both
// end at 34.
int editTop(int row)
{
    return 25 * (row - 1) + 13;
}

// The filters the form shows as designed, before any row is chosen.
const QStringList kDesignFilters{QStringLiteral("partener"), QStringLiteral("cont"), QStringLiteral("grPartener"),
                                 QStringLiteral("moneda"),   QStringLiteral("loc"),  QStringLiteral("grDoc")};

QDate firstOfMonthRaport(const QDate& d)
{
    return QDate(d.year(), d.month(), 1);
}
// The day count comes from the date's own month, so February ends on the 29th in a leap year.
QDate lastOfMonth(const QDate& d)
{
    return QDate(d.year(), d.month(), d.daysInMonth());
}

} // namespace

TfrmRaportNou::TfrmRaportNou(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmRaportNou"));
    setWindowTitle(QStringLiteral("Liste Noi"));
    // Without the data module the datasets are built on a null connection. None is opened in this
    // constructor; the catalogue waits for formShow and the journals for exportXml.
    db::Connection* pg = core::dmYRK ? core::dmYRK->pgConn : nullptr;

    dsRaport_jr = new db::Dataset(pg, this);
    dsRaport_jr->setObjectName(QStringLiteral("dsRaport_jr"));
    // a report withdrawn from the catalogue is not offered: it would print
    // nothing the clerk could use
    dsRaport_jr->setSql(QStringLiteral(R"(
select * from raport_jr where aplicatie = :paramAplicatie and not coalesce(discontinued, false) order by den_raport
)"));
    dsRaport_jr->setReadOnly(true);
    // Builds a journal dataset from the SQL that journalXml holds for the code. The lookup is
    // dereferenced at once, so both codes used below must keep their entries there.
    const auto journal = [this, pg](const char* name, const QString& code) {
        auto* ds = new db::Dataset(pg, this);
        ds->setObjectName(QString::fromLatin1(name));
        ds->setSql(journalXml(code)->sql);
        ds->setReadOnly(true);
        return ds;
    };
    dsExport_view_jurnal_cump2007 = journal("dsExport_view_jurnal_cump2007", QStringLiteral("rFZJurnalCumpPL"));
    dsExport_view_jurnal_cump_plati_cercetare =
        journal("dsExport_view_jurnal_cump_plati_cercetare", QStringLiteral("rFZJurnalCumpPLCercetare"));

    lblAplicatie = new QLabel(this);
    lblAplicatie->setObjectName(QStringLiteral("Label1"));
    cxGrid1 = new grid::DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setDataset(dsRaport_jr);
    grid::GridDescription d;
    d.columns = {grid::column("den_raport", "den_raport"), grid::column("clasa", "clasa"),
                 grid::column("discontinued", "discontinued", grid::ColumnSpec::CheckBox),
                 grid::column("r_java_service", "r_java_service")};
    d.options.editable = false;
    d.options.appendAllowed = false;
    d.options.deleteAllowed = false;
    d.options.filterRow = true;
    cxGrid1->setup(d);
    navigator = new grid::Navigator(cxGrid1, this);
    navigator->setButtons(
        {grid::Navigator::First, grid::Navigator::Prior, grid::Navigator::Next, grid::Navigator::Last});
    connect(cxGrid1, &grid::DataGrid::currentRecordChanged, this,
            [this] { core::runReported([this] { rowChanged(); }); });

    // The period and the filters share one panel; the filters sit at fixed
    // places so that a report's filters always fill the rows from the top.
    pnlFiltre = new QWidget(this);
    pnlFiltre->setObjectName(QStringLiteral("Panel1"));
    // Room for six filter rows: 399 + 330 = 729 wide and 136 + 30 = 166 high, while the button of
    // row 6 ends at 159.
    pnlFiltre->setMinimumSize(kEditLeft + 330, buttonTop(6) + 30);
    grpPerioada = new QGroupBox(QStringLiteral(" Alege Perioada "), pnlFiltre);
    grpPerioada->setObjectName(QStringLiteral("cxGroupBox1"));
    grpPerioada->setGeometry(4, 4, 262, 150);
    auto* startLabel = new QLabel(QStringLiteral("DataInceput"), grpPerioada);
    startLabel->setGeometry(10, 24, 80, 20);
    cxDateEdit1 = new OptionalDateEdit(grpPerioada);
    cxDateEdit1->setObjectName(QStringLiteral("cxDateEdit1"));
    cxDateEdit1->setToolTip(QStringLiteral("data inceput"));
    cxDateEdit1->setGeometry(95, 22, 120, 24);
    auto* endLabel = new QLabel(QStringLiteral("DataSfarsit"), grpPerioada);
    endLabel->setGeometry(10, 52, 80, 20);
    cxDateEdit2 = new OptionalDateEdit(grpPerioada);
    cxDateEdit2->setObjectName(QStringLiteral("cxDateEdit2"));
    cxDateEdit2->setToolTip(QStringLiteral("data sfarsit"));
    cxDateEdit2->setGeometry(95, 50, 120, 24);
    // a date edit and its label come and go together
    m_startLabel = startLabel;
    // Kept as members because applyLayout shows or hides each label after its date edit.
    m_endLabel = endLabel;
    btnLunaCurenta = new QPushButton(QStringLiteral("luna curenta"), grpPerioada);
    btnLunaCurenta->setGeometry(10, 84, 120, 24);
    btnLunaAnterioara = new QPushButton(QStringLiteral("luna anterioara"), grpPerioada);
    btnLunaAnterioara->setGeometry(134, 84, 120, 24);
    btnDouaLuni = new QPushButton(QStringLiteral("doua luni in urma"), grpPerioada);
    btnDouaLuni->setGeometry(10, 114, 120, 24);
    connect(btnLunaCurenta, &QPushButton::clicked, this, [this] { core::runReported([this] { lunaCurenta(); }); });
    connect(btnLunaAnterioara, &QPushButton::clicked, this,
            [this] { core::runReported([this] { lunaAnterioara(); }); });
    connect(btnDouaLuni, &QPushButton::clicked, this, [this] { core::runReported([this] { douaLuniInUrma(); }); });

    int row = 0;
    for (const FilterKind& k : filterKinds()) {
        auto* b = new QPushButton(k.caption, pnlFiltre);
        b->setObjectName(QStringLiteral("btn_") + k.name);
        auto* e = new QLineEdit(pnlFiltre);
        e->setObjectName(QStringLiteral("edt_") + k.name);
        e->setToolTip(k.hint);
        e->setPlaceholderText(k.hint);
        m_buttons.insert(k.name, b);
        m_edits.insert(k.name, e);
        // indexOf gives -1 for a kind outside the design, so 0 here means "no design row". For
        // "loc", index 4 becomes row 5, with its button at 111.
        const int designRow = kDesignFilters.indexOf(k.name) + 1;
        // Kinds outside the design take rows 1, 2, 3 and so on, and may overlap the designed ones;
        // they start hidden and puneButon moves them before showing them. The counter advances in
        // this call only, so the box's line below must follow it to land on the same row.
        b->setGeometry(kButtonLeft, buttonTop(designRow ? designRow : ++row), 120, 23);
        e->setGeometry(kEditLeft, editTop(designRow ? designRow : row), 320, 21);
        b->setVisible(designRow > 0);
        e->setVisible(designRow > 0);
        // A copy for the click handler, which runs long after the loop's reference k is gone.
        const QString kind = k.name;
        connect(b, &QPushButton::clicked, this, [this, kind] { core::runReported([&] { alegeFiltru(kind); }); });
        // Must come after setGeometry, since the caption is measured against the button's final
        // width.
        fitCaption(b);
    }

    auto* actions = new QGroupBox(QStringLiteral("cum se listeaza"), this);
    actions->setObjectName(QStringLiteral("cxGroupBox2"));
    btnPrint = new QPushButton(QStringLiteral("Print"), actions);
    btnPrint->setObjectName(QStringLiteral("cxButton1"));
    btnExportExcel = new QPushButton(QStringLiteral("ExportExcel"), actions);
    btnExportExcel->setObjectName(QStringLiteral("cxButton2"));
    btnExportXML = new QPushButton(QStringLiteral("ExportXML"), actions);
    btnExportXML->setObjectName(QStringLiteral("cxButton3"));
    auto* al = new QVBoxLayout(actions);
    al->addWidget(btnPrint);
    al->addWidget(btnExportExcel);
    al->addWidget(btnExportXML);
    connect(btnPrint, &QPushButton::clicked, this, [this] { core::runReported([this] { print(); }); });
    connect(btnExportExcel, &QPushButton::clicked, this, [this] { core::runReported([this] { exportExcel(); }); });
    connect(btnExportXML, &QPushButton::clicked, this, [this] { core::runReported([this] { exportXml(); }); });

    auto* top = new QHBoxLayout;
    top->addWidget(pnlFiltre);
    top->addWidget(actions);
    top->addStretch();
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(lblAplicatie);
    // The stretch of 1 gives the grid the extra height when the window grows.
    main->addWidget(cxGrid1, 1);
    main->addWidget(navigator);
    resize(1180, 720);
}

TfrmRaportNou::~TfrmRaportNou() = default;

// Loads the catalogue for paramAplicatie, which the caller has to set before showing the form. The
// remembered row and code are reset first, so that each showing lays the panel out anew even if
// the same report is current again.
void TfrmRaportNou::formShow()
{
    lblAplicatie->setText(QStringLiteral("  ") + paramAplicatie + QStringLiteral("  "));
    dsRaport_jr->setParam(QStringLiteral("paramAplicatie"), paramAplicatie);
    // -2 can't match a current row, as rowChanged turns back for negative ones before it compares.
    m_lastRow = -2;
    m_lastCode.clear();
    if (dsRaport_jr->isOpen())
        dsRaport_jr->refresh();
    else
        dsRaport_jr->open();
    // Called directly so the layout doesn't depend on the grid signalling a change. If the signal
    // has already come, the row and code match and this call does nothing.
    rowChanged();
}

// Gives an empty string when the catalogue is closed or has no current row; print stops quietly on
// that.
QString TfrmRaportNou::currentCode() const
{
    if (!dsRaport_jr->isOpen() || dsRaport_jr->currentRow() < 0)
        return {};
    return dsRaport_jr->value(QStringLiteral("r_java_service")).toString();
}

void TfrmRaportNou::rowChanged()
{
    // Only a row makes a layout: an empty catalogue keeps the design.
    if (!dsRaport_jr->isOpen() || dsRaport_jr->currentRow() < 0)
        return;
    const QString code = currentCode();
    // Both are compared: after a refresh the same row number may hold another report, and two rows
    // may carry the same code. A repeated signal for an unchanged row has to stop here, because
    // applyLayout would wipe the dates and filters already typed.
    if (dsRaport_jr->currentRow() == m_lastRow && code == m_lastCode)
        return;
    m_lastRow = dsRaport_jr->currentRow();
    m_lastCode = code;
    applyLayout();
}

// The filter rows keep their fixed places; a caption longer than its button
// (fonts here are wider than the ones the places were drawn for) is set a
// little smaller rather than clipped.
void TfrmRaportNou::fitCaption(QPushButton* b)
{
    QFont f = b->font();
    // Eight pixels are kept free for the button's edges, so a 120 wide button leaves 112 for the
    // text.
    const int room = b->width() - 8;
    // Shrinks in half-point steps and stops at about 6.5 points, even if the caption is still too
    // wide. A font sized in pixels reports -1 points, so it's left as it is.
    while (QFontMetrics(f).horizontalAdvance(b->text()) > room && f.pointSizeF() > 6.5)
        f.setPointSizeF(f.pointSizeF() - 0.5);
    b->setFont(f);
}

// Starts from a blank panel, with no dates, no filters and the three month buttons shown, then
// turns on what the report's layout names. A code without a layout keeps that blank state.
void TfrmRaportNou::applyLayout()
{
    cxDateEdit1->clearValue();
    cxDateEdit2->clearValue();
    cxDateEdit1->setVisible(false);
    cxDateEdit2->setVisible(false);
    for (QPushButton* b : m_buttons)
        b->setVisible(false);
    // Hidden boxes are emptied too: filterTexts reads every box, so a text left from the previous
    // report would travel along with the next one.
    for (QLineEdit* e : m_edits) {
        e->clear();
        e->setVisible(false);
    }
    for (QPushButton* b : {btnLunaCurenta, btnLunaAnterioara, btnDouaLuni})
        b->setVisible(true);

    const std::optional<LaunchLayout> layout = launchLayout(currentCode());
    if (layout) {
        const QDate today = ui::clock().today();
        switch (layout->period) {
        case PeriodMode::Period:
            cxDateEdit1->setVisible(true);
            cxDateEdit2->setVisible(true);
            break;
        case PeriodMode::PeriodToday:
            cxDateEdit1->setValue(today);
            cxDateEdit2->setValue(today);
            cxDateEdit1->setVisible(true);
            cxDateEdit2->setVisible(true);
            break;
        case PeriodMode::EndOnly:
            cxDateEdit2->setVisible(true);
            break;
        // Both dates are today but stay out of sight, so checkVisibleDates asks for nothing. The
        // month buttons are hidden as well, since they would overwrite dates the clerk can't see.
        case PeriodMode::TodayHidden:
            cxDateEdit1->setValue(today);
            cxDateEdit2->setValue(today);
            for (QPushButton* b : {btnLunaCurenta, btnLunaAnterioara, btnDouaLuni})
                b->setVisible(false);
            break;
        case PeriodMode::None:
            break;
        }
        // The order in the layout is the order on screen, counted from row 1: the third filter
        // gets its button at 61 and its box at 63.
        for (int i = 0; i < layout->filters.size(); ++i)
            puneButon(layout->filters[i], i + 1);
    }
    // isVisibleTo asks whether the edit would show if its group did. Plain isVisible would be
    // false while the form itself is not yet on screen, and the labels would stay hidden.
    m_startLabel->setVisible(cxDateEdit1->isVisibleTo(grpPerioada));
    m_endLabel->setVisible(cxDateEdit2->isVisibleTo(grpPerioada));
}

// Moves a filter's button and box to the given row and shows them. A name without widgets is
// skipped, which leaves its row blank.
void TfrmRaportNou::puneButon(const QString& numeButon, int carePozitie)
{
    QPushButton* b = m_buttons.value(numeButon);
    QLineEdit* e = m_edits.value(numeButon);
    if (!b || !e)
        return;
    b->move(kButtonLeft, buttonTop(carePozitie));
    e->move(kEditLeft, editTop(carePozitie));
    b->setVisible(true);
    e->setVisible(true);
}

void TfrmRaportNou::alegeFiltru(const QString& kind)
{
    const FilterKind* k = filterKind(kind);
    if (!k)
        return;
    auto* dialog = ui::FormRegistry::instance().get<TfrmFiltru>(k->dialog);
    // A cancelled dialog leaves the box as it was; an accepted one replaces the whole text rather
    // than adding to it.
    if (!dialog || dialog->showModal() != ui::ModalResult::Ok)
        return;
    m_edits.value(kind)->setText(dialog->result());
}

// Fills both edits, even one the layout keeps hidden. On 15 March it gives 1 to 31 March.
void TfrmRaportNou::lunaCurenta()
{
    const QDate first = firstOfMonthRaport(ui::clock().today());
    cxDateEdit1->setValue(first);
    cxDateEdit2->setValue(lastOfMonth(first));
}

void TfrmRaportNou::lunaAnterioara()
{
    // Goes to the first of the month before stepping back, so the end is then taken from the
    // earlier month's own length. On 10 January this gives 1 to 31 December of the year before.
    const QDate first = firstOfMonthRaport(ui::clock().today()).addMonths(-1);
    cxDateEdit1->setValue(first);
    cxDateEdit2->setValue(lastOfMonth(first));
}

void TfrmRaportNou::douaLuniInUrma()
{
    // On 31 March this gives 1 to 31 January.
    const QDate first = firstOfMonthRaport(ui::clock().today()).addMonths(-2);
    cxDateEdit1->setValue(first);
    cxDateEdit2->setValue(lastOfMonth(first));
}

QHash<QString, QString> TfrmRaportNou::filterTexts() const
{
    QHash<QString, QString> out;
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        out.insert(it.key(), it.value()->text().trimmed());
    return out;
}

// Checks only the kinds passed in, those the print group reads, but returns the texts of all
// boxes. The first text that is not a literal list throws and so stops the print.
QHash<QString, QString> TfrmRaportNou::checkedFilters(const QStringList& kinds) const
{
    const QHash<QString, QString> texts = filterTexts();
    for (const QString& kind : kinds) {
        const QString text = texts.value(kind);
        const FilterKind* k = filterKind(kind);
        // The empty test has to stay first. A kind without a box has no text, so it is skipped
        // before k, null for an unknown kind, could be dereferenced.
        if (text.isEmpty() || isLiteralList(text, k->pairs))
            continue;
        // The box is spliced into the where clause: only the literals a
        // filter dialog hands back may go there.
        throw db::UserError(
            k->pairs ? QStringLiteral("Filtrul \"%1\" trebuie sa contina perechi de conturi intre paranteze, "
                                      "de exemplu ('401','401.01'). Raportul nu a fost cerut.")
                           .arg(k->hint)
                     : QStringLiteral("Filtrul \"%1\" trebuie sa contina valori intre apostrofuri despartite prin "
                                      "virgula, de exemplu 'A','B'. Raportul nu a fost cerut.")
                           .arg(k->hint));
    }
    return texts;
}

// Demands a date only where the layout shows its edit. With both empty, the message is about the
// start, which is tested first.
void TfrmRaportNou::checkVisibleDates() const
{
    if (cxDateEdit1->isVisibleTo(grpPerioada) && cxDateEdit1->isEmpty())
        throw db::UserError(kDataInceputRaport);
    if (cxDateEdit2->isVisibleTo(grpPerioada) && cxDateEdit2->isEmpty())
        throw db::UserError(kDataSfarsitRaport);
}

// An empty edit is passed as a null QDate together with its visibility, so resolvePeriod can tell
// a missing date from one the layout hides.
PrintPeriod TfrmRaportNou::resolvedPeriod() const
{
    return resolvePeriod(cxDateEdit1->isEmpty() ? QDate() : cxDateEdit1->value(),
                         cxDateEdit2->isEmpty() ? QDate() : cxDateEdit2->value(), cxDateEdit1->isVisibleTo(grpPerioada),
                         cxDateEdit2->isVisibleTo(grpPerioada), ui::clock().today());
}

// Stores the period in the database for what reads it next. It needs a live data module, as the
// connection is dereferenced without a test.
void TfrmRaportNou::writePeriod(const QDate& start, const QDate& end, const QDate& sfF)
{
    db::Connection& pg = *core::dmYRK->pgConn;
    db::Params p;
    p.set(QStringLiteral("data_incep"), start, db::ParamType::Date);
    p.set(QStringLiteral("data_sf"), end, db::ParamType::Date);
    // With no valid third date the parameter is left out altogether, not sent as null.
    if (sfF.isValid())
        p.set(QStringLiteral("data_sf_f"), sfF, db::ParamType::Date);
    db::writePeriodRow(pg, p);
}

void TfrmRaportNou::research(const PrintPeriod& p)
{
    buildResearchBalance(p.start, p.end);
}

// Everything that can refuse the print comes first: missing dates, a reversed period, an unknown
// code, a bad filter. Only then is the period written, the research balance built and the report
// requested, so a refusal leaves the database untouched.
void TfrmRaportNou::print()
{
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    checkVisibleDates();
    // A period typed upside down is refused before anything is written or
    // asked, as every list form refuses it.
    if (!cxDateEdit1->isEmpty() && !cxDateEdit2->isEmpty() && cxDateEdit1->value() > cxDateEdit2->value()) {
        ui::dialogs().information(kPerioadaInversata);
        return;
    }
    const PrintGroup* group = printGroup(code);
    if (!group) {
        // A row the launcher cannot print says so, with its code.
        ui::dialogs().information(excelTarget(code) ? kDoarExcel.arg(code) : kCodNecunoscut.arg(code));
        return;
    }
    const QHash<QString, QString> filters = checkedFilters(filtersRead(*group));
    const PrintPeriod period = resolvedPeriod();

    // Lives outside the lambda so that the message can be shown after the print has ended and the
    // wait cursor is gone.
    QString shellError;
    core::guardPrint([&] {
        ui::WaitCursor wait;
        switch (group->preparation) {
        case Preparation::PeriodWrite:
            writePeriod(period.start, period.end);
            break;
        case Preparation::PeriodWriteWithSfF:
            // The extra date is the day before the period: a start on 1 March sends the last day
            // of February.
            writePeriod(period.start, period.end, period.start.addDays(-1));
            break;
        case Preparation::MonthWrite: {
            // The period written is the one journalMonth derives, while the title, the filters and
            // the research below still use the resolved one.
            const PrintPeriod month = journalMonth(period);
            writePeriod(month.start, month.end);
            break;
        }
        case Preparation::MonthWriteWithSfF: {
            const PrintPeriod month = journalMonth(period);
            writePeriod(month.start, month.end, month.start.addDays(-1));
            break;
        }
        // Neither writes a period here. Whether the research balance is built is decided by
        // researchCodes below, not by this value.
        case Preparation::Research:
        case Preparation::None:
            break;
        }
        // Has to run before the report is requested, so that the balance is ready for it.
        if (group->researchCodes.contains(code))
            research(period);
        const QString open = QStringLiteral("Open");
        // Two ways to ask for the report: list reports send six dates and a where clause assembled
        // from the filters, the others a title and a where clause made by the group itself.
        if (group->dataList) {
            const std::array<QDate, 6> d = sixDates(*group, period);
            shellError =
                core::procedures().printRaportDataList(d[0], d[1], d[2], d[3], d[4], d[5], QStringLiteral("Lei"), 1,
                                                       QString(), assembleWhere(*group, filters), code, code, open, 1);
        } else {
            shellError = core::procedures().printRaportDoiParam(group->title(period), group->where(period, filters),
                                                                code, code, open, 1);
        }
    });
    // The PDF is written; the user is told when it could not be opened.
    if (!shellError.isEmpty())
        ui::dialogs().error(shellError);
}

// Opens the form tied to the report's Excel target. A report without a target, or a form that is
// not registered, ends it without a message.
void TfrmRaportNou::exportExcel()
{
    const ExcelTarget* target = excelTarget(currentCode());
    if (!target)
        return;
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    if (!registry.isRegistered(target->form))
        return;
    ui::Form* form = registry.get(target->form);
    if (!form)
        return;
    // A form left open from an earlier export is not shown anew: it takes
    // this export's period below, as a showing would.
    const bool open = form->isVisible();
    // The dates go in before the form is shown. The cast limits this to TfrmExportExcel; any other
    // form opens without them.
    if (target->step == ExcelTarget::DatesBeforeShow) {
        if (auto* excel = qobject_cast<TfrmExportExcel*>(form))
            excel->setDates(cxDateEdit1->value(), cxDateEdit2->value());
    }
    // The research tables are built for the period before the form reads them.
    if (target->step == ExcelTarget::ResearchBeforeShow)
        research(resolvedPeriod());
    form->show();
    form->raise();
    // The flag was read before show(), after which the form would count as visible in either case.
    if (open)
        if (auto* excel = qobject_cast<TfrmExportExcel*>(form))
            excel->takeShowingPeriod();
}

// Writes the period, runs the journal's dataset and saves its rows to the chosen file. A report
// without a journal entry does nothing.
void TfrmRaportNou::exportXml()
{
    const JournalXml* journal = journalXml(currentCode());
    if (!journal)
        return;
    checkVisibleDates();
    // Every code but the first falls to the second dataset, so a further journal needs a branch
    // here as well as its entry in the table.
    db::Dataset* source = journal->code == QLatin1String("rFZJurnalCumpPL") ? dsExport_view_jurnal_cump2007
                                                                            : dsExport_view_jurnal_cump_plati_cercetare;
    const PrintPeriod period = resolvedPeriod();
    // The dataset gets no period parameter here, so the row must be written before it is opened or
    // refreshed.
    writePeriod(period.start, period.end);
    analysisframe::openOrRefresh(source);
    const QString file = chooseXmlFile(journal->folder, journal->fileName);
    // Cancelling the file choice leaves the period written and the dataset open; the next export
    // goes through openOrRefresh again.
    if (file.isEmpty())
        return;
    QString message;
    if (!fncTabelaInXml(source, file, message)) {
        ui::dialogs().error(message);
        return;
    }
    // Reached only after a successful export; a failed one reports its message and keeps the
    // dataset open.
    source->close();
    ui::dialogs().information(QStringLiteral("Fisierul se gaseste in ") + file);
}

} // namespace yrk::reports
