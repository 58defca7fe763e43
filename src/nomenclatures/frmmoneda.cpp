/*
 * Lists the currencies and adds two actions to the common list form: opening the rate history for
 * the current currency, and importing one day's national bank rates. The import takes its day from
 * a date box that uses its minimum date as the empty state, and setDataCurs and dataCurs translate
 * between that state and a null date. Both buttons run their action through runReported, so a
 * method can refuse by throwing a UserError.
 */
#include "nomenclatures/frmmoneda.h"

#include "core/errorreport.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/datebox.h"
#include "platform/ui/services.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace yrk::nomenclatures {

namespace {

// The earliest date of the date box stands for "no date".
const QDate kNoDate(1900, 1, 1);

NomenclatureSpec specTfrmMoneda()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmMoneda");
    s.caption = QStringLiteral("Moneda");
    s.datasetName = QStringLiteral("dsMoneda");
    s.sql = QStringLiteral(R"(select * from moneda order by moneda)");
    s.updateTable = QStringLiteral("moneda");
    s.keyFields = {QStringLiteral("moneda")};
    s.columns = {col("moneda", "Moneda"), col("den_moneda", "Denumire Moneda"),
                 col("lim_sup_reg_inc_pl", "Limita Reglare"), col("discontinued", "Inactiv")};
    s.guard = CloseGuard::State;
    s.okObjectName = QStringLiteral("cxButton3");
    return s;
}

} // namespace

TfrmMoneda::TfrmMoneda(QWidget* parent) : NomenclatureForm(specTfrmMoneda(), parent)
{
    auto* curs = new QPushButton(QStringLiteral("Curs"), this);
    curs->setObjectName(QStringLiteral("cxButton2"));
    connect(curs, &QPushButton::clicked, this, [this] { core::runReported([this] { showRateHistory(); }); });

    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("cxGroupBox2"));
    auto* row = new QHBoxLayout(group);
    auto* label = new QLabel(QStringLiteral("Data Curs"), group);
    m_dataCurs = ui::dateBox(group, "cxDataCurs");
    m_dataCurs->setMinimumDate(kNoDate);
    // Qt shows this text whenever the box stands at its minimum date. It is a space because an
    // empty text would switch the feature off and show the date 1900-01-01.
    m_dataCurs->setSpecialValueText(QStringLiteral(" "));
    auto* import = new QPushButton(QStringLiteral("PreluareCursBNR"), group);
    import->setObjectName(QStringLiteral("cxButton4"));
    connect(import, &QPushButton::clicked, this, [this] { core::runReported([this] { importNationalBankRates(); }); });
    row->addWidget(label);
    row->addWidget(m_dataCurs);
    row->addWidget(import);
    row->addStretch(1);
    body()->addWidget(group);

    // Position 0 puts Curs ahead of the buttons already in the row.
    buttonRow()->insertWidget(0, curs);
}

void TfrmMoneda::setDataCurs(const QDate& date)
{
    // An invalid date moves the box to its minimum, which shows blank. dataCurs turns that back
    // into a null date, so 1 January 1900 itself cannot be used as a rate date.
    m_dataCurs->setDate(date.isValid() ? date : kNoDate);
}

QDate TfrmMoneda::dataCurs() const
{
    const QDate d = m_dataCurs->date();
    return d == kNoDate ? QDate() : d;
}

void TfrmMoneda::formShow()
{
    NomenclatureForm::formShow();
    // A plain click imports today's rates.
    setDataCurs(ui::clock().today());
}

void TfrmMoneda::showRateHistory()
{
    auto* frmCurs = nomenclatureForm(QStringLiteral("TfrmCurs"));
    if (!frmCurs)
        throw db::UserError(QStringLiteral("Fereastra TfrmCurs nu este disponibila."));
    // With a closed list or no current row the history gets a null currency instead of a read from
    // a row that is not there.
    const QVariant moneda = dsMoneda()->isOpen() && dsMoneda()->currentRow() >= 0
                                ? dsMoneda()->value(QStringLiteral("moneda"))
                                : QVariant();
    // The context goes in before the window is shown or refreshed, since both read the rates for
    // it.
    frmCurs->setChooserContext({{QStringLiteral("moneda"), moneda}});
    if (frmCurs->isVisible()) {
        // Already on screen: showing it again would not list the other
        // currency's rates, so they are read here.
        frmCurs->dataset()->refresh();
        frmCurs->raise();
        frmCurs->activateWindow();
    } else {
        frmCurs->show();
    }
}

void TfrmMoneda::importNationalBankRates()
{
    // An emptied date box arrives here as a null date and is refused before the database is asked.
    const QDate date = dataCurs();
    if (!date.isValid())
        throw db::UserError(QStringLiteral("Data curs trebuie completata."));
    ui::WaitCursor wait;
    // Only the rates of that day, and only for the currencies of this list.
    db::Command insert(dsMoneda()->connection(), QStringLiteral(R"(
insert into curs(data_curs, moneda, curs_bnr) (select * from o_curs_bnr() where data_curs = :pDataCurs and moneda in (select moneda from moneda))
)"));
    // The statement takes all columns of o_curs_bnr by position, so that function must return
    // date, currency and rate in the order of the insert list.
    insert.bind(QStringLiteral("pDataCurs"), date, db::ParamType::Date);
    try {
        // One statement stores the whole day: if one rate is refused, none of them is kept.
        insert.execute();
    } catch (const db::DbError& e) {
        // A file that cannot be read or a rate already stored for the day
        // must not pass for an import: the user reads why.
        ui::dialogs().error(db::userMessage(e));
        // Leaves before the success message. Only database errors are handled here; others pass on
        // to runReported.
        return;
    }
    ui::dialogs().information(QStringLiteral("S-au actualizat cursurile valutare pentru data ") + m_dataCurs->text());
}

} // namespace yrk::nomenclatures
