/*
 * Shows the report catalogue, narrows it by class and by the discontinued flag, and runs the
 * report of the current row. Showing the form rebuilds the class buttons, reads the catalogue
 * again and filters it. dispatch() takes the current row from catalogueRow() and walks the routing
 * table of dispatchSections(), by application and then by code or class, to open a registered form
 * or call an action. The Intrastat print and the XML export ask for their month through the same
 * dialog. While it lives, the form also serves as the report context of the list forms, and the
 * destructor withdraws it.
 */
#include "reports/frmraport.h"
#include "reports/suitelistroutes.h"

#include "core/dmyrk.h"
#include "core/frmprocedures.h"
#include "core/listsql.h"
#include "core/traducere.h"
#include "platform/db/connection.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/navigator.h"
#include "platform/ui/errorreport.h"
#include "platform/ui/services.h"
#include "reports/frmdialoglistadeclaratieintrastat.h"
#include "reports/frmlistrestplefecte.h"
#include "reports/tabelainxml.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace yrk::reports {

namespace {

const QString kToateClasele = QStringLiteral("Toate Clasele");
const QString kInElaborare = QStringLiteral("Functie in curs de elaborare....");

using Shown = DispatchGroup::Shown;

// An empty target is allowed: dispatch() then treats the code as handled, opens nothing and shows
// no message.
DispatchGroup group(QStringList codes, const char* target, Shown shown = Shown::Modal,
                    std::function<void(ui::Form&)> before = {})
{
    DispatchGroup g;
    g.codes = std::move(codes);
    g.target = QString::fromLatin1(target);
    g.shown = shown;
    g.before = std::move(before);
    return g;
}

// The target stays empty here, which is harmless because dispatch() tests the action before the
// target.
DispatchGroup actionGroup(QStringList codes, std::function<void(TfrmRaport&)> action)
{
    DispatchGroup g;
    g.codes = std::move(codes);
    g.action = std::move(action);
    return g;
}

// The balances show their start date; the balances at a date hide it and
// name the end date for what it is.
std::function<void(ui::Form&)> balancePeriod(bool withStart, const char* endCaption)
{
    // The closure keeps the pointer endCaption, not a copy of the text, and lives as long as the
    // routing table. Callers must therefore pass a string literal or something that lasts as long.
    return [withStart, endCaption](ui::Form& f) {
        for (const char* name : {"Label1", "cxDateEdit1"})
            if (auto* w = f.findChild<QWidget*>(QString::fromLatin1(name)))
                w->setVisible(withStart);
        if (auto* l = f.findChild<QLabel*>(QStringLiteral("Label2")))
            l->setText(QString::fromLatin1(endCaption));
    };
}

// Makes the named controls of the form visible.
std::function<void(ui::Form&)> shown(QStringList names)
{
    // The names are moved into the closure because it is called long after this function has
    // returned. A name the form does not have is skipped.
    return [names = std::move(names)](ui::Form& f) {
        for (const QString& name : names)
            if (auto* w = f.findChild<QWidget*>(name))
                w->setVisible(true);
    };
}

// Order matters on two levels. dispatch() runs the sections that fit the application one after
// another in this order, while inside a section the first matching group wins.
QList<DispatchSection> makeSections()
{
    QList<DispatchSection> s;

    DispatchSection furn;
    furn.aplicatie = QStringLiteral("Furnizori");
    furn.message = kInElaborare;
    // Two groups open TfrmListeFurnizori_Balante with different hooks. Each hook sets both the
    // visibility of the start date and the end caption, so neither depends on what the other left
    // behind. FurnComenziD and FurnComenziC have an empty target, so they pass without the
    // section's message.
    furn.groups = {
        group({"FZFNepl30DataEmD",
               "FZFNepl30FurnD",
               "FZFNepl30FurnC",
               "FZFNeplScadente",
               "FZFNepl30Orizontal",
               "FZFNepl30FurnCS",
               "FurnRestPlMScadFD2R4",
               "FZFNeplContFurnD",
               "FZFNeplContFurnC",
               "FZFNeplFurnComD",
               "FZFNeplValFurnC",
               "FZFNeplFurnGarD",
               "FZFNeplFurnD",
               "FZFNeplFurnDAvans",
               "FZFNeplFurnCAvans",
               "FZFNeplNrZileScD",
               "FZExtrConfirmSold",
               "FZExtrConfirmSoldC",
               "FZExtrConfirmSoldC_R",
               "FZFNeplGarD",
               "FZFNeplGrFactD",
               "FZFNeplGrFactC",
               "FZFNeplFurnFaraGarD",
               "FZFNeplLunD",
               "FurnF",
               "FurnYRK"},
              "TfrmListeFurnizori_RestComFin"),
        group({"FZPlatiFurnD", "FZPlatiContFurnD", "FZPlatiContFurnC", "FZPlatiFurnCafC", "FZPlatiContZileD",
               "FZPlatiComFurnD", "FZPlatiContModPlC"},
              "TfrmListeFurnizori_PerFin"),
        group({"FurnIntrCPD10R1",
               "FurnIntrFPD10R2",
               "FurnIntrCD10R3",
               "FurnIntrCC10R4",
               "FurnIntrZile",
               "FurnIntrDet",
               "FurnIntrComD",
               "FurnIntrComC",
               "FurnSahD10R5",
               "FurnSahGD10R5",
               "FurnSahContFC10R7",
               "FurnSahContC10R8",
               "FurnJurnalCump4R",
               "FurnJurnalCumpConsignatie",
               "FurnJurnalCumpTVALaPlata",
               "CentralizatorJurnalCump",
               "FurnJurnalCump4R1",
               "FurnJurnCump_Holding",
               "FurnJurnalCump4R1Loc",
               "AIC-LIC",
               "FurnFactPlati",
               "FurnFactPerC",
               "FurnFactPerD",
               "FurnTopCumpC"},
              "TfrmListeFurnizori_PerCom"),
        group({"FurnBalContFC6R3", "FurnBalContFD6R1", "FurnBalAvansD", "FurnBalAvansC", "FurnBalAvansCont",
               "FurnBal408D", "FurnBal408C", "FurnBalC6R5", "FurnBalFD6R2", "FurnBalFC6R4", "FurnBalSocR3",
               "FurnBalGrFactD", "FurnBalGrFactC", "FurnBalContDPL", "FurnBalContCPL"},
              "TfrmListeFurnizori_Balante", Shown::Modal, balancePeriod(true, "DataSfirsitBalanta")),
        group({"FurnSoldAvansD", "FurnSoldAvansC"}, "TfrmListeFurnizori_Balante", Shown::Modal,
              balancePeriod(false, "Data Sold :")),
        group({"FurnSold408", "FurnRestLeasingC", "ContRestLeasingC"}, "TfrmListeFurnLaData"),
        group({"FurnCmdTr"}, "TfrmComF_select"),
        group({"FZFNeplFurnEfecteD"}, "TfrmListRestPlEfecte"),
        actionGroup({"FZFNeplFurnEfecteC"}, [](TfrmRaport& r) { r.printRestPlataEfecteC(); }),
        actionGroup({"DeclaratieIntrastat"}, [](TfrmRaport& r) { r.printDeclaratieIntrastat(); }),
        group({"FurnComenziD", "FurnComenziC"}, ""),
    };
    s.append(furn);

    // The debtor balance serves every application; its account and debtor
    // boxes are shown for it.
    DispatchSection debtors;
    const QStringList debtorCodes{"LBalD",     "LBalDLoc",      "LSoldDeb", "LBalDC",  "Ldecont",  "LdecontZ",
                                  "LdecontAC", "LdecontNumeAC", "LCheltD",  "LCheltC", "LRulajDeb"};
    // This section has no application, so it is tried for each row, and no message, so a code
    // outside debtorCodes passes through it silently.
    debtors.groups = {
        group(debtorCodes, "TfrmBalanta_Debitori", Shown::Modal,
              shown({"Label1", "Label2", "Label4", "lstdeb_cred", "Label3", "Edit1", "Edit2", "chbxls"}))};
    s.append(debtors);

    // The suite's other applications: their lists are not part of this
    // program, so every code of theirs meets the section's message.
    DispatchSection accounting;
    accounting.aplicatie = QStringLiteral("Contabilitate");
    accounting.message = kInElaborare;
    accounting.groups = suiteListRoutes(QStringLiteral("Contabilitate"));
    s.append(accounting);

    DispatchSection customers;
    customers.aplicatie = QStringLiteral("Clienti");
    // dispatch() puts the report code in place of %1; a code ABC would read "Lista in curs de
    // elaborare. Lista=ABC".
    customers.message = QStringLiteral("Lista in curs de elaborare. Lista=%1");
    // The customers' debtor codes are the debtor section's (run before).
    customers.groups = {group({"CLAdaosGrClient", "LIncantR"}, ""), group(debtorCodes, ""),
                        group({"Clienti", "ClientiContacte", "ClientiContacteYRK"}, "TfrmListParteneri")};
    // Appended after the groups above, so those win when a code stands in both. The debtor codes
    // are matched there with an empty target, which keeps this section from announcing a list that
    // the debtor section has just opened.
    customers.groups += suiteListRoutes(QStringLiteral("Clienti"));
    s.append(customers);
    // A second section for the same application lets one code trigger two routes, as a section
    // stops at its first match. It has no message, so codes it does not know stay silent.
    DispatchSection customersAgain;
    customersAgain.aplicatie = QStringLiteral("Clienti");
    customersAgain.groups = suiteListSecondRoutes(QStringLiteral("Clienti"));
    s.append(customersAgain);

    DispatchSection stock;
    stock.aplicatie = QStringLiteral("Stoc");
    stock.message = kInElaborare;
    stock.groups = suiteListRoutes(QStringLiteral("Stoc"));
    s.append(stock);

    DispatchSection assets;
    assets.aplicatie = QStringLiteral("Mijloace Fixe");
    assets.groups = suiteListRoutes(QStringLiteral("Mijloace Fixe"));
    s.append(assets);

    DispatchSection costing;
    costing.aplicatie = QStringLiteral("Postcalcul");
    costing.message = QStringLiteral("In curs de elaborare!");
    costing.groups = suiteListRoutes(QStringLiteral("Postcalcul"));
    s.append(costing);
    return s;
}

// With codes given, the code must match and the class only narrows further, if classes are given
// too. Without codes the class alone decides, and "*" takes any class. A group with neither
// matches nothing.
bool groupMatches(const DispatchGroup& g, const listbase::CatalogueRow& row)
{
    if (!g.codes.isEmpty())
        return g.codes.contains(row.raport) && (g.classes.isEmpty() || g.classes.contains(row.clasa));
    return g.classes.contains(QStringLiteral("*")) || g.classes.contains(row.clasa);
}

} // namespace

