// The due date and its number of days keep in step in every editor that
// shows both: either one typed moves the other when the clerk leaves it, and
// a box passed through unchanged rewrites nothing; what is saved is what was
// typed. A save refused and given up shows the stored days and totals again.

#include "core/globals.h"
#include "docbase/documenteditorform.h"
#include "documents/external/frmfurnizorfacturiexterne.h"
#include "invoices/frmfurnizorfactfi.h"
#include "invoices/frmfurnizorfacturiinterne.h"
#include "invoices/invoicefixture.h"
#include "orders/frmfurnizorcomandatransport.h"
#include "platform/db/dataset.h"
#include "platform/ui/dbcontrols.h"
#include "support/screenshot.h"
#include "support/testmain.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

using namespace yrk;

namespace {

const QDate kData(2024, 3, 4);

// An editor standing on its saved document kData / `nr`, due the same day.
using Opener = docbase::DocumentEditorForm* (*)(test::InvoiceFixture&);

template <class E> E* editor(const char* className)
{
    return ui::FormRegistry::instance().get<E>(QString::fromLatin1(className));
}

void insertDoc(test::InvoiceFixture& fx, const char* tipDoc, const char* nr, const char* fel)
{
    fx.exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, tip_doc_fel, partener, moneda, curs, emitent, "
                           "operator, eu_punct_lucru, data_emitere, data_scadenta) values ('%1', '%2', '%3', %4, "
                           "'ALFA DISTRIBUTIE SRL', 'Lei', 1, 'YRK', 'YRK', 'Sediu Bucuresti', '%1', '%1')")
                .arg(kData.toString(Qt::ISODate), QString::fromLatin1(tipDoc), QString::fromLatin1(nr),
                     fel ? u'\'' + QString::fromLatin1(fel) + u'\'' : QStringLiteral("null")));
}

docbase::DocumentEditorForm* openNewer(test::InvoiceFixture& fx)
{
    insertDoc(fx, "FactFI", "SC-1", nullptr);
    auto* ed = editor<invoices::TfrmFurnizorFactFI>("TfrmFurnizorFactFI");
    ed->setDocumentKey(kData, QStringLiteral("FactFI"), QStringLiteral("SC-1"));
    ed->show();
    return ed;
}

docbase::DocumentEditorForm* openOlder(test::InvoiceFixture& fx)
{
    insertDoc(fx, "FactFI", "SC-1", nullptr);
    auto* ed = editor<invoices::TfrmFurnizorFacturiInterne>("TfrmFurnizorFacturiInterne");
    ed->show();
    ed->dsDoc->locate(QStringLiteral("nr_doc"), QStringLiteral("SC-1"));
    return ed;
}

docbase::DocumentEditorForm* openExternal(test::InvoiceFixture& fx)
{
    insertDoc(fx, "FactFE", "SC-1", nullptr);
    auto* ed = editor<documents::external::TfrmFurnizorFacturiExterne>("TfrmFurnizorFacturiExterne");
    ed->setDocumentKey(kData, QStringLiteral("FactFE"), QStringLiteral("SC-1"));
    ed->show();
    return ed;
}

docbase::DocumentEditorForm* openTransport(test::InvoiceFixture& fx)
{
    insertDoc(fx, "Cmd_F", "SC-1", "Transport");
    auto* ed = editor<orders::TfrmFurnizorComandaTransport>("TfrmFurnizorComandaTransport");
    ed->setDocumentKey(kData, QStringLiteral("Cmd_F"), QStringLiteral("SC-1"));
    ed->show();
    return ed;
}

// The days box's text, whichever kind of box the editor has.
QString textOf(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    return qobject_cast<QSpinBox*>(w)->text();
}

// Typed as a clerk types over what the box holds.
void typeOver(QWidget* w, const QString& text)
{
    w->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->selectAll();
    else
        qobject_cast<QAbstractSpinBox*>(w)->selectAll();
    QTest::keyClicks(w, text);
}

} // namespace

class TstDueDays : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void typedOneMovesTheOther_data();
    void typedOneMovesTheOther();
    void cancelAfterARefusedSave_data();
    void cancelAfterARefusedSave();

private:
    test::InvoiceFixture m_fx;
};

void TstDueDays::initTestCase()
{
    test::registerAllForms();
}

void TstDueDays::cleanup()
{
    m_fx.stop();
}

void TstDueDays::typedOneMovesTheOther_data()
{
    QTest::addColumn<void*>("opener");
    QTest::addColumn<QString>("daysBox");
    QTest::addColumn<bool>("typeDays"); // the days typed, or else the due date
    const std::pair<const char*, std::pair<Opener, const char*>> editors[] = {
        {"internal, newer", {openNewer, "ZileScadenta"}},
        {"internal, older", {openOlder, "ZileScadenta"}},
        {"external", {openExternal, "ZileScadenta"}},
        {"transport order", {openTransport, "edtZileScadenta"}},
    };
    for (const auto& [name, e] : editors) {
        QTest::addRow("%s, due date typed", name) << reinterpret_cast<void*>(e.first) << e.second << false;
        QTest::addRow("%s, days typed", name) << reinterpret_cast<void*>(e.first) << e.second << true;
    }
}

