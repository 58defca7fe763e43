#include "nomenclatures/frmconta.h"

#include "platform/grid/datagrid.h"

#include <QLineEdit>
#include <QShortcut>

namespace yrk::nomenclatures {

namespace {

NomenclatureSpec specTfrmConta()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmConta");
    s.caption = QStringLiteral("Conturi Analitice");
    s.datasetName = QStringLiteral("dsConta");
    s.sql = QStringLiteral(R"(select * from conta order by conts, conta)");
    s.readOnly = true;
    s.navigatorButtons = NavAll & ~(NavInsert | NavAppend | NavDelete | NavEdit | NavPost);
    s.columns = {col("conts", "Conts"),
                 col("conta", "Conta"),
                 col("moneda", "Moneda"),
                 col("den_conta", "DenumireConta"),
                 col("gr_chelt_ven_postc", "GrCheltVenPostc"),
                 col("proc_deductibilitate", "%Ded"),
                 col("discontinued", "Inactiv")};
    s.filterRow = true;
    s.guard = CloseGuard::State;
    return s;
}

} // namespace

TfrmConta::TfrmConta(QWidget* parent) : NomenclatureForm(specTfrmConta(), parent)
{
    // F2 anywhere in the window presses "Ok".
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    f2->setContext(Qt::WindowShortcut);
    connect(f2, &QShortcut::activated, this, &TfrmConta::pressOk);
}

void TfrmConta::formShow()
{
    NomenclatureForm::formShow();
    // The user types the beginning of an account at once.
    if (auto* first = grid()->findChild<QLineEdit*>(QStringLiteral("filterRow_0")))
        first->setFocus();
    if (!vConts.isEmpty())
        grid()->addFilterCondition(QStringLiteral("conts"), grid::FilterOperator::Like, vConts, vConts);
    grid()->setFilterActive(true);
}

void TfrmConta::formClose()
{
    NomenclatureForm::formClose();
    vConts.clear();
}

bool TfrmConta::setPublicField(const QString& name, const QVariant& value)
{
    if (name.compare(QLatin1String("vConts"), Qt::CaseInsensitive) != 0)
        return false;
    vConts = value.toString();
    return true;
}

} // namespace yrk::nomenclatures
