/*
 * Lists the margin on stock articles both in lei and in a reporting currency, converted at each
 * sale's own rate or at one imposed on a chosen date. The description built by describe() carries
 * the statement and the hooks, which read the form's radio buttons and date picker when they are
 * called. A currency picked by the user waits in m_moneda until runCode() writes it, ahead of the
 * base class running the list. The rows then come from view_adaos, and a check over them can stop
 * the printing when a rate is missing.
 */
#include "suite_lists/frmlist_clienti_moneda_raportare.h"

#include "core/dmyrk.h"
#include "core/listsql.h"
#include "nomenclatures/nomenclatureform.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/params.h"
#include "platform/report/reportrun.h"
#include "platform/ui/datebox.h"
#include "platform/ui/errorreport.h"
#include "platform/ui/services.h"
#include "suite_lists/datalistdates.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace yrk::suite_lists {

namespace {

const QString kDatasetMoneda = QStringLiteral("dsview_adaos_articol");
const QDate kNoDate(1900, 1, 1);

// Conversion happens row by row before summing, so sales at different rates add up correctly. The
// nullif calls turn a zero rate or a zero total into null instead of a division error. The margin
// ratios are fractions: bought at 80 and sold at 100, one piece gives 0.2500 on the purchase value
// and 0.2000 on the sale value. string_agg skips nulls, so zile_fara_curs holds a day only where
// the rate is null or zero, and is null when every row of the group has one.
const QString kSelectMoneda = QStringLiteral(
    R"(select articol, grupa_articol, grupa_articol_sup, grupa_articol_sup1, grupa_articol_sup2, grupa_articol_sup3, den_grupa_articol, cod_art, cod_bare, data_incep_list, data_sf_list, max(proc_impozitare_adaos) as proc_impozitare_adaos, da_nu_stocabil, data_curs_impus, moneda_raportare,
 cast(sum(cant_stoc*pret_vanz_lei) as numeric(18,2)) as val_vanz_lei,
 cast(sum(cant_stoc*pret_intrare_lei) as numeric(18,2)) as val_intrare_lei,
 cast(sum(cant_stoc*(pret_vanz_lei-pret_intrare_lei)) as numeric(18,2)) as adaos_lei,
 cast(sum(cant_stoc*pret_vanz_lei/nullif(curs_raportare,0)) as numeric(18,2)) as val_vanz_mon,
 cast(sum(cant_stoc*pret_intrare_lei/nullif(curs_raportare,0)) as numeric(18,2)) as val_intrare_mon,
 cast(sum(cant_stoc*(pret_vanz_lei-pret_intrare_lei)/nullif(curs_raportare,0)) as numeric(18,2)) as adaos_mon,
 cast(sum(cant_stoc*(pret_vanz_lei-pret_intrare_lei))/nullif(sum(cant_stoc*pret_intrare_lei),0) as numeric(18,4)) as proc_adaos_intrare_lei,
 cast(sum(cant_stoc*(pret_vanz_lei-pret_intrare_lei))/nullif(sum(cant_stoc*pret_vanz_lei),0) as numeric(18,4)) as proc_adaos_vanz_lei,
 cast(sum(cant_stoc*(pret_vanz_lei-pret_intrare_lei)/nullif(curs_raportare,0))/nullif(sum(cant_stoc*pret_intrare_lei/nullif(curs_raportare,0)),0) as numeric(18,4)) as proc_adaos_intrare_mon,
 cast(sum(cant_stoc*(pret_vanz_lei-pret_intrare_lei)/nullif(curs_raportare,0))/nullif(sum(cant_stoc*pret_vanz_lei/nullif(curs_raportare,0)),0) as numeric(18,4)) as proc_adaos_vanz_mon,
 cast(sum(cant_stoc*(pret_vanz_lei-pret_intrare_lei)*coalesce(proc_impozitare_adaos,0)/100) as numeric(18,2)) as adaos_impozitat,
 cast(sum(cant_stoc) as numeric(18,3)) as cant_stoc,
 string_agg(distinct to_char(case when curs_raportare is null or curs_raportare = 0 then coalesce(data_curs_impus, data_doc) end, 'yyyy-mm-dd'), ',') as zile_fara_curs
 from view_adaos)");
// The grouping stands here because SQL wants it after the where clause. A plain column added to
// the select must be added here too; proc_impozitare_adaos avoids that by being taken as a max.
const QString kOrderMoneda = QStringLiteral(
    R"(group by articol, grupa_articol, grupa_articol_sup, grupa_articol_sup1, grupa_articol_sup2, grupa_articol_sup3, den_grupa_articol, cod_art, cod_bare, data_incep_list, data_sf_list, da_nu_stocabil, data_curs_impus, moneda_raportare order by moneda_raportare,grupa_articol_sup3,grupa_articol_sup2,grupa_articol_sup1,grupa_articol_sup,grupa_articol,articol)");

// A sum in the reporting currency leaves out every sale of a day without a
// rate; such a list would print less than the sales it names, so it is not
// printed and the days are named.
bool everyDayHasARate(listbase::TListForm& form)
{
    // With no open dataset there are no rows to judge, so the answer is true and the list is not
    // held back.
    db::Dataset* ds = form.dataset(kDatasetMoneda);
    if (!ds || !ds->isOpen())
        return true;
    const int daysCol = ds->field(QStringLiteral("zile_fara_curs")).index();
    const int currencyCol = ds->field(QStringLiteral("moneda_raportare")).index();
    // A set, because the same day comes back on each article sold that day and must be counted
    // once.
    QSet<QDate> days;
    QString currency;
    for (int r = 0; r < ds->recordCount(); ++r) {
        const QString text = ds->textAt(r, daysCol);
        if (text.isEmpty())
            continue;
        currency = ds->textAt(r, currencyCol);
        // One field can hold several days, such as "2024-01-15,2024-02-01", in the yyyy-mm-dd form
        // the select writes; a change of format there must be matched by the parsing here.
        for (const QString& d : text.split(u',', Qt::SkipEmptyParts))
            days.insert(QDate::fromString(d, Qt::ISODate));
    }
    if (days.isEmpty())
        return true;
    QList<QDate> sorted(days.cbegin(), days.cend());
    // Sorted as dates, before formatting: as dd.MM.yyyy text, 01.02.2024 would come ahead of
    // 15.01.2024.
    std::sort(sorted.begin(), sorted.end());
    QStringList texts;
    for (const QDate& d : sorted)
        texts << d.toString(QStringLiteral("dd.MM.yyyy"));
    ui::dialogs().warning(QStringLiteral("Lipseste cursul monedei de raportare %1 pentru %2 %3: %4. "
                                         "Lista nu se tipareste.")
                              .arg(currency, QString::number(texts.size()),
                                   texts.size() == 1 ? QStringLiteral("zi") : QStringLiteral("zile"),
                                   texts.join(QStringLiteral(", "))));
    return false;
}

} // namespace

