/*
 * Runs the sales journals for the chosen period, after checks that can stop the run. runCode
 * leads: it reads the two date edits and the current catalogue row, asks checksPass, writes the
 * period row and hands a code to TListForm. The start date picks the register: from 2007 on the
 * rows of the description are used as they are, before that codesBefore2007 gives the row and the
 * select is made from the chosen work points. The group's register breaks the usual order, with
 * its period bound as parameters and the period row written after its data is read. The checks
 * share four datasets that the constructor makes and checksPass closes again.
 */
#include "suite_lists/frmlist_jurnale_vanzari.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "core/listsql.h"
#include "platform/db/connection.h"
#include "platform/db/params.h"
#include "platform/ui/services.h"
#include "suite_lists/frmdanulistare.h"
#include "suite_lists/frmdoc_tva_la_incasare.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace yrk::suite_lists {

namespace {

using listbase::Builder;
using listbase::ExportKind;
using listbase::ListCode;
using listbase::ListFormDescription;
using listbase::ListSql;
using listbase::WhereKind;

// These names tie several places together: the code rows, the connections and stored statements in
// describe(), and the dataset() calls that set a connection or bind parameters.
const QString kJournal = QStringLiteral("dsview_jurnal_vinz2007");
const QString kCollection = QStringLiteral("dsview_jurnal_vinz_incas");
const QString kHolding = QStringLiteral("dsview_jurnal_vinz2007_holding");
const QString kBefore2007 = QStringLiteral("dsview_jurnal_vinz");

// checksPass and runCode compare the catalogue's code with these two, while the code tables spell
// the same texts out. Both places have to change together.
const QString kCodeCollection = QStringLiteral("CLJurnVTVALaIncasare");
const QString kCodeHolding = QStringLiteral("CLJurnV2007_Holding");

// Compared with a strict "greater than": a start of 31.12.2006 still goes to the old register,
// 1.1.2007 to the new one.
const QDate kFirst2007(2006, 12, 31);    // the register from 2007 starts after this day
// This day itself counts as inside the regime, since the tests use "from" and "before" it.
const QDate kCollectionFrom(2013, 1, 1); // VAT on collection exists from this day

// The register from 2007: its columns, and the bases and VAT by rate that
// the print and the workbook give a column per rate of the period.
const QString kColumns = QStringLiteral(
    R"(data_doc,tip_doc,nr_doc,partener,cod_cci,val_doc,val_baza1,val_tva1,val_baza2,val_tva2,val_baza3,val_tva3,val_baza_taxa_inversa,val_regim_special,val_baza_regim_special,val_tva_regim_special,val_coloana12, val_coloana13, val_coloana14, val_coloana15, val_coloana16,val_coloana17, neimpozabile, gr_proc_tva,data_incep_list,data_sf_list,eu_punct_lucru,partener_punct_lucru, magazie_sursa)");
const QString kSPrint =
    QStringLiteral("select ") + kColumns + QStringLiteral(", val_baza_cote, val_tva_cote from view_jurnal_vinz2007 ");
// Ends without a blank, so the orders joined to it begin with one. An order added to these tables
// should do the same.
const QString kIncasJurnal = QStringLiteral(R"(select * from view_jurnal_vinz_incas)");
// The three parameters are bound in runCode just before the run, and a new one has to be bound
// there too.
const QString kHoldingSelect =
    QStringLiteral(R"(select * from o_holding_view_jurnal_vinz2007(:gl_schema, :data_incep, :data_sf))");

// One code of a journal: its dataset, the printed list (select and order)
// and its layout (empty: nothing is printed), and the workbook's list. The
// orders end on the journal's key, so that two runs list alike.
ListCode jurnalRow(const char* raport, const QString& dataset, const QString& select, const char* order,
                   const char* layout, const char* excelOrder, const QString& workbook = {})
{
    ListCode c;
    c.codes = {QString::fromLatin1(raport)};
    c.dataset = dataset;
    c.normal = ListSql{select, QString::fromLatin1(order), {}, {}};
    c.where = WhereKind::None;
    c.builder = Builder::Plain;
    c.layout = QString::fromLatin1(layout);
    // An empty layout field isn't enough to print nothing, because an empty layout can stand for
    // the code's own name. The chooser therefore answers with an empty name explicitly.
    if (c.layout.isEmpty())
        c.chooseLayout = [](listbase::TListForm&, const QString&) { return QString(); };
    c.exportKind = ExportKind::Own;
    // Without a workbook text of its own the export reads the print's select, in its own order.
    // For the register before 2007 both selects are empty here and are filled in by runCode.
    c.exportSql = ListSql{workbook.isEmpty() ? select : workbook, QString::fromLatin1(excelOrder), {}, {}};
    c.exportWhere = WhereKind::None;
    c.partnerChoosers = false;
    return c;
}

// A code of the register from 2007: its print and its workbook read the
// same columns, the amounts by rate among them.
ListCode register2007(const char* raport, const char* order, const char* layout, const char* excelOrder)
{
    // One select for every code of this register, so a column added to kColumns reaches all their
    // prints and workbooks at once.
    return jurnalRow(raport, kJournal, kSPrint, order, layout, excelOrder);
}

// The register from 2007 (and the group's register), by code.
std::vector<ListCode> codesFrom2007()
{
    // Print and workbook of a code may be ordered differently: CLJurnVData prints by gr_proc_tva
    // within a work point, while its workbook runs straight through by date. Three of these codes,
    // CLJurnVNrDoc11R2, CLJurnVData and CLJurnVClient, also have a row in codesBefore2007(), and
    // the start date decides which one is used.
    return {
        register2007("CLJurnVData", " order by eu_punct_lucru,gr_proc_tva,data_doc,nr_doc", "CLJurnV2007",
                     " order by eu_punct_lucru,data_doc,nr_doc"),
        register2007("CLJurnVNrDoc11R2", " order by nr_doc,data_doc", "CLJurnV2007", " order by nr_doc,data_doc"),
        register2007("CLJurnVDataLoc", " order by eu_punct_lucru,data_doc,nr_doc", "CLJurnV2007Loc",
                     " order by eu_punct_lucru,data_doc,nr_doc"),
        register2007("CLJurnVNrDoc11R2Loc", " order by eu_punct_lucru,nr_doc,data_doc", "CLJurnV2007Loc",
                     " order by eu_punct_lucru,nr_doc,data_doc"),
        register2007("CLJurnVMag", " order by magazie_sursa,data_doc,nr_doc", "CLJurnVMag",
                     " order by magazie_sursa,data_doc,nr_doc"),
        register2007("CLJurnVTurism", " order by data_doc,nr_doc", "CLJurnVTurism", " order by data_doc,nr_doc"),
        // The workbooks of these three list the period chosen now, in the
        // order of their print (the last two print nothing from 2007).
        register2007("CLJurnVConsignatie", " order by eu_punct_lucru,data_doc,nr_doc", "CLJurnVConsignatie",
                     " order by eu_punct_lucru,data_doc,nr_doc"),
        register2007("CLJurnVClient", " order by partener, data_doc,nr_doc", "", " order by partener, data_doc,nr_doc"),
        register2007("CLJurnVMag11R10", " order by magazie_sursa,data_doc,nr_doc", "",
                     " order by magazie_sursa,data_doc,nr_doc"),
        jurnalRow("CLJurnVTVALaIncasare", kCollection, kIncasJurnal,
                  " order by eu_punct_lucru,gr_proc_tva,data_doc,nr_doc,nr_doc_fin desc,data_doc_fin desc",
                  "CLJurnVIncas", " order by eu_punct_lucru,data_doc,nr_doc,nr_doc_fin desc,data_doc_fin desc"),
    };
}

// Kept apart from the table above because it needs a step after printing. Its order ends in firma,
// since companies of the group can have documents with the same date and number.
ListCode holdingRow()
{
    ListCode c = jurnalRow("CLJurnV2007_Holding", kHolding, kHoldingSelect,
                           " order by eu_punct_lucru,gr_proc_tva,data_doc,nr_doc,firma", "CLJurnV2007_Holding",
                           " order by eu_punct_lucru,gr_proc_tva,data_doc,nr_doc,firma");
    // The heading reads the period once the group's rows are read.
    c.printed = [](listbase::TListForm& f) {
        // The hook is handed the base form, so the cast is needed to reach writePeriod and does
        // nothing for another kind of form. runCode writes the period again once the base returns,
        // whether or not this hook was called.
        if (auto* j = qobject_cast<TfrmList_Jurnale_Vanzari*>(&f))
            j->writePeriod();
    };
    return c;
}

// The register before 2007: its select is made at the run, from the work
// points chosen.
const std::vector<ListCode>& codesBefore2007()
{
    // Built at the first call and then shared by all instances of the form. That is why it is
    // const and why runCode fills in the select on a copy.
    static const std::vector<ListCode> codes = [] {
        std::vector<ListCode> v{
            jurnalRow("CLJurnVNrDoc11R2", kBefore2007, {}, " order by nr_doc,data_doc", "CLJurnVNrDoc11R2",
                      " order by nr_doc,data_doc"),
            jurnalRow("CLJurnVData", kBefore2007, {}, " order by eu_punct_lucru, data_doc, nr_doc", "CLJurnVNrDoc11R2",
                      " order by eu_punct_lucru,data_doc,nr_doc"),
            jurnalRow("CLJurnVClient", kBefore2007, {}, " order by partener, data_doc,nr_doc", "CLJurnVNrDocA4",
                      " order by partener, data_doc,nr_doc"),
        };
        // By client the register is printed for the printer chosen.
        v.back().chooseLayout = [](listbase::TListForm& f, const QString& layout) {
            // v.back() is the CLJurnVClient row only while that row stays last in the list above.
            // With A3 chosen it prints on CLJurnVNrDoc11R2, otherwise on its own CLJurnVNrDocA4.
            auto* j = qobject_cast<TfrmList_Jurnale_Vanzari*>(&f);
            return j && j->rbA3->isChecked() ? QStringLiteral("CLJurnVNrDoc11R2") : layout;
        };
        return v;
    }();
    return codes;
}

// daysInMonth knows leap years: 10.2.2024 gives 29.2.2024 and 10.2.2023 gives 28.2.2023. An
// invalid date gives an invalid one back.
QDate lastDayOfMonth(const QDate& d)
{
    return QDate(d.year(), d.month(), d.daysInMonth());
}

} // namespace

