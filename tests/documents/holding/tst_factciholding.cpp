// Supplier documents from the sales documents another company of the group
// issued to this company: the companies and documents listed, the documents
// generated here, those already brought over hidden, and the addresses tried
// in turn.
#include "core/globals.h"
#include "documents/holding/frmfactciholding.h"
#include "holdingfixture.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/result.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/gridmodel.h"
#include "platform/ui/form.h"
#include "support/testmain.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <cmath>

using namespace yrk;
using namespace yrk::test;
using documents::holding::TfrmFactCIHolding;

namespace {

QStringList datasetRows(db::Dataset& ds, const QStringList& fields)
{
    QStringList out;
    if (!ds.isOpen())
        return out;
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList v;
        for (const QString& f : fields)
            v << ds.field(f).displayText();
        out << v.join(u'|');
    }
    return out;
}

// Selects the grid rows whose document number is one of `numbers`, in
// that order.
void selectDocuments(TfrmFactCIHolding* form, const QStringList& numbers)
{
    QTreeView* view = form->grdDocumente()->view();
    db::Dataset& ds = *form->dsDocumente;
    const int nrCol = ds.field(QStringLiteral("nr_doc")).index();
    for (const QString& nr : numbers) {
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QModelIndex index = view->model()->index(row, 0);
            if (ds.textAt(form->grdDocumente()->model()->datasetRow(index), nrCol) == nr)
                view->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
}

const QStringList kDocFields = {"tip_doc", "nr_doc", "val_mon", "partener", "este_mutat"};

// The seller's documents the demo dates yesterday, at the rates the rate
// table gives that day (read from the seller's own table): VRN-A0201 4 x 50
// at the standard rate, VRN-1001 10 x 45 at the standard and 5 x 70 at the
// reduced one; each line's VAT rounded to the ban. At 21 % and 11 %:
// 200 + 42 = 242 and 450 + 94,50 + 350 + 38,50 = 933 (133 of VAT).
struct SellersDocuments {
    double standard = 0, reduced = 0;
    double vatA0201 = 0, vat1001 = 0;

    explicit SellersDocuments(TestDatabase& seller)
    {
        standard = HoldingFixture::valueIn(seller, QStringLiteral("select o_cota_tva(current_date - 1, 1)")).toDouble();
        reduced = HoldingFixture::valueIn(seller, QStringLiteral("select o_cota_tva(current_date - 1, 2)")).toDouble();
        const auto vat = [](double base, double rate) { return std::round(base * rate) / 100.0; };
        vatA0201 = vat(200, standard);
        vat1001 = vat(450, standard) + vat(350, reduced);
    }
    static QString text(double x) { return QString::number(x, 'g', 12); }
};

} // namespace

class TstFactCIHolding : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { m_f.stopGroup(); }

    void listsTheGroupsDocumentsToThisCompany();
    void generatesTheSupplierDocumentsAndHidesThem();
    void triesTheGroupsAddressesInTurn_data();
    void triesTheGroupsAddressesInTurn();
    void groupWithoutAnotherCompanyListsNothing();
    void unreachableCompanyLeavesTheDocumentsClosed();
    void theGroupsCompaniesAreEachThemselves();

private:
    TfrmFactCIHolding* form()
    {
        return ui::FormRegistry::instance().get<TfrmFactCIHolding>(QStringLiteral("TfrmFactCIHolding"));
    }

    HoldingFixture m_f;
};

void TstFactCIHolding::listsTheGroupsDocumentsToThisCompany()
{
    m_f.startGroup();
    TfrmFactCIHolding* f = form();
    f->show();
    QCOMPARE(datasetRows(*f->dsFirme, {"firma", "schema_name"}),
             QStringList{"VORANO LOGISTIC SRL|" + m_f.company2().name()});
    // Not the invoice before the other company's close date, nor the
    // cancelled one, nor the one to another customer.
    const SellersDocuments seller(m_f.company2());
    QCOMPARE(
        datasetRows(*f->dsDocumente, kDocFields),
        (QStringList{"AVZ_C|VRN-A0201|" + SellersDocuments::text(200 + seller.vatA0201) + "|ZARIVO COMERT SRL|False",
                     "FactCI|VRN-1001|" + SellersDocuments::text(800 + seller.vat1001) + "|ZARIVO COMERT SRL|False"}));
}

void TstFactCIHolding::generatesTheSupplierDocumentsAndHidesThem()
{
    m_f.startGroup();
    TfrmFactCIHolding* f = form();
    f->show();
    selectDocuments(f, {"VRN-1001", "VRN-A0201"});
    const SellersDocuments seller(m_f.company2());
    f->btnGenereaza->click();

    QCOMPARE(m_f.dialogs().messages(), QStringList{"OK"});
    QCOMPARE(m_f.rows(QStringLiteral(
                 "select tip_doc, nr_doc, data_doc = current_date - 1, partener, emitent, val_mon, val_mon_tva "
                 "from doc where nr_doc in ('VRN-1001', 'VRN-A0201') order by tip_doc")),
             (QStringList{"AVZ_F|VRN-A0201|t|VORANO LOGISTIC SRL|YRK|" + SellersDocuments::text(200 + seller.vatA0201)
                              + "|" + SellersDocuments::text(seller.vatA0201),
                          "FactFI|VRN-1001|t|VORANO LOGISTIC SRL|YRK|" + SellersDocuments::text(800 + seller.vat1001)
                              + "|" + SellersDocuments::text(seller.vat1001)}));
    QCOMPARE(m_f.rows(QStringLiteral("select nr_doc, scv, articol, um, cant, pret, proc_tva from doc_poz "
                                     "where nr_doc in ('VRN-1001', 'VRN-A0201') order by nr_doc, scv")),
             // the seller's lines at the rates of their day
             (QStringList{"VRN-1001|1|Palet lemn EUR 1200x800|PAL|10|45|" + SellersDocuments::text(seller.standard),
                          "VRN-1001|2|Cafea boabe Zarivo 1kg|KG|5|70|" + SellersDocuments::text(seller.reduced),
                          "VRN-A0201|1|Palet lemn EUR 1200x800|PAL|4|50|" + SellersDocuments::text(seller.standard)}));
    // The seller, unknown here by its fiscal code, became a supplier.
    QCOMPARE(
        m_f.rows(QStringLiteral("select cod_cci, da_nu_furnizor from partener where partener = 'VORANO LOGISTIC SRL'")),
        QStringList{"18547290|t"});
    QCOMPARE(m_f.rows(QStringLiteral("select tip_doc, nr_doc, tip_doc_sursa from doc_creare "
                                     "where nr_doc in ('VRN-1001', 'VRN-A0201') order by tip_doc")),
             (QStringList{"AVZ_F|VRN-A0201|AVZ_C", "FactFI|VRN-1001|FactCI"}));

    // The lists are not read again; the next showing hides both.
    QCOMPARE(f->dsDocumente->recordCount(), 2);
    f->close();
    f->show();
    QCOMPARE(datasetRows(*f->dsDocumente, kDocFields), QStringList{});
}