// The constructor calls this with `this` before the form's own widgets exist, so the pointer may
// only be stored in the hooks here and not followed. The hooks that use the widgets must run after
// the constructor has finished.
listbase::ListFormDescription TfrmList_Clienti_Moneda_Raportare::describe(TfrmList_Clienti_Moneda_Raportare* form)
{
    listbase::ListFormDescription d;
    d.className = QStringLiteral("TfrmList_Clienti_Moneda_Raportare");
    d.objectName = QStringLiteral("frmList_Clienti_Moneda_Raportare");
    d.caption = QStringLiteral("frmList_Clienti_Moneda_Raportare");
    d.project = QStringLiteral("Rv_Clienti_Moneda_Raportare");
    d.exportBox = false;
    d.startCaption = QStringLiteral("Data Inceput");
    d.endCaption = QStringLiteral("Data Sfarsit");
    d.period = listbase::PeriodPolicy::CataloguePeriodOnce;
    d.partnerFilter = QStringLiteral("da_nu_client");
    // The rate date is the balance end; with "curs istoric" it is written
    // empty (01.01.1900) whatever the hidden picker kept, for the view
    // converts at an imposed rate only when that date is set.
    d.dataList = [form](const QDate& start, const QDate& end, const QDate& today) {
        // Without a form there is no choice to read, and the rate date falls back to the empty
        // one.
        const QDate rate = form && form->imposedRate() ? form->DateTimePicker3->date() : kNoDate;
        return listbase::ListPeriod{start, end, today, today, today, rate};
    };
    d.connections = {
        {QStringLiteral("dseu"), QStringLiteral("RvCon_eu")},
        {QStringLiteral("dsdata_list"), QStringLiteral("RvCon_data_list")},
        {kDatasetMoneda, QStringLiteral("RvCon_view_adaos_articol")},
    };
    listbase::ListCode c;
    // Both codes share the statement, the filter and the rate check; they differ only in the
    // layout picked below.
    c.codes = {QStringLiteral("CLAdaosGrProdusMon"), QStringLiteral("CLAdaosGrupeCMon")};
    c.dataset = kDatasetMoneda;
    c.normal = listbase::ListSql{kSelectMoneda, kOrderMoneda, QStringLiteral("view_adaos"), {}};
    c.where = listbase::WhereKind::Fixed;
    // da_nu_stocabil is a boolean column used directly as the condition, so rows where it is false
    // or null are left out.
    c.fixedWhere = QStringLiteral(" where da_nu_stocabil ");
    c.built = [](listbase::TListForm& f) { return everyDayHasARate(f); };
    c.chooseLayout = [](listbase::TListForm&, const QString&) {
        return listbase::currentCatalogueRow().raport == QLatin1String("CLAdaosGrupeCMon")
                   ? QStringLiteral("CLAdaosGrProdusC1")
                   : QStringLiteral("CLAdaosGrProdus");
    };
    c.printed = [](listbase::TListForm& form) {
        // The cast is unchecked and holds only while this description is run by this class.
        auto& f = static_cast<TfrmList_Clienti_Moneda_Raportare&>(form);
        f.reportRun().setParam(QStringLiteral("tip_curs_raportare"),
                               f.imposedRate()
                                   ? QStringLiteral("-la curs impus ")
                                         + QLocale().toString(f.DateTimePicker3->date(), QLocale::ShortFormat)
                                   : QStringLiteral("-la curs istoric"));
    };
    d.codes.push_back(c);
    return d;
}