// Holds the codes from 2007 and the group's. The rows from before 2007 aren't listed because their
// codes are all here already, and runCode swaps the row when the start date asks for it.
ListFormDescription TfrmList_Jurnale_Vanzari::describe()
{
    ListFormDescription d;
    d.className = QStringLiteral("TfrmList_Jurnale_Vanzari");
    d.objectName = QStringLiteral("frmList_Jurnale_Vanzari");
    d.caption = QStringLiteral("Jurnal de vanzari");
    d.project = QStringLiteral("Rv_Jurnale_Vinzari");
    d.projectBesideProgram = true;
    d.partners = false;
    d.groups = false;
    d.startCaption = QStringLiteral("Data Inceput Document Comercial ");
    d.endCaption = QStringLiteral("Data Sfarsit Document Comercial ");
    d.period = listbase::PeriodPolicy::CataloguePeriodOnce;
    d.partnerFilter = QStringLiteral("da_nu_client");
    d.connections = {{QStringLiteral("dseu"), QStringLiteral("RvDSCEu")},
                     {QStringLiteral("dsdata_list"), QStringLiteral("RvDSCData_list")},
                     {kJournal, QStringLiteral("RvDSCView_jurnal_vinz2007")},
                     {kCollection, QStringLiteral("RvDSCview_jurnal_vinz_incas")},
                     {kHolding, QStringLiteral("RvDSCView_jurnal_vinz2007_holding")},
                     {kBefore2007, QStringLiteral("RvDSCView_jurnal_vinz")}};
    d.storedSql = {
        {kJournal, QStringLiteral(R"(select * from view_jurnal_vinz2007 order by data_doc, nr_doc)")},
        {kCollection, QStringLiteral(R"(select *  from   view_jurnal_vinz_incas )")},
        {kHolding, kHoldingSelect + QStringLiteral(" order by eu_punct_lucru, gr_proc_tva, data_doc, nr_doc")},
        {kBefore2007, QStringLiteral(R"(select * from view_jurnal_vinz order by data_doc, nr_doc)")}};
    d.codes = codesFrom2007();
    d.codes.push_back(holdingRow());
    return d;
}