void TstFactCIHolding::triesTheGroupsAddressesInTurn_data()
{
    QTest::addColumn<QString>("interna");
    QTest::addColumn<QString>("publica");
    QTest::addColumn<bool>("generated");
    QTest::newRow("internal address answers") << "test"
                                              << "" << true;
    QTest::newRow("public address answers") << "127.0.0.3"
                                            << "test" << true;
    QTest::newRow("no other address") << ""
                                      << "test" << false;
}

void TstFactCIHolding::triesTheGroupsAddressesInTurn()
{
    QFETCH(QString, interna);
    QFETCH(QString, publica);
    QFETCH(bool, generated);
    m_f.startGroup();
    const QString host = m_f.db().params().host;
    HoldingFixture::execIn(m_f.mgm(), QStringLiteral("update schema_name set ip_adr_interna = '%1', ip_adr = '%2'")
                                          .arg(interna == "test" ? host : interna, publica == "test" ? host : publica));
    TfrmFactCIHolding* f = form();
    f->show();
    selectDocuments(f, {"VRN-1001"});
    // The server does not answer at the address the program was started with.
    core::gServer = QStringLiteral("127.0.0.2");
    f->btnGenereaza->click();

    QCOMPARE(m_f.value(QStringLiteral("select count(*) from doc where nr_doc = 'VRN-1001'")),
             generated ? QStringLiteral("1") : QStringLiteral("0"));
    // The last address's failure is what the user sees.
    QCOMPARE(m_f.dialogs().messages(),
             QStringList{generated ? QStringLiteral("OK")
                                   : QStringLiteral("Nu s-a putut realiza conexiunea cu un server de baze de date; "
                                                    "operatia nu s-a facut.")});
}

void TstFactCIHolding::groupWithoutAnotherCompanyListsNothing()
{
    m_f.startGroup();
    HoldingFixture::execIn(
        m_f.mgm(),
        QStringLiteral("update schema_name set grup = 'ALT GRUP' where firma = '%1'").arg(HoldingFixture::kFirma2));
    TfrmFactCIHolding* f = form();
    f->show();
    QCOMPARE(f->dsFirme->recordCount(), 0);
    QVERIFY(!f->dsDocumente->isOpen());
    f->btnGenereaza->click();
    QCOMPARE(m_f.dialogs().messages(), QStringList{});
}

void TstFactCIHolding::unreachableCompanyLeavesTheDocumentsClosed()
{
    m_f.startGroup();
    HoldingFixture::execIn(m_f.mgm(), QStringLiteral("update schema_name set schema_name = 'yrk_nu_exista' "
                                                     "where firma = '%1'")
                                          .arg(HoldingFixture::kFirma2));
    TfrmFactCIHolding* f = form();
    f->show();
    QCOMPARE(f->dsFirme->recordCount(), 1);
    QVERIFY(!f->dsDocumente->isOpen());
    const QStringList messages = m_f.dialogs().messages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().contains(QStringLiteral("yrk_nu_exista")), qPrintable(messages.first()));
}

// The demo group's two companies are two companies: each its own name,
// fiscal code and trade register number, as the documents they issue each
// other print them.
void TstFactCIHolding::theGroupsCompaniesAreEachThemselves()
{
    QStringList companies;
    for (const QString& templateName :
         {TestDatabase::templateName(), qEnvironmentVariable("YRK_TEST_TEMPLATE2", "yrk2_tpl")}) {
        TestDatabase db(TestDatabase::Reuse::WhileUnchanged, templateName);
        auto conn = db.connect();
        const db::Result r = conn->exec(QStringLiteral("select eu, eu_cif, reg_comert_nr_ord, "
                                                       "reg_comert_jud || '/' || reg_comert_nr || '/' "
                                                       "|| extract(year from reg_comert_data) from eu"));
        QCOMPARE(r.rowCount(), 1);
        // the register number as printed and as its parts say it
        QCOMPARE(r.value(0, 2).toString(), r.value(0, 3).toString());
        companies << r.value(0, 0).toString() << r.value(0, 1).toString() << r.value(0, 2).toString();
    }
    for (int i = 0; i < 3; ++i)
        QVERIFY2(companies.at(i) != companies.at(i + 3), qPrintable(companies.at(i)));
}

YRK_TEST_MAIN(TstFactCIHolding)
#include "tst_factciholding.moc"
