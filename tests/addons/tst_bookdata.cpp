// A title's book data beside the article form: the book columns of the
// article form's own row, its authors (new rows belong to the article) and
// its print orders, read for the current article at every show.

#include "addonsfixture.h"

#include "addons/bookdata.h"
#include "nomenclatures/articol/frmarticolforma.h"
#include "nomenclatures/nomenclatureform.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "support/testmain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace yrk;
using namespace yrk::addons;
using nomenclatures::articol::frmArticolForma;

// Each test gets a freshly set up fixture from init() and drives the real windows: it loads an
// article into the article form, opens a window beside it and compares what the window shows with
// what the database holds afterwards.
class TstBookData : public QObject {
    Q_OBJECT
    test::AddonsFixture m_fx;

private slots:
    void init() { m_fx.setUp(); }
    void cleanup() { m_fx.tearDown(); }

    void alteInformatiiSavesThePendingEditThenEditsTheSameRow()
    {
        auto& articol = frmArticolForma();
        articol.incarca(QStringLiteral("Carte Drumul spre Munte"));
        articol.show();
        // Leaves an edit open on purpose: the click on Button5 has to save it before the second
        // window starts on the same row.
        articol.dsArticol->edit();
        articol.dsArticol->setValue("categorie", "Librarii si online");
        articol.satelitClick(QStringLiteral("Button5"));
        QVERIFY(!articol.dsArticol->isEditing());
        QCOMPARE(m_fx.joined("select categorie from articol where articol = 'Carte Drumul spre Munte'"),
                 QStringLiteral("Librarii si online"));
        // The pending edit is saved silently, without a question to the user.
        QVERIFY(m_fx.dialogs().messages().isEmpty());

        // existing() does not create the window, so finding it here proves that the click opened
        // it.
        auto* f = qobject_cast<TfrmArticolAlteInformatii*>(
            ui::FormRegistry::instance().existing("TfrmArticolAlteInformatii"));
        QVERIFY(f && f->isVisible());
        auto* isbn = qobject_cast<QLineEdit*>(f->editor("isbn_carte"));
        QVERIFY(isbn);
        QCOMPARE(isbn->text(), QStringLiteral("978-973-0-00001-0"));
        // The category saved a moment ago shows in the second window, which confirms that both
        // windows work on the same row.
        QCOMPARE(qobject_cast<QLineEdit*>(f->editor("categorie"))->text(), QStringLiteral("Librarii si online"));

        // Typed here, saved by the article form, which owns the row.
        QTest::keyClick(isbn, Qt::Key_A, Qt::ControlModifier);
        // The old ISBN was selected with Ctrl+A, so typing replaces it instead of adding to it.
        QTest::keyClicks(isbn, QStringLiteral("978-973-0-00009-6"));
        // Leaving the box hands the typed text to the row. That puts the article form's dataset
        // into edit, and salveaza() then has something to write.
        f->legatura->leave(isbn);
        QVERIFY(articol.dsArticol->isEditing());
        articol.salveaza();
        QCOMPARE(m_fx.joined("select isbn_carte from articol where articol = 'Carte Drumul spre Munte'"),
                 QStringLiteral("978-973-0-00009-6"));
    }

    void authorsOfTheCurrentArticleAndNewRowsTakeIt()
    {
        auto& articol = frmArticolForma();
        articol.incarca(QStringLiteral("Carte Drumul spre Munte"));
        auto* autori = m_fx.window<TfrmArtAutoriCarte>("TfrmArtAutoriCarte");
        autori->show();
        QCOMPARE(test::gridColumn(autori->grid(), "autor_carte"),
                 (QStringList{"ALFA DISTRIBUTIE SRL", "GAMMA RETAIL SRL"}));
        QVERIFY(!autori->grid()->isColumnVisible(autori->grid()->columnOfField("proc_deducere_editor")));
        // Closed so that the show() further down is a new one; the list is read at show, not when
        // the article changes.
        autori->close();

        // Another article: the list is read again when shown.
        articol.incarca(QStringLiteral("Carte Poezii Alese"));
        autori->show();
        // The two authors of the first article must be gone before a row is added for this one.
        QCOMPARE(autori->grid()->recordCount(), 0);
        db::Dataset* ds = autori->dataset();
        // The article is deliberately not set on the new row. The query after the post looks for
        // it by article, so it finds the row only if the window filled that field in.
        ds->append();
        ds->setValue("autor_carte", "ALFA DISTRIBUTIE SRL");
        ds->setValue("regula_calcul", "SUMA_FIXA");
        ds->setValue("moneda", "Lei");
        ds->setValue("drept_autor_pe_carte", 2500);
        ds->post();
        QCOMPARE(m_fx.joined("select articol || ' ' || autor_carte || ' ' || regula_calcul || ' ' || moneda "
                             "from articol_autor_carte where articol = 'Carte Poezii Alese'"),
                 QStringLiteral("Carte Poezii Alese ALFA DISTRIBUTIE SRL SUMA_FIXA Lei"));
    }

    void theAuthorLookupsUseTheirPickers()
    {
        frmArticolForma().incarca(QStringLiteral("Carte Poezii Alese"));
        auto* autori = m_fx.window<TfrmArtAutoriCarte>("TfrmArtAutoriCarte");
        autori->show();
        autori->dataset()->append();
        // Registered before runLookup(), because the picker is modal and the call does not return
        // until it closes. The handler checks the choices, moves to PRET_NET and presses OK from
        // inside.
        test::whenModal("TfrmDrepturiAutorRegCalcul", [](ui::Form* f) {
            auto* picker = qobject_cast<nomenclatures::NomenclatureForm*>(f);
            QCOMPARE(test::gridColumn(picker->grid(), "regula_calcul"),
                     (QStringList{"PRET_NET", "SUMA_FIXA", "VECHE"}));
            picker->dataset()->locate("regula_calcul", "PRET_NET");
            picker->pressOk();
        });
        autori->runLookup("regula_calcul");
        QCOMPARE(autori->dataset()->value("regula_calcul").toString(), QStringLiteral("PRET_NET"));
        // Picking a rule must leave the article that the appended row received untouched.
        QCOMPARE(autori->dataset()->value("articol").toString(), QStringLiteral("Carte Poezii Alese"));
    }

    void printOrdersDatedFirst()
    {
        // Read from the database, so the test does not depend on the number that the order carries
        // there.
        const QString first = m_fx.joined("select com_int from com_int order by com_int limit 1");
        frmArticolForma().incarca(QStringLiteral("Carte Drumul spre Munte"));
        auto* comenzi = m_fx.window<TfrmArticolComInt>("TfrmArticolComInt");
        comenzi->show();
        QCOMPARE(comenzi->windowTitle(), QStringLiteral("frmArticolComIntTipografie"));
        // The dated order comes first and TIPAR-RETIPARIRE last, as it has no issue date; the next
        // check sees that as empty text. The print runs line up with the orders: 1500 for the
        // first, 500 for the second.
        QCOMPARE(test::gridColumn(comenzi->grid(), "com_int"), (QStringList{first, "TIPAR-RETIPARIRE"}));
        QCOMPARE(test::gridColumn(comenzi->grid(), "data_emitere").last(), QString());
        QCOMPARE(test::gridColumn(comenzi->grid(), "tiraj"), (QStringList{"1500", "500"}));
    }
};

YRK_TEST_MAIN(TstBookData)
#include "tst_bookdata.moc"