// The label of the standard VAT rate in force on the first day of the period. It needs the data
// module, unlike the constructor, which gets by without one.
QString TfrmList_Jurnale_Vanzari::tvaMare(const QDate& start)
{
    return core::standardRateLabel(*core::dmYRK->conYRK, start);
}

// Two points give " (  eu_punct_lucru=:pl0 or eu_punct_lucru=:pl1 )", and none gives " true", so
// the where stays valid and lists every point. Only numbered parameters enter the text, which
// keeps a quote in a point's name from breaking the statement. The brackets hold the or's together
// if more is added with "and".
QString TfrmList_Jurnale_Vanzari::workPointCondition(const QStringList& selected)
{
    if (selected.isEmpty())
        return QStringLiteral(" true");
    QString p = QStringLiteral(" ( ");
    for (int i = 0; i < selected.size(); ++i)
        p += (i == 0 ? QStringLiteral(" eu_punct_lucru=:pl") : QStringLiteral(" or eu_punct_lucru=:pl"))
             + QString::number(i);
    return p + QStringLiteral(" )");
}

TfrmList_Jurnale_Vanzari::TfrmList_Jurnale_Vanzari(QWidget* parent) : listbase::TListForm(describe(), parent)
{
    // Without a data module the datasets are made with no connection, so the form itself can still
    // be built.
    db::Connection* conn = core::dmYRK ? core::dmYRK->conYRK : nullptr;
    // The form is the parent of each dataset and deletes it, so the pointers kept in the members
    // need no cleanup.
    const auto makeDataset = [&](const char* name, const QString& sql) {
        auto* ds = new db::Dataset(conn, this);
        ds->setObjectName(QString::fromLatin1(name));
        ds->setSql(sql);
        ds->setReadOnly(true);
        return ds;
    };
    dspl = makeDataset(
        "dspl",
        QStringLiteral(R"(select eu_punct_lucru from eu_punct_lucru where not discontinued order by eu_punct_lucru)"));
    // The newest change on or before the end of the period. With changes on 1.1.2013 and 1.7.2014,
    // an end of 31.3.2014 finds the row of 1.1.2013.
    dseu_cifra_afaceri = makeDataset("dseu_cifra_afaceri", QStringLiteral(R"(
select data_schimbare_plafon, da_nu_tva_la_incasare, cifra_afaceri from eu_cifra_afaceri
 where data_schimbare_plafon <= :data_sf order by data_schimbare_plafon desc limit 1)"));
    // Asks only whether the company ever applied VAT on collection, at any date. One row is
    // enough, since checksPass looks at nothing but emptiness.
    dseu_cifra_afaceri_istorie = makeDataset("dseu_cifra_afaceri_istorie", QStringLiteral(R"(
select data_schimbare_plafon, da_nu_tva_la_incasare, cifra_afaceri from eu_cifra_afaceri
 where da_nu_tva_la_incasare limit 1)"));
    // The FactCI documents of the period that are marked da_nu_contare, have no data_listare and
    // aren't cancelled. A single one makes checksPass ask before going on.
    dsDoc_Listat = makeDataset("dsDoc_Listat", QStringLiteral(R"(
select data_doc, tip_doc, nr_doc, partener, da_nu_emis_calculator, emitent, data_emitere, da_nu_contare, data_listare,
       data_anulare
  from doc
 where data_doc between :data_incep and :data_sf and tip_doc = 'FactCI' and da_nu_contare and data_listare is null
   and data_anulare is null
 order by data_doc, nr_doc)"));
    // An external invoice whose lei value differs by more than a leu from
    // the internal invoice based on it; a twin that was cancelled counts as
    // missing.
    dsVerifFactCE_FactCI = makeDataset("dsVerifFactCE_FactCI", QStringLiteral(R"(
select e.data_doc, e.tip_doc, e.nr_doc, e.partener, cast(e.val_mon*e.curs as numeric(18,2)) as valoare_lei_FE,
       cast(i.val_mon as numeric(18,2)) as valoare_lei_FI
  from doc e
  left join doc i on i.data_doc_baza = e.data_doc and i.tip_doc_baza = e.tip_doc and i.nr_doc_baza = e.nr_doc
                 and i.data_anulare is null
 where e.tip_doc = 'FactCE' and e.data_doc between :data_incep and :data_sf and e.data_anulare is null
   and abs(coalesce(e.val_mon*e.curs, 0) - coalesce(i.val_mon, 0)) > 1
 order by e.data_doc, e.nr_doc)"));
    // The group's dataset works through conYrk_mgm, while writePeriod uses conYRK. These are the
    // two sessions that runCode has to keep from waiting for each other.
    if (core::dmYRK)
        dataset(kHolding)->setConnection(core::dmYRK->conYrk_mgm);

    // The selection counts only for a start before 2007, the one branch of runCode that reads it.
    // The later registers list all points whatever is picked.
    lstPunct_lucru = new QListWidget(this);
    lstPunct_lucru->setObjectName(QStringLiteral("lstPunct_lucru"));
    lstPunct_lucru->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstPunct_lucru->setToolTip(QStringLiteral("Pt selectare multipla tineti apasat tasta CTRL"));
    auto* plLabel = new QLabel(QStringLiteral("Filtru Punct Lucru"), this);
    RadioGroup1 = new QGroupBox(QStringLiteral(" Setare imprimanta "), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    rbA4 = new QRadioButton(QStringLiteral("Imprimanta A4"), RadioGroup1);
    rbA3 = new QRadioButton(QStringLiteral("Imprimanta A3"), RadioGroup1);
    // One button has to be on from the start. The choice is read only by the CLJurnVClient row
    // from before 2007.
    rbA4->setChecked(true);
    auto* radios = new QVBoxLayout(RadioGroup1);
    radios->addWidget(rbA4);
    radios->addWidget(rbA3);
    chbLeiVechi = new QCheckBox(QStringLiteral("Lei Vechi"), this);
    chbLeiVechi->setObjectName(QStringLiteral("chbLeiVechi"));
    addBox(chbLeiVechi);
    // The three widgets go below the first item of the base's layout, at rising positions so that
    // the label stays above its list. If the base had another kind of layout they would exist but
    // not be placed.
    if (auto* main = qobject_cast<QVBoxLayout*>(layout())) {
        main->insertWidget(1, RadioGroup1);
        main->insertWidget(2, plLabel);
        main->insertWidget(3, lstPunct_lucru);
    }
    resize(420, 460);
}

void TfrmList_Jurnale_Vanzari::formShow()
{
    // The work points are listed afresh at every showing; the choice goes.
    lstPunct_lucru->clear();
    // requery and not open, so that a work point added or discontinued since the last showing is
    // seen.
    dspl->requery();
    for (dspl->first(); !dspl->eof(); dspl->next())
        lstPunct_lucru->addItem(dspl->value(QStringLiteral("eu_punct_lucru")).toString());
    dspl->close();
    listbase::TListForm::formShow();
    // Comes after the base's formShow, so this setting is the last word on the box.
    setBoxShown(chbLeiVechi, false);
}

QStringList TfrmList_Jurnale_Vanzari::selectedWorkPoints() const
{
    // In list order, whatever order they were picked in.
    QStringList out;
    // The place in the returned list becomes the parameter's number: the first selected point is
    // :pl0, the next :pl1. The condition and the binding must therefore use the same list.
    for (int i = 0; i < lstPunct_lucru->count(); ++i) {
        if (lstPunct_lucru->item(i)->isSelected())
            out << lstPunct_lucru->item(i)->text();
    }
    return out;
}

// Goes through the checks in order and stops at the first that refuses. The tests on the code and
// its dates come first, then the questions about the documents, so nobody is asked about invoices
// for a journal that can't run. Apart from the period row, which runCode writes only after a true,
// nothing is stored here.
bool TfrmList_Jurnale_Vanzari::checksPass(const QString& raport, const QDate& start, const QDate& end)
{
    // Set up before the first open, so the four datasets are closed on every way out, the early
    // returns included.
    const auto closeAll = qScopeGuard([this] {
        for (db::Dataset* ds : {dseu_cifra_afaceri, dseu_cifra_afaceri_istorie, dsDoc_Listat, dsVerifFactCE_FactCI})
            ds->close();
    });
    // Closed first so that the open below runs with the new end date and doesn't keep rows of an
    // earlier period.
    dseu_cifra_afaceri->close();
    dseu_cifra_afaceri->setParam(QStringLiteral("data_sf"), end, db::ParamType::Date);
    dseu_cifra_afaceri->open();
    dseu_cifra_afaceri_istorie->requery();
    // The regime at the end of the period. With no row the company counts as not collecting, and
    // the value is read only after the test for emptiness.
    const bool collects =
        !dseu_cifra_afaceri->isEmpty() && dseu_cifra_afaceri->value(QStringLiteral("da_nu_tva_la_incasare")).toBool();
    const bool collectionCode = raport == kCodeCollection;

    if (collectionCode && start < kCollectionFrom) {
        ui::dialogs().information(
            QStringLiteral("Jurnalul de Vanzari cu TVA la Incasare se aplica dupa data de 1.1.2013"));
        return false;
    }
    // Testing the end as well catches a period that reaches into 2013: 1.12.2012 to 31.1.2013 is
    // refused for a collecting company. The group's register is let through, as it covers more
    // than this company.
    if (!collectionCode && raport != kCodeHolding && collects && (start >= kCollectionFrom || end >= kCollectionFrom)) {
        ui::dialogs().information(QStringLiteral("Firma aplica TVA la incasare! Selectati jurnalul corespunzator!"));
        return false;
    }
    // The end must be the start plus one month less a day: for 1.2.2014 that is 1.3.2014 less one,
    // so 28.2.2014.
    if (collectionCode && start >= kCollectionFrom && end != start.addMonths(1).addDays(-1)) {
        ui::dialogs().information(
            QStringLiteral("Jurnalul de Vanzari cu TVA la Incasare se aplica numai pe o luna intreaga!"));
        return false;
    }
    // A company that has left the regime still passes, because its old row is found. `collects` is
    // then false and the warning below is skipped.
    if (collectionCode && dseu_cifra_afaceri_istorie->isEmpty()) {
        ui::dialogs().information(QStringLiteral("Nu sunteti si nu ati fost vreodata firma care  aplica TVA la "
                                                 "incasare! Selectati jurnalul corespunzator!"));
        return false;
    }
    if (collectionCode && collects) {
        // Only a warning: the journal runs on.
        auto* list =
            ui::FormRegistry::instance().get<TfrmDoc_TVA_la_incasare>(QStringLiteral("TfrmDoc_TVA_la_incasare"));
        if (list) {
            // The list is shown only if deschide returns true, and its dataset is closed in both
            // cases. The form belongs to the registry, so it isn't deleted here.
            if (list->deschide(start, end))
                list->showModal();
            list->dsdocTVA_la_incasare->close();
        }
    }
    dsDoc_Listat->close();
    dsDoc_Listat->setParam(QStringLiteral("data_incep"), start, db::ParamType::Date);
    dsDoc_Listat->setParam(QStringLiteral("data_sf"), end, db::ParamType::Date);
    dsDoc_Listat->open();
    if (!dsDoc_Listat->isEmpty()) {
        auto* ask = ui::FormRegistry::instance().get<TfrmDaNuListare>(QStringLiteral("TfrmDaNuListare"));
        // Anything but OK stops the run, and so does a missing form: without the question there is
        // no consent. The warning list above is the opposite case, as the run goes on without it.
        if (!ask || ask->showModal() != ui::ModalResult::Ok)
            return false;
    }
    dsVerifFactCE_FactCI->close();
    dsVerifFactCE_FactCI->setParam(QStringLiteral("data_incep"), start, db::ParamType::Date);
    dsVerifFactCE_FactCI->setParam(QStringLiteral("data_sf"), end, db::ParamType::Date);
    dsVerifFactCE_FactCI->open();
    // An external invoice of 100 at a rate of 4.9770 is worth 497.70 lei. An internal one of
    // 497.00 differs by 0.70 and passes, one of 496.00 differs by 1.70 and stops the journal. A
    // missing one counts as 0, so the whole value is the difference.
    if (!dsVerifFactCE_FactCI->isEmpty()) {
        ui::dialogs().information(QStringLiteral("Exista Facturi Clienti Externe fara Factura Corespondenta in Lei sau "
                                                 "cu valori in lei modificate ! Jurnal de vinzari incorect! Nu se "
                                                 "executa!"));
        return false;
    }
    return true;
}

void TfrmList_Jurnale_Vanzari::writePeriod()
{
    // The period of the journal's views; the balance dates keep theirs.
    const QDate start = cxDateEdit1->date();
    // data_sf_f is the day before the period starts: a start of 1.3.2024 writes 29.2.2024. The
    // dates are read from the edits at the moment of the call, not taken from the run.
    core::ListReading::writePeriod(*core::dmYRK->conYRK,
                                   db::Params()
                                       .set(QStringLiteral("data_incep"), start, db::ParamType::Date)
                                       .set(QStringLiteral("data_sf"), cxDateEdit2->date(), db::ParamType::Date)
                                       .set(QStringLiteral("data_sf_f"), start.addDays(-1), db::ParamType::Date));
}

void TfrmList_Jurnale_Vanzari::runCode(const ListCode& code)
{
    // The code as the catalogue has it. It decides the checks and the branch below, while `code`
    // is the matching row of the description, which is always one from 2007 on.
    const QString raport = listbase::currentCatalogueRow().raport;
    const QDate start = cxDateEdit1->date();
    const QDate end = cxDateEdit2->date();
    // Nothing is written before this point, so a refused run leaves the period row as it was.
    if (!checksPass(raport, start, end))
        return;
    // Set before any branch, so that the report has its rate label whichever register is printed.
    reportRun().setParam(QStringLiteral("tvamare"), tvaMare(start));
    // Both parts are needed: the group's code with an earlier start isn't treated as a group run,
    // and its period is written the usual way.
    const bool holding = start > kFirst2007 && raport == kCodeHolding;
    // The group's function writes this company's period row in a session of
    // its own: written here first, the row would wait for this run to end.
    if (!holding)
        writePeriod();

    if (start > kFirst2007) {
        if (holding) {
            // The group's register covers whole months, the end month's last
            // day included: a monthly VAT register misses no day.
            db::Dataset* ds = dataset(kHolding);
            ds->setParam(QStringLiteral("gl_schema"), core::gBazaDate, db::ParamType::Text);
            // The picked days are widened to full months: 10.2.2024 to 5.3.2024 is bound as
            // 1.2.2024 00:00 to 31.3.2024 23:59:59.999. Timestamps are used so that the last day
            // counts to its end.
            ds->setParam(QStringLiteral("data_incep"), QDateTime(QDate(start.year(), start.month(), 1), QTime(0, 0)),
                         db::ParamType::Timestamp);
            ds->setParam(QStringLiteral("data_sf"), QDateTime(lastDayOfMonth(end), QTime(23, 59, 59, 999)),
                         db::ParamType::Timestamp);
            listbase::TListForm::runCode(code);
            // Now that the group's function has been read through the base, the row can be written
            // without waiting on its session.
            writePeriod();
            return;
        }
        listbase::TListForm::runCode(code);
        return;
    }
    // At most one row fits, and its branch returns. A code that has no row from before 2007 runs
    // nothing for such a start.
    for (const ListCode& before : codesBefore2007()) {
        if (!before.codes.contains(raport))
            continue;
        // The work points are bound, the same values at both levels.
        const QStringList points = selectedWorkPoints();
        const QString p = workPointCondition(points);
        // With no point chosen this reads "select * from (select * from view_jurnal_vinz  where
        // true) as a where  true". The condition stands twice under the same parameter names, so
        // binding each name once serves both levels.
        const QString q = QStringLiteral("select * from (") + QStringLiteral("select * from view_jurnal_vinz  where ")
                          + p + QStringLiteral(") as a where ") + p;
        db::Dataset* ds = dataset(kBefore2007);
        // Binds exactly the names workPointCondition made, :pl0 up to the number of points less
        // one. With no point chosen there is nothing to bind.
        for (int i = 0; i < points.size(); ++i)
            ds->setParam(QStringLiteral("pl") + QString::number(i), points.at(i), db::ParamType::Text);
        // A copy, because the table is shared and const. Print and workbook get the same select,
        // so they hold the same points, and each keeps the order of its row.
        ListCode c = before;
        c.normal.select = q;
        c.exportSql.select = q;
        listbase::TListForm::runCode(c);
        return;
    }
}

} // namespace yrk::suite_lists