const QList<DispatchSection>& dispatchSections()
{
    // Built once, at the first call, and constant afterwards, so dispatch() can hold pointers to
    // its groups while forms are open.
    static const QList<DispatchSection> sections = makeSections();
    return sections;
}

TfrmRaport::TfrmRaport(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmRaport"));
    setWindowTitle(QStringLiteral("Raport"));
    // Without the data module the datasets are created on a null connection, so the form can be
    // built before one exists.
    db::Connection* pg = core::dmYRK ? core::dmYRK->pgConn : nullptr;

    dsRaport = new db::Dataset(pg, this);
    dsRaport->setObjectName(QStringLiteral("dsRaport"));
    dsRaport->setSql(QStringLiteral(R"(select * from raport where aplicatie = :aplicatie order by den_raport)"));
    dsRaport->setUpdateTable(QStringLiteral("raport"), {QStringLiteral("raport"), QStringLiteral("aplicatie")});
    dsRaport_Clasa = new db::Dataset(pg, this);
    dsRaport_Clasa->setObjectName(QStringLiteral("dsRaport_Clasa"));
    // buildClasses() replaces this statement before it opens the dataset, so the restriction to
    // reports still in use does not reach the class buttons.
    dsRaport_Clasa->setSql(QStringLiteral(
        R"(select distinct clasa from raport where aplicatie=:aplicatie and not discontinued order by clasa )"));
    m_dsPerioada = new db::Dataset(pg, this);
    m_dsPerioada->setObjectName(QStringLiteral("dsPerioada"));
    // Adding 31 days to the first of a month lands in the next month; cutting to its first day and
    // going back one day gives the month's end. A data_co of 01.03.2024 gives 01.04.2024 and then
    // 31.03.2024. When data_co is null, the day after data_sold_initial takes its place:
    // 31.12.2023 leads to 01.01.2024 and so to 31.01.2024.
    m_dsPerioada->setSql(QStringLiteral(
        R"(select data_co, cast(date_trunc('month', coalesce(data_co, cast(data_sold_initial + interval '1 day' as date)) + 31) - interval '1 day' as date) as data_end from aplicatie where aplicatie = 'Contabilitate')"));
    dsDeclIntrastat = new db::Dataset(pg, this);
    dsDeclIntrastat->setObjectName(QStringLiteral("dsDeclIntrastat"));
    // The rows of the chosen month (the parameter is any day of it).
    dsDeclIntrastat->setSql(QStringLiteral(
        R"(select v.data_doc, v.tip_doc, v.nr_doc, v.partener, v.articol, v.cod_art, v.poz_tarifara, v.tara, v.tara_origine, v.transport, v.mod_transport, v.greutate_neta, v.cant, v.val_lei, v.val_cu_transport_lei, v.natura_tranzactie from view_declaratie_intrastat v cross join data_list where date_trunc('month', v.data_doc) = date_trunc('month', cast(:pDataDoc as date)) order by v.data_doc, v.tip_doc, v.nr_doc, v.tara, v.poz_tarifara, v.articol)"));
    dsDeclIntrastat->setReadOnly(true);

    DBGrid1 = new grid::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataset(dsRaport);
    grid::ColumnSpec discontinued = grid::column("discontinued", "discontinued", grid::ColumnSpec::PickList);
    discontinued.pickList = {QStringLiteral("True"), QStringLiteral("False")};
    std::vector<grid::ColumnSpec> columns{grid::column("den_raport", "Denumire raport"),
                                          grid::column("raport", "Raport"),
                                          grid::column("grupa", "Grupa"),
                                          discontinued,
                                          grid::column("clasa", "Clasa"),
                                          grid::column("aplicatie", "Aplicatie"),
                                          grid::column("sub_grupa", "Subgrupa"),
                                          grid::column("parametrii", "Parametrii"),
                                          grid::column("tabele", "Tabele"),
                                          grid::column("firma", "Firma")};
    // The discontinued flag is the one column that may be edited in the grid; the rest of the
    // catalogue is read-only here.
    for (grid::ColumnSpec& c : columns)
        c.readOnly = c.field != QLatin1String("discontinued");
    DBGrid1->setColumns(columns);
    // The column is looked up at each double click instead of being fixed by number. A click on
    // another column passes an empty field name, which cellDoubleClicked() ignores.
    connect(DBGrid1->view(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        ui::runReported([&] {
            const int col = DBGrid1->columnOfField(QStringLiteral("discontinued"));
            cellDoubleClicked(index.column() == col ? QStringLiteral("discontinued") : QString());
        });
    });
    navigator = new grid::Navigator(DBGrid1, this);
    navigator->setButtons({grid::Navigator::First, grid::Navigator::Prior, grid::Navigator::Next, grid::Navigator::Last,
                           grid::Navigator::Edit, grid::Navigator::Post, grid::Navigator::Cancel,
                           grid::Navigator::Refresh});
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Keeps the position label in step with each move in the grid; applyFilter() refreshes it as
    // well, since filtering changes the count.
    connect(DBGrid1, &grid::DataGrid::currentRecordChanged, this, [this] { showPosition(); });

    RadioGroup1 = new QGroupBox(QStringLiteral(" Selectie Liste "), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    rbActive = new QRadioButton(QStringLiteral("Rapoarte active"), RadioGroup1);
    rbAll = new QRadioButton(QStringLiteral("Toate rapoartele"), RadioGroup1);
    rbActive->setChecked(true);
    auto* g1 = new QVBoxLayout(RadioGroup1);
    g1->addWidget(rbActive);
    g1->addWidget(rbAll);
    for (QRadioButton* b : {rbActive, rbAll})
        connect(b, &QRadioButton::clicked, this, [this] { ui::runReported([this] { applyFilter(); }); });
    RadioGroup2 = new QGroupBox(QStringLiteral(" Clasa Raport "), this);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    m_classLayout = new QVBoxLayout(RadioGroup2);
    m_classGroup = new QButtonGroup(this);
    // A button group signals buttonClicked for clicks, not for setChecked(). The selection made in
    // buildClasses() therefore does not filter by itself, and formShow() calls applyFilter()
    // explicitly.
    connect(m_classGroup, &QButtonGroup::buttonClicked, this, [this] { ui::runReported([this] { applyFilter(); }); });

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Cancel"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(QStringLiteral("Query"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    cxButton1 = new QPushButton(QStringLiteral("Export XML Decl.Intrastat"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::runReported([this] { dispatch(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { ui::runReported([this] { query(); }); });
    connect(cxButton1, &QPushButton::clicked, this, [this] { ui::runReported([this] { exportXmlIntrastat(); }); });

    auto* side = new QVBoxLayout;
    side->addWidget(RadioGroup1);
    side->addWidget(RadioGroup2);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(DBGrid1, 1);
    top->addLayout(side);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(navigator);
    buttons->addWidget(Label1);
    buttons->addStretch();
    buttons->addWidget(cxButton1);
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addLayout(buttons);
    resize(1000, 600);

    // The context and the code source are global and both refer to this object, so they must be
    // withdrawn before it is gone. A form built later takes both over.
    listbase::setReportContext(this);
    core::setReportCodeSource([this] { return catalogueRow().raport; });
}

TfrmRaport::~TfrmRaport()
{
    // Cleared only while this form is still the context; if another one has replaced it, that
    // one's registration must stay.
    if (listbase::reportContext() == this) {
        listbase::setReportContext(nullptr);
        core::setReportCodeSource({});
    }
}

listbase::CatalogueRow TfrmRaport::catalogueRow() const
{
    listbase::CatalogueRow row;
    // With the catalogue closed or without a current row the result is an empty row. Callers
    // recognise it by the empty report code.
    if (!dsRaport->isOpen() || dsRaport->currentRow() < 0)
        return row;
    const auto text = [this](const char* f) { return dsRaport->value(QString::fromLatin1(f)).toString(); };
    row.raport = text("raport");
    row.denRaport = text("den_raport");
    row.aplicatie = text("aplicatie");
    row.clasa = text("clasa");
    row.standardSelect = text("standard_select");
    row.renomSelect = text("renom_select");
    return row;
}

void TfrmRaport::formShow()
{
    // The order counts: buildClasses() first selects every class, which applyFilter() reads
    // through currentClass(). The catalogue must be open before the filter is set, because
    // applyFilter() returns at once on a closed dataset.
    buildClasses();
    dsRaport->requery();
    applyFilter();
    // Every show starts at the first report of the selection: the row the
    // list was read again on is the first of the class chosen before, which
    // the selection of every class keeps wherever it falls.
    dsRaport->first();
    showPosition();
}

void TfrmRaport::formActivate()
{
    core::traducereLaActivare(this);
}

void TfrmRaport::formClose()
{
    dsRaport->close();
    dsRaport_Clasa->close();
}

// Every show starts again from every class, whatever was chosen before.
void TfrmRaport::buildClasses()
{
    // buttons() returns a copy of the list, so buttons can be taken out of the group and deleted
    // inside the loop. Deleting a button also removes it from the layout.
    for (QAbstractButton* b : m_classGroup->buttons()) {
        m_classGroup->removeButton(b);
        delete b;
    }
    // Every class of the application, the classes of discontinued reports
    // too, so that "Toate rapoartele" can reach them.
    dsRaport_Clasa->close();
    dsRaport_Clasa->setSql(
        QStringLiteral(R"(select distinct clasa from raport where aplicatie=:aplicatie order by clasa )"));
    dsRaport_Clasa->open();
    QStringList classes{kToateClasele};
    for (dsRaport_Clasa->first(); !dsRaport_Clasa->eof(); dsRaport_Clasa->next()) {
        const QString c = dsRaport_Clasa->value(QStringLiteral("clasa")).toString();
        // A null or empty class gets no button; its reports can be reached only under "Toate
        // Clasele".
        if (!c.isEmpty())
            classes.append(c);
    }
    dsRaport_Clasa->close();
    for (const QString& c : classes) {
        auto* b = new QRadioButton(c, RadioGroup2);
        m_classGroup->addButton(b);
        m_classLayout->addWidget(b);
    }
    // The new buttons start unchecked, so the choice has to be made again after each rebuild.
    selectClass(kToateClasele);
}

QList<QRadioButton*> TfrmRaport::classButtons() const
{
    QList<QRadioButton*> out;
    // The cast is unchecked and relies on buildClasses() adding nothing but radio buttons to this
    // group.
    for (QAbstractButton* b : m_classGroup->buttons())
        out.append(static_cast<QRadioButton*>(b));
    return out;
}

void TfrmRaport::selectClass(const QString& clasa)
{
    // The group is exclusive, so checking one button clears the one before. A class without a
    // button leaves the selection as it was.
    for (QRadioButton* b : classButtons()) {
        if (b->text() == clasa)
            b->setChecked(true);
    }
}

QString TfrmRaport::currentClass() const
{
    // With nothing checked the answer is every class, so the filter then hides no report because
    // of its class.
    QAbstractButton* b = m_classGroup ? m_classGroup->checkedButton() : nullptr;
    return b ? b->text() : kToateClasele;
}

void TfrmRaport::applyFilter()
{
    if (!dsRaport->isOpen())
        return;
    const bool all = rbAll->isChecked();
    const QString clasa = currentClass();
    // The field positions are looked up once here, not for each row in the filter. Both results
    // are used unchecked, so the catalogue's select must keep the two columns.
    const int disc = dsRaport->findField(QStringLiteral("discontinued"))->index();
    const int cls = dsRaport->findField(QStringLiteral("clasa"))->index();
    if (all && clasa == kToateClasele) {
        dsRaport->clearFilter();
    } else {
        // The filter outlives this call, so it captures by value. It tests the row passed in as
        // raw, not the current one. A null discontinued flag reads as false, which counts the
        // report as active. With "Rapoarte active" and class A chosen, a discontinued report of A
        // and an active one of B are both left out.
        dsRaport->setFilter([all, clasa, disc, cls](const db::Dataset& ds, int raw) {
            if (!all && ds.rawValue(raw, disc).toBool())
                return false;
            return clasa == kToateClasele || ds.rawValue(raw, cls).toString() == clasa;
        });
    }
    showPosition();
}

void TfrmRaport::showPosition()
{
    // The grid counts positions from zero, hence the 1 added: the first of 12 reports reads
    // "Inreg.1  din 12".
    Label1->setText(QStringLiteral("Inreg.%1  din %2").arg(DBGrid1->currentPosition() + 1).arg(DBGrid1->recordCount()));
}

void TfrmRaport::query()
{
    // An open catalogue is refreshed and a closed one opened; either way the filter is set again
    // from the buttons as they stand.
    if (dsRaport->isOpen())
        dsRaport->refresh();
    else
        dsRaport->open();
    applyFilter();
}

void TfrmRaport::cellDoubleClicked(const QString& field)
{
    if (field != QLatin1String("discontinued") || dsRaport->currentRow() < 0)
        return;
    // Toggled and left unposted: the navigator's post or a move saves it.
    dsRaport->edit();
    // A null flag reads as false, so the first double click turns it to true.
    dsRaport->setValue(QStringLiteral("discontinued"), !dsRaport->value(QStringLiteral("discontinued")).toBool());
}

void TfrmRaport::dispatch()
{
    ui::WaitCursor wait;
    // The row is copied before anything opens, so the later sections still work on the chosen
    // report even if the catalogue changes while a modal form is up.
    const listbase::CatalogueRow row = catalogueRow();
    if (row.raport.isEmpty())
        return;
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    for (const DispatchSection& section : dispatchSections()) {
        // A section without an application takes part for each row. For the application "Clienti"
        // the debtor section and both customer sections are tried, in that order.
        if (!section.aplicatie.isEmpty() && section.aplicatie != row.aplicatie)
            continue;
        const DispatchGroup* match = nullptr;
        for (const DispatchGroup& g : section.groups) {
            if (groupMatches(g, row)) {
                match = &g;
                break;
            }
        }
        // A code outside the section's groups, or one whose list is not part
        // of the program, meets the section's message; the next section runs.
        const bool present =
            match && (match->action || match->target.isEmpty() || registry.isRegistered(match->target));
        if (!present) {
            if (!section.message.isEmpty())
                ui::dialogs().information(
                    section.message.contains(QLatin1String("%1")) ? section.message.arg(row.raport) : section.message);
            // Goes on to the next section instead of returning, because a later section may still
            // handle the same code.
            continue;
        }
        if (match->action) {
            match->action(*this);
            continue;
        }
        if (match->target.isEmpty())
            continue;
        ui::Form* form = registry.get(match->target);
        // The hook runs before the form is shown, so captions and visibility are set by the time
        // the user sees it.
        if (match->before)
            match->before(*form);
        // The after hook is tied to the modal case, where showModal() returns once the user has
        // finished. show() returns at once, so there is no such moment for a modeless form.
        if (match->shown == Shown::Modal) {
            form->showModal();
            if (match->after)
                match->after(*form);
        } else if (match->shown == Shown::Modeless) {
            form->show();
            form->raise();
        }
    }
}

void TfrmRaport::printDeclaratieIntrastat()
{
    auto* dialog = ui::FormRegistry::instance().get<TfrmDialogListaDeclaratieIntrastat>(
        QStringLiteral("TfrmDialogListaDeclaratieIntrastat"));
    // Anything but OK in the dialog ends the print without a report.
    if (!dialog || dialog->showModal() != ui::ModalResult::Ok)
        return;
    const QDate d = dialog->cxDateEdit1->date();
    // Any day stands for its whole month: 15.02.2024 gives 01.02.2024 and, through daysInMonth(),
    // 29.02.2024. Both ends belong to the range, as between includes them.
    const QDate first(d.year(), d.month(), 1);
    const QDate last(d.year(), d.month(), d.daysInMonth());
    // The dates go into the condition as text with the day first, so the server must read them in
    // that order: 07.03.2024 is meant as 7 March.
    const auto quoted = [](const QDate& x) { return u'\'' + x.toString(QStringLiteral("dd.MM.yyyy")) + u'\''; };
    core::procedures().printRaportDoiParam(QString(),
                                           QStringLiteral("  where data_doc between ") + quoted(first)
                                               + QStringLiteral(" and ") + quoted(last) + QStringLiteral(" "),
                                           QStringLiteral("rDeclaratieIntrastat"),
                                           QStringLiteral("rDeclaratieIntrastat"), QStringLiteral("Open"), 1);
}

void TfrmRaport::printRestPlataEfecteC()
{
    auto* form = ui::FormRegistry::instance().get<TfrmListRestPlEfecte>(QStringLiteral("TfrmListRestPlEfecte"));
    // Prints the C layout over the statement that form stores, without showing the form, unlike
    // the code FZFNeplFurnEfecteD, which opens it.
    if (form)
        form->printStored(QStringLiteral("FZFNeplFurnEfecteC"));
}

void TfrmRaport::exportXmlIntrastat()
{
    // The button is there for each report, but does nothing unless the current row is the
    // Intrastat declaration.
    if (catalogueRow().raport != QLatin1String("DeclaratieIntrastat"))
        return;
    auto* dialog = ui::FormRegistry::instance().get<TfrmDialogListaDeclaratieIntrastat>(
        QStringLiteral("TfrmDialogListaDeclaratieIntrastat"));
    if (!dialog || dialog->showModal() != ui::ModalResult::Ok)
        return;
    const QString file = chooseXmlFile(QStringLiteral("DeclIntrastatFiles"), QStringLiteral("DeclaratieIntrastat.xml"));
    // The file is asked for before the transaction starts, so giving up here leaves the stored
    // month untouched.
    if (file.isEmpty())
        return;
    const QDate d = dialog->cxDateEdit1->date();
    QString message;
    bool written = false;
    {
        // The month the rows are read for is the one written, whatever
        // another user writes meanwhile.
        db::Transaction tx(*core::dmYRK->pgConn);
        dialog->writeMonth(d);
        // Closed first so that the new parameter takes effect on a fresh read, which must follow
        // writeMonth() inside the same transaction.
        dsDeclIntrastat->close();
        dsDeclIntrastat->setParam(QStringLiteral("pDataDoc"), d, db::ParamType::Date);
        dsDeclIntrastat->open();
        tx.commit();
        // The export reads the dataset that is still open, so the close has to come after it. The
        // commit comes before, so the transaction is not held while the file is written.
        written = fncTabelaInXml(dsDeclIntrastat, file, message);
        dsDeclIntrastat->close();
    }
    // The error box shows the text that fncTabelaInXml() put into message, and the path is
    // announced only after a successful export.
    if (!written) {
        ui::dialogs().error(message);
        return;
    }
    ui::dialogs().information(QStringLiteral("Fisierul se gaseste in ") + file);
}

} // namespace yrk::reports
