/*
 * Shows the accounts of the conta table as a read-only list to choose from, narrowed by a pattern
 * on conts when the caller has given one. The pattern arrives in vConts, directly or by name
 * through setPublicField; formShow turns it into a grid condition and formClose drops both, so it
 * has to be set again before each use. F2 is caught by an event filter on the application, which
 * calls pressOk on the form.
 */
#include "nomenclatures/frmconta.h"

#include "platform/grid/datagrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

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

// F2 anywhere in the window presses "Ok", whichever control has the focus:
// the window sees the keys before its controls do.
class F2PressesOk : public QObject {
public:
    explicit F2PressesOk(TfrmConta* form) : QObject(form), m_form(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The application filter sees the events of every object. isWidgetType has to come before
        // the cast, because QWindow objects receive key events too, and the window comparison
        // leaves F2 alone in other windows.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2
            && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == m_form) {
            m_form->pressOk();
            // Stops the key here, so that the focused control does not act on it as well.
            return true;
        }
        return false;
    }

private:
    TfrmConta* m_form;
};

} // namespace

TfrmConta::TfrmConta(QWidget* parent) : NomenclatureForm(specTfrmConta(), parent)
{
    // The filter is a child of the form and goes with it; Qt drops a destroyed filter by itself.
    qApp->installEventFilter(new F2PressesOk(this));
}

void TfrmConta::formShow()
{
    NomenclatureForm::formShow();
    // The user types the beginning of an account at once.
    if (auto* first = grid()->findChild<QLineEdit*>(QStringLiteral("filterRow_0")))
        first->setFocus();
    // Removes a condition left by a show that no close followed, so that two patterns do not add
    // up.
    if (m_vContsCondition) {
        grid()->removeFilterCondition(*m_vContsCondition);
        m_vContsCondition.reset();
    }
    // With "401%" only accounts whose conts begins with 401 stay; an empty vConts adds no
    // condition.
    if (!vConts.isEmpty())
        m_vContsCondition =
            grid()->addFilterCondition(QStringLiteral("conts"), grid::FilterOperator::Like, vConts, vConts);
    grid()->setFilterActive(true);
}

void TfrmConta::formClose()
{
    NomenclatureForm::formClose();
    vConts.clear();
    if (m_vContsCondition) {
        grid()->removeFilterCondition(*m_vContsCondition);
        m_vContsCondition.reset();
    }
}

bool TfrmConta::setPublicField(const QString& name, const QVariant& value)
{
    if (name.compare(QLatin1String("vConts"), Qt::CaseInsensitive) != 0)
        return false;
    vConts = value.toString();
    return true;
}

} // namespace yrk::nomenclatures