void TstDueDays::typedOneMovesTheOther()
{
    QFETCH(void*, opener);
    QFETCH(QString, daysBox);
    QFETCH(bool, typeDays);
    m_fx.start();
    core::gNrZilePrezentareDoc = 30;
    core::gSchimbarePunctLucru = true;
    docbase::DocumentEditorForm* ed = reinterpret_cast<Opener>(opener)(m_fx);
    QCOMPARE(ed->dsDoc->value(QStringLiteral("nr_doc")).toString(), QStringLiteral("SC-1"));
    ed->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(ed));

    ui::DbEdit* scadenta = ed->edit(QStringLiteral("data_scadenta"));
    QVERIFY(scadenta);
    auto* zile = ed->findChild<QWidget*>(daysBox);
    QVERIFY(zile);
    QCOMPARE(textOf(zile), QStringLiteral("0"));
    // somewhere else in the header to go to afterwards
    ui::DbEdit* elsewhere = ed->edit(QStringLiteral("nr_doc"));
    QVERIFY(elsewhere);

    // 4 March + 31 days = 4 April; 4 March + 45 days = 18 April
    const QDate due = typeDays ? QDate(2024, 4, 18) : QDate(2024, 4, 4);
    const QString days = typeDays ? QStringLiteral("45") : QStringLiteral("31");
    if (typeDays) {
        typeOver(zile, days);
        elsewhere->setFocus(); // the days left: the due date follows
        QCOMPARE(scadenta->text(), due.toString(QStringLiteral("dd.MM.yyyy")));
        // passed through again, unchanged, on the way to another box
        scadenta->setFocus();
        zile->setFocus();
        elsewhere->setFocus();
    } else {
        typeOver(scadenta, due.toString(QStringLiteral("dd.MM.yyyy")));
        zile->setFocus(); // Tab: the days show the typed date's
        QCOMPARE(textOf(zile), days);
        elsewhere->setFocus(); // the days box left as it was
    }
    test::keepScreenshot(ed, QStringLiteral("scadenta %1").arg(QString::fromLatin1(QTest::currentDataTag())));
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    QCOMPARE(ed->dsDoc->value(QStringLiteral("data_scadenta")).toDate(), due);
    QCOMPARE(textOf(zile), days);

    ed->dsDoc->post();
    QCOMPARE(m_fx.value("select data_scadenta from doc where nr_doc = 'SC-1'"), due.toString(Qt::ISODate));
    QCOMPARE(textOf(zile), days);
}

void TstDueDays::cancelAfterARefusedSave_data()
{
    QTest::addColumn<void*>("opener");
    QTest::newRow("internal, newer") << reinterpret_cast<void*>(&openNewer);
    QTest::newRow("internal, older") << reinterpret_cast<void*>(&openOlder);
}

// 45 days and a total of 500 typed over the invoice stored due on its day
// with a total of 119, the supplier emptied: the save is refused, and
// "Anulare" shows the stored days, due date and totals again, not those of
// the refused save.
void TstDueDays::cancelAfterARefusedSave()
{
    QFETCH(void*, opener);
    m_fx.start();
    core::gNrZilePrezentareDoc = 30;
    core::gSchimbarePunctLucru = true;
    docbase::DocumentEditorForm* ed = reinterpret_cast<Opener>(opener)(m_fx);
    m_fx.exec("update doc set val_mon = 119 where nr_doc = 'SC-1'");
    ed->navAntet->button(ui::RecordNavigator::Refresh)->click();
    QCOMPARE(ed->dsDoc->value(QStringLiteral("nr_doc")).toString(), QStringLiteral("SC-1"));
    ed->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(ed));

    auto* zile = ed->findChild<QWidget*>(QStringLiteral("ZileScadenta"));
    auto* total = ed->findChild<QLineEdit*>(QStringLiteral("val_mon_document"));
    auto* rest = ed->findChild<QLineEdit*>(QStringLiteral("val_rest"));
    auto* dif = ed->findChild<QLineEdit*>(QStringLiteral("dif_doc_calc"));
    ui::DbEdit* scadenta = ed->edit(QStringLiteral("data_scadenta"));
    ui::DbEdit* elsewhere = ed->edit(QStringLiteral("nr_doc"));
    QVERIFY(zile && total && rest && dif && scadenta && elsewhere);
    const auto shown = [&] {
        return QStringList{textOf(zile), scadenta->text(), total->text(), rest->text(), dif->text()};
    };
    const QStringList stored = shown();
    QCOMPARE(stored.mid(0, 4), (QStringList{"0", "04.03.2024", "119.00", "119.00"}));

    typeOver(zile, QStringLiteral("45"));
    typeOver(total, QStringLiteral("500"));
    elsewhere->setFocus();
    ed->dsDoc->setValue(QStringLiteral("partener"), QVariant());
    QCOMPARE(scadenta->text(), QStringLiteral("18.04.2024"));
    m_fx.dialogs().clear();
    ed->navAntet->button(ui::RecordNavigator::Post)->click();
    QCOMPARE(m_fx.dialogs().messages(), QStringList{QStringLiteral("Completati Partenerul")});
    QVERIFY(ed->dsDoc->isEditing());

    // the older editor asks first whether the typing is given up: it is
    m_fx.dialogs().answerQuestion(true);
    ed->navAntet->button(ui::RecordNavigator::Cancel)->click();
    QVERIFY(!ed->dsDoc->isEditing());
    QCOMPARE(shown(), stored);
    QCOMPARE(m_fx.rows("select partener, data_scadenta, val_mon from doc where nr_doc = 'SC-1'"),
             QStringList{"ALFA DISTRIBUTIE SRL|2024-03-04|119"});
}

YRK_TEST_MAIN(TstDueDays)
#include "tst_duedays.moc"
