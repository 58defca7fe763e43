/*
 * Puts the receivable-list tests into a known starting state and flattens what a layout was handed
 * into comparable strings. Building the fixture registers the suite's forms, makes a script for
 * modal forms and shows the catalogue; a test then drives forms through that script and reads back
 * the runs the runner recorded. Group needs a finished fixture, because it takes the database name
 * and host from it before redirecting the shared management connection.
 */
#include "receivablesfixture.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "platform/db/connection.h"

#include "platform/grid/datagrid.h"
#include "platform/grid/gridmodel.h"
#include "platform/report/reportengine.h"
#include "reports/frmraport.h"
#include "suite_lists/accounting/accountchoosers.h"

#include "suite_lists/registerforms.h"
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTreeView>

namespace yrk::test {

ReceivablesFixture::ReceivablesFixture()
{
    suite_lists::registerForms();
    m_script = std::make_unique<ModalScript>();
    showCatalogue(QStringLiteral("Clienti"));
}

void ReceivablesFixture::showCatalogue(const QString& aplicatie)
{
    reports::TfrmRaport& r = m_fx.raport();
    for (db::Dataset* ds : {r.dsRaport, r.dsRaport_Clasa})
        ds->setParam(QStringLiteral("aplicatie"), aplicatie);
    // show() does nothing on a form that is already visible, so it is hidden first to make it open
    // again with the new parameter.
    r.hide();
    r.show();
}

QDate ReceivablesFixture::missingAccountMonth()
{
    return core::dmYRK->conYRK
        ->scalar(QStringLiteral("select date_trunc('month', data_doc)::date from doc "
                                "where tip_doc = 'FactFI' and nr_doc = 'CTR-ERR1'"))
        .toDate();
}

QStringList ReceivablesFixture::layouts()
{
    QStringList out;
    for (const auto& r : m_fx.runner().runs())
        out << r.request.layout;
    return out;
}

ModalScript& ReceivablesFixture::newScript()
{
    // The assignment destroys the old script, so a reference kept from script() or an earlier
    // newScript() dangles afterwards.
    m_script = std::make_unique<ModalScript>();
    return *m_script;
}

QStringList sortedRows(const report::ReportData* data, const QStringList& columns)
{
    QStringList out;
    // A missing connection gives one marker row, which a test can tell from a connection with no
    // rows (an empty list).
    if (!data)
        return {QStringLiteral("<no connection>")};
    for (int r = 0; r < data->rowCount(); ++r) {
        QStringList cells;
        for (const QString& c : columns) {
            const QVariant v = data->value(r, c);
            // Only floating-point values are padded: a double 12.5 becomes "12.50", an integer 7
            // stays "7".
            const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
            cells << (number ? QString::number(v.toDouble(), 'f', 2) : v.toString());
        }
        out << cells.join(u'|');
    }
    out.sort();
    return out;
}

Group::Group(ReceivablesFixture& fx)
    : company2(qEnvironmentVariable("YRK_TEST_TEMPLATE2", "yrk2_tpl")),
      mgm(qEnvironmentVariable("YRK_TEST_TEMPLATE_MGM", "yrk_mgm_tpl"))
{
    // There is no where clause: the row named 'yrk1' gets the fixture's database, each other row
    // gets company2.
    mgm.connect()->exec(R"(
update schema_name
   set schema_name = case schema_name when 'yrk1' then :db1 else :db2 end, ip_adr_interna = :host
)",
                        db::Params()
                            .set("db1", fx.reports().database().name())
                            .set("db2", company2.name())
                            .set("host", fx.reports().database().params().host));
    db::Connection& mgmConn = *core::dmYRK->conYrk_mgm;
    mgmConn.close();
    mgmConn.setParams(mgm.params());
    core::gBazaDate = fx.reports().database().name();
}

Group::~Group()
{
    // Members are destroyed after this body, so the connection closes while both databases still
    // exist.
    core::dmYRK->conYrk_mgm->close();
}

QStringList only2021(const QStringList& rows)
{
    QStringList out;
    for (const QString& r : rows)
        if (r.contains(QLatin1String("CR-21")))
            out << r;
    return out;
}

// Selects the chooser's rows whose key columns, joined by "|", are listed.
void selectRows(suite_lists::TAccountChooser& c, const QStringList& keys)
{
    QTreeView* view = c.cxGrid1->view();
    // The row the grid opened on is not a choice.
    view->clearSelection();
    for (const QString& key : keys) {
        // The scan does not stop at a match, so duplicates are all selected; an unknown key
        // selects nothing.
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QModelIndex index = view->model()->index(row, 0);
            // The key is read by dataset row, which need not equal the row shown in the view.
            const int dsRow = c.cxGrid1->model()->datasetRow(index);
            QStringList parts;
            for (const QString& k : c.description().keys)
                parts << c.dsGrid->textAt(dsRow, c.dsGrid->field(k).index());
            if (parts.join(u'|') == key)
                view->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
}

// A script step that selects rows of a chooser and presses "Ok"; for a
// chooser that stays open, it is then closed.
ModalScript::Action pick(const QStringList& keys)
{
    // The keys are captured by value because the step runs later, when the caller's list may be
    // gone.
    return [keys](ui::Form& form) {
        auto& c = static_cast<suite_lists::TAccountChooser&>(form);
        selectRows(c, keys);
        c.BitBtn2->click();
        if (c.isVisible())
            c.setModalResult(ui::ModalResult::Cancel);
    };
}

} // namespace yrk::test