TfrmList_Clienti_Moneda_Raportare::TfrmList_Clienti_Moneda_Raportare(QWidget* parent)
    : listbase::TListForm(describe(this), parent)
{
    RadioGroup1 = new QGroupBox(this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    rbIstoric = new QRadioButton(QStringLiteral(" curs istoric"), RadioGroup1);
    rbImpus = new QRadioButton(QStringLiteral(" curs impus la data"), RadioGroup1);
    auto* radios = new QVBoxLayout(RadioGroup1);
    radios->addWidget(rbIstoric);
    radios->addWidget(rbImpus);
    DateTimePicker3 = ui::dateBox(this, "DateTimePicker3");
    DateTimePicker3->setDate(kNoDate);
    DateTimePicker3->setVisible(false);
    Label33 = new QLabel(QStringLiteral("Moneda de Raportare"), this);
    DBEdit33 = new QLineEdit(this);
    DBEdit33->setObjectName(QStringLiteral("DBEdit33"));
    DBEdit33->setReadOnly(true);
    SpeedButton5 = new QToolButton(this);
    SpeedButton5->setObjectName(QStringLiteral("SpeedButton5"));
    SpeedButton5->setText(QStringLiteral("..."));
    auto* currency = new QHBoxLayout;
    currency->addWidget(Label33);
    currency->addWidget(DBEdit33);
    currency->addWidget(SpeedButton5);
    // The cast relies on the base form having a QVBoxLayout as its main layout. The three inserts
    // go in rising order, so the currency row, the rate choice and the date stay together below
    // the first item.
    auto* main = static_cast<QVBoxLayout*>(layout());
    main->insertLayout(1, currency);
    main->insertWidget(2, RadioGroup1);
    main->insertWidget(3, DateTimePicker3);
    // clicked fires on a user's action and not on setChecked(), so code that changes the choice
    // must set the date and its visibility itself, as formShow() does. Each click here puts the
    // date back to today.
    connect(rbImpus, &QRadioButton::clicked, this, [this] {
        DateTimePicker3->setDate(ui::clock().today());
        DateTimePicker3->setVisible(true);
    });
    connect(rbIstoric, &QRadioButton::clicked, this, [this] { DateTimePicker3->setVisible(false); });
    // chooseCurrency() can throw a UserError, and an exception must not escape from a slot into
    // Qt's event loop.
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { ui::runReported([this] { chooseCurrency(); }); });
    resize(420, 360);
}

bool TfrmList_Clienti_Moneda_Raportare::imposedRate() const
{
    return rbImpus->isChecked();
}

// Puts the form back to the historic rate at each showing and drops a currency picked earlier but
// not yet written. The box then shows the currency stored in data_list, or stays blank when the
// table has no row.
void TfrmList_Clienti_Moneda_Raportare::formShow()
{
    listbase::TListForm::formShow();
    rbIstoric->setChecked(true);
    DateTimePicker3->setDate(kNoDate);
    DateTimePicker3->setVisible(false);
    m_moneda.clear();
    const db::Result r = core::dmYRK->conYRK->exec(QStringLiteral(R"(select moneda_raportare from data_list)"));
    DBEdit33->setText(r.rowCount() > 0 ? r.value(0, 0).toString() : QString());
}

// Only remembers and shows the choice; data_list is left alone until a list is run. Cancelling the
// window, or confirming it with no current row, keeps the previous currency.
void TfrmList_Clienti_Moneda_Raportare::chooseCurrency()
{
    nomenclatures::NomenclatureForm* f = nomenclatures::nomenclatureForm(QStringLiteral("TfrmMoneda"));
    if (!f)
        throw db::UserError(QStringLiteral("Fereastra TfrmMoneda nu este disponibila."));
    if (f->showModal() != ui::ModalResult::Ok)
        return;
    db::Dataset* ds = f->dataset();
    if (!ds->isOpen())
        ds->open();
    if (ds->currentRow() < 0)
        return;
    m_moneda = ds->value(QStringLiteral("moneda")).toString();
    DBEdit33->setText(m_moneda);
}

void TfrmList_Clienti_Moneda_Raportare::runCode(const listbase::ListCode& code)
{
    // The currency chosen with "..." is written with the period.
    if (!m_moneda.isEmpty()) {
        // Must come before the base call, so that the list is run with the new currency already
        // stored.
        core::ListReading::writePeriod(*core::dmYRK->conYRK,
                                       db::Params().set(QStringLiteral("moneda_raportare"), m_moneda));
        // Cleared only after the write has returned: if it throws, the choice stays pending for
        // the next run, and once written it is not written again.
        m_moneda.clear();
    }
    listbase::TListForm::runCode(code);
}

} // namespace yrk::suite_lists
