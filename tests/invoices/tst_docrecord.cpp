// The document record in the database: the figures a header keeps from its
// payment and reduction links, what a renamed or deleted document takes with
// it, and the price function of a picked article.

#include "platform/db/connection.h"
#include "support/testdatabase.h"

#include <QTest>
#include <memory>

using yrk::test::TestDatabase;

namespace {

// An invoice of 1,190 (VAT 190) of a supplier in Lei, and one in EUR.
const char* const kInvoices = R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon, val_mon_tva, val_mon_marfa)
values (date '2024-02-01', 'FactFI', 'T-1', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, 1190, 190, 1000),
       (date '2024-02-02', 'FactFI', 'T-2', 'BETA IMPORT SRL', 'EUR', 5, 119, 19, 100);
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret, proc_tva)
values (date '2024-02-01', 'FactFI', 'T-1', 1, 'Cafea boabe Zarivo 1kg', 10, 100, 19);
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon)
values (date '2024-02-10', 'OP_PL', 'OP-1', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, 500),
       (date '2024-02-11', 'Ch_INC', 'CI-1', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, 20),
       (date '2024-02-12', 'OP_PL', 'OP-G', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, 50),
       (date '2024-02-15', 'FactFI', 'T-R', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, -119);
)";

} // namespace

// Checks what the database itself does to documents when SQL is run straight at it, with no editor
// or form between. Before a test function, and again before each row of a data-driven one, a new
// database is made and filled with the same few invoices and payments, so no case sees another's
// changes. The tests then insert, change or delete link rows and read the headers back as text to
// compare. Refused deletions are caught as DbError and their wording is compared in full. The last
// test calls the SQL price function with one set of inputs per data row.
class TstDocRecord : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void paymentLinksKeepTheHeaderFigures();
    void reductionLinksKeepBothHeaders();
    void renamedInvoiceTakesItsPositionsAndLinks();
    void deletedInvoiceKeepsItsPayments();
    // Qt Test pairs this slot with priceOfAPickedArticle by the _data suffix; renaming one without
    // the other leaves the test without its columns.
    void priceOfAPickedArticle_data();
    void priceOfAPickedArticle();

private:
    // Gives one string per row, its columns joined by '|', so a whole result compares with a short
    // list of literals.
    QStringList rows(const QString& sql);
    // Declared before m_conn, so that default destruction, which runs in reverse, also drops the
    // connection before its database.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<yrk::db::Connection> m_conn;
};

// Qt Test calls this before each test function and each data row, which is why the setup
// statements of the price cases can change the demo's articles and price lists freely.
void TstDocRecord::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_conn = m_db->connect();
    // The whole script goes in one call. Later expectations lean on its figures: T-1 is in Lei at
    // rate 1, and T-2 is in EUR at rate 5, the rate by which the price cases divide.
    m_conn->execRaw(QString::fromLatin1(kInvoices));
}

void TstDocRecord::cleanup()
{
    // The connection was made by m_db, so it is closed first, while its database still exists.
    m_conn.reset();
    m_db.reset();
}

// Column order and row order are those of the query, so a query that gives several rows needs an
// order by to compare reliably. A null is written as <null>, which keeps it apart from a zero or
// an empty text in the expected strings.
QStringList TstDocRecord::rows(const QString& sql)
{
    const yrk::db::Result r = m_conn->execRaw(sql);
    QStringList out;
    for (int row = 0; row < r.rowCount(); ++row) {
        QStringList cols;
        for (int c = 0; c < r.columnCount(); ++c)
            cols << (r.isNull(row, c) ? QStringLiteral("<null>") : r.text(row, c));
        out << cols.join(u'|');
    }
    return out;
}

// Follows the four paid and cashed figures of T-1 while links are added, changed and removed. The
// test never writes these figures itself; it touches only doc_fin and then reads doc, so any
// change seen there was made by the database.
void TstDocRecord::paymentLinksKeepTheHeaderFigures()
{
    const QString figures =
        QStringLiteral("select val_mon_pl, val_mon_inc, val_mon_pl_gar, val_mon_inc_gar from doc where nr_doc = 'T-1'");
    // Without links the figures are 0 and not null, as a null would read <null> here.
    QCOMPARE(rows(figures), QStringList{"0|0|0|0"});

    // Three links, one for each figure expected to move: OP_PL goes to val_mon_pl with 500, Ch_INC
    // to val_mon_inc with 20, and the OP_PL marked da_nu_garantie to val_mon_pl_gar with 50
    // instead of being added to the 500. No guarantee is cashed, so the fourth figure stays 0.
    m_conn->execRaw(QStringLiteral(R"(
insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin, val_com,
                     da_nu_garantie)
values (date '2024-02-10', 'OP_PL', 'OP-1', date '2024-02-01', 'FactFI', 'T-1', 500, 500, false),
       (date '2024-02-11', 'Ch_INC', 'CI-1', date '2024-02-01', 'FactFI', 'T-1', 20, 20, false),
       (date '2024-02-12', 'OP_PL', 'OP-G', date '2024-02-01', 'FactFI', 'T-1', 50, 50, true);
)"));
    QCOMPARE(rows(figures), QStringList{"500|20|50|0"});

    // Only val_com changes while val_fin stays 500, so the 400 read next shows that the header
    // follows the amount on the invoice's side of the link.
    m_conn->execRaw(QStringLiteral("update doc_fin set val_com = 400 where nr_doc_fin = 'OP-1'"));
    QCOMPARE(rows(figures), QStringList{"400|20|50|0"});

    // the payment document is not deleted under its link; the link removed,
    // the figure follows and the document may go
    try {
        // The deletion has to throw. If it succeeds, QFAIL records the failure and leaves the
        // test, so the steps after it do not run on a changed database.
        m_conn->execRaw(QStringLiteral("delete from doc where nr_doc = 'OP-1'"));
        QFAIL("a payment document was deleted with its link");
    } catch (const yrk::db::DbError& e) {
        // The whole text is compared: the document's type, number and date as dd.mm.yyyy, then the
        // invoice that its link points to. A change of wording in the database has to be made here
        // too.
        QCOMPARE(e.message(), QStringLiteral("Documentul OP_PL nr. OP-1 din 10.02.2024 nu se poate sterge: il tin "
                                             "repartizarea pe FactFI nr. T-1"));
    }
    // The refused deletion has left the link in place, so the invoice still counts the 400.
    QCOMPARE(rows(figures), QStringList{"400|20|50|0"});
    // The order matters: the link goes first, since the document is refused while the link exists.
    // Only the OP-1 share is lost, so 400 becomes 0 while 20 and 50 stay.
    m_conn->execRaw(
        QStringLiteral("delete from doc_fin where nr_doc_fin = 'OP-1'; delete from doc where nr_doc = 'OP-1'"));
    QCOMPARE(rows(figures), QStringList{"0|20|50|0"});
}

// One row of doc_dimin feeds two headers. The reduced invoice T-1 (negru) gets 119 in
// val_mon_dimin_negru, and the reducing document T-R (rosu) gets 119 in val_mon_dimin_rosu. Both
// are positive, although T-R itself has a val_mon of -119.
void TstDocRecord::reductionLinksKeepBothHeaders()
{
    m_conn->execRaw(QStringLiteral(R"(
insert into doc_dimin (data_doc_rosu, tip_doc_rosu, nr_doc_rosu, data_doc_negru, tip_doc_negru, nr_doc_negru, val_dimin)
values (date '2024-02-15', 'FactFI', 'T-R', date '2024-02-01', 'FactFI', 'T-1', 119);
)"));
    QCOMPARE(rows(QStringLiteral("select nr_doc, val_mon_dimin_negru, val_mon_dimin_rosu from doc "
                                 "where nr_doc in ('T-1', 'T-R') order by nr_doc")),
             (QStringList{"T-1|119|0", "T-R|0|119"}));
    // Emptying the table must bring both headers back to 0, not just the one on one side of the
    // link.
    m_conn->execRaw(QStringLiteral("delete from doc_dimin"));
    QCOMPARE(rows(QStringLiteral("select nr_doc, val_mon_dimin_negru, val_mon_dimin_rosu from doc "
                                 "where nr_doc in ('T-1', 'T-R') order by nr_doc")),
             (QStringList{"T-1|0|0", "T-R|0|0"}));
}

// A document is known to its positions and links by date, type and number together. The test
// changes two of the three at once, from T-1 of 1 February to T-1B of 3 February, and expects the
// dependent rows to carry the new key without being updated by the test.
void TstDocRecord::renamedInvoiceTakesItsPositionsAndLinks()
{
    // The links and the source document are created before the final update in the same script, so
    // the rename finds a position, a payment link and a creation link to take along.
    m_conn->execRaw(QStringLiteral(R"(
insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin, val_com)
values (date '2024-02-10', 'OP_PL', 'OP-1', date '2024-02-01', 'FactFI', 'T-1', 500, 500);
insert into doc (data_doc, tip_doc, nr_doc) values (date '2024-01-20', 'AVZ_F', 'AV-9');
insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa)
values (date '2024-02-01', 'FactFI', 'T-1', date '2024-01-20', 'AVZ_F', 'AV-9');
update doc set nr_doc = 'T-1B', data_doc = date '2024-02-03' where nr_doc = 'T-1';
)"));
    QCOMPARE(rows(QStringLiteral("select data_doc, nr_doc, scv from doc_poz where nr_doc like 'T-%'")),
             QStringList{"2024-02-03|T-1B|1"});
    // Only the invoice's side of the link is renamed; the row is still found by its payment number
    // OP-1, and its amount is untouched.
    QCOMPARE(rows(QStringLiteral("select data_doc_com, nr_doc_com, val_com from doc_fin where nr_doc_fin = 'OP-1'")),
             QStringList{"2024-02-03|T-1B|500"});
    // (the demo's receipts and invoices have links of their own)
    QCOMPARE(rows(QStringLiteral("select nr_doc, nr_doc_sursa from doc_creare where nr_doc_sursa = 'AV-9'")),
             QStringList{"T-1B|AV-9"});
    // The paid figure is still 500 under the new number: the rename neither loses it nor counts
    // the link twice.
    QCOMPARE(rows(QStringLiteral("select val_mon_pl from doc where nr_doc = 'T-1B'")), QStringList{"500"});
}

// A paid invoice is not deleted: the refusal names the payment, and nothing
// goes. Without the payment it goes with its positions and its reductions.
void TstDocRecord::deletedInvoiceKeepsItsPayments()
{
    // T-1 gets both a payment and a reduction. The refusal expected below names just the payment,
    // and the later deletion succeeds with the reduction still linked, so only the payment holds
    // the invoice back.
    m_conn->execRaw(QStringLiteral(R"(
insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin, val_com)
values (date '2024-02-10', 'OP_PL', 'OP-1', date '2024-02-01', 'FactFI', 'T-1', 500, 500);
insert into doc_dimin (data_doc_rosu, tip_doc_rosu, nr_doc_rosu, data_doc_negru, tip_doc_negru, nr_doc_negru, val_dimin)
values (date '2024-02-15', 'FactFI', 'T-R', date '2024-02-01', 'FactFI', 'T-1', 119);
)"));
    try {
        m_conn->execRaw(QStringLiteral("delete from doc where nr_doc = 'T-1'"));
        QFAIL("a paid invoice was deleted");
    } catch (const yrk::db::DbError& e) {
        QCOMPARE(e.message(), QStringLiteral("Documentul FactFI nr. T-1 din 01.02.2024 nu se poate sterge: il tin "
                                             "platile OP_PL nr. OP-1"));
    }
    // After the refusal the position, the payment link and the paid figure are each read again, to
    // show that the failed deletion left nothing half removed.
    QCOMPARE(rows(QStringLiteral("select count(*) from doc_poz where nr_doc = 'T-1'")), QStringList{"1"});
    QCOMPARE(rows(QStringLiteral("select val_com from doc_fin where nr_doc_fin = 'OP-1'")), QStringList{"500"});
    QCOMPARE(rows(QStringLiteral("select val_mon_pl from doc where nr_doc = 'T-1'")), QStringList{"500"});

    // Only the payment link is removed by hand. The position and the reduction link are left for
    // the deletion of the invoice to deal with.
    m_conn->execRaw(
        QStringLiteral("delete from doc_fin where nr_doc_fin = 'OP-1'; delete from doc where nr_doc = 'T-1'"));
    QCOMPARE(rows(QStringLiteral("select count(*) from doc_poz where nr_doc = 'T-1'")), QStringList{"0"});
    // the red document is no longer reducing anything
    QCOMPARE(rows(QStringLiteral("select val_mon_dimin_rosu from doc where nr_doc = 'T-R'")), QStringList{"0"});
    // the payment document itself stays
    QCOMPARE(rows(QStringLiteral("select count(*) from doc where nr_doc = 'OP-1'")), QStringList{"1"});
}

// Each row gives statements to run first, the article by code or by name, the partner, the invoice
// number and the expected answer. The discount is how far the price lies under the purchase price,
// in percent to two decimals: 58 against 60 gives 2 / 60 = 3.33. A price equal to or above the
// purchase price gives 0.
void TstDocRecord::priceOfAPickedArticle_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("codArt");
    QTest::addColumn<QString>("articol");
    QTest::addColumn<QString>("partener");
    QTest::addColumn<QString>("nrDoc");
    QTest::addColumn<QString>("result"); // pret_vanz_lei|discount|politica|moneda

    // the demo price lists: ALFA sells the coffee at 58 Lei (60 to buy: 3.33% under); BETA the laptop at 495
    // EUR (2463.37 Lei)
    QTest::newRow("partner's list in the invoice's currency") << ""
                                                              << ""
                                                              << "Cafea boabe Zarivo 1kg"
                                                              << "ALFA DISTRIBUTIE SRL"
                                                              << "T-1"
                                                              << "58|3.33|dealer_poz|Lei";
    QTest::newRow("article found by its code") << ""
                                               << "CAF001"
                                               << ""
                                               << "ALFA DISTRIBUTIE SRL"
                                               << "T-1"
                                               << "58|3.33|dealer_poz|Lei";
    QTest::newRow("EUR list on an EUR invoice") << ""
                                                << ""
                                                << "Laptop Nordica 15"
                                                << "BETA IMPORT SRL"
                                                << "T-2"
                                                << "495|1|dealer_poz|EUR";
    QTest::newRow("EUR list on a Lei invoice takes the Lei price, 1% under the purchase price")
        << ""
        << ""
        << "Laptop Nordica 15"
        << "BETA IMPORT SRL"
        << "T-1"
        << "2463.37|1|dealer_poz|Lei";
    // The setup makes the list price equal to the purchase price of 60 and moves T-2 to ALFA. At
    // the invoice's rate of 5, 60 / 5 = 12 EUR, with no discount.
    QTest::newRow("Lei list on an EUR invoice goes through the invoice's rate")
        << "update partener_articol set pret_la_furnizor = 60, pret_la_furnizor_lei = 60 "
           "where partener = 'ALFA DISTRIBUTIE SRL' and articol = 'Cafea boabe Zarivo 1kg';"
           "update doc set partener = 'ALFA DISTRIBUTIE SRL' where nr_doc = 'T-2';"
        << ""
        << "Cafea boabe Zarivo 1kg"
        << "ALFA DISTRIBUTIE SRL"
        << "T-2"
        << "12|0|dealer_poz|EUR";
    // ALFA lists the water (1.6 Lei a piece to buy) at 18.6 Lei a pack of 12
    QTest::newRow("a list per pack on a line in pieces: the pack's price by 12, under the purchase price")
        << ""
        << ""
        << "Apa minerala Montebrun 0.5L"
        << "ALFA DISTRIBUTIE SRL"
        << "T-1"
        << "1.55|3.13|dealer_poz|Lei";
    // 18.6 / 5 = 3.72 EUR a pack, then 3.72 / 12 = 0.31 EUR a piece. The discount stays 3.13, as
    // the rate acts on both prices alike.
    QTest::newRow("a list per pack on an EUR invoice: through the invoice's rate, then by 12")
        << "update doc set partener = 'ALFA DISTRIBUTIE SRL' where nr_doc = 'T-2';"
        << ""
        << "Apa minerala Montebrun 0.5L"
        << "ALFA DISTRIBUTIE SRL"
        << "T-2"
        << "0.31|3.13|dealer_poz|EUR";
    // With the list's unit set to buc, the factor of 12 must not be applied. The price stays 18.6,
    // far above the purchase price of 1.6, so the discount is 0 and not negative.
    QTest::newRow("a list in the article's own unit is taken as it is, whatever its factor")
        << "update partener_articol set um_la_furnizor = 'buc' "
           "where partener = 'ALFA DISTRIBUTIE SRL' and articol = 'Apa minerala Montebrun 0.5L';"
        << ""
        << "Apa minerala Montebrun 0.5L"
        << "ALFA DISTRIBUTIE SRL"
        << "T-1"
        << "18.6|0|dealer_poz|Lei";
    // A null factor must not turn the price into null; the list price is used undivided.
    QTest::newRow("a list without a factor is taken as it is")
        << "update partener_articol set coef_um_coresp_furn = null "
           "where partener = 'ALFA DISTRIBUTIE SRL' and articol = 'Apa minerala Montebrun 0.5L';"
        << ""
        << "Apa minerala Montebrun 0.5L"
        << "ALFA DISTRIBUTIE SRL"
        << "T-1"
        << "18.6|0|dealer_poz|Lei";
    QTest::newRow("no list: the article's purchase price, below it a discount")
        << "update articol set pret_intrare_lei = 80, moneda = 'Lei' where articol = 'Monitor Nordica 24';"
        << ""
        << "Monitor Nordica 24"
        << "GAMMA RETAIL SRL"
        << "T-1"
        << "80|0|dealer_poz|Lei";
    // The purchase price is raised to 80, so the list's 58 lies (80 - 58) / 80 = 27.5% under it.
    QTest::newRow("list below the purchase price gives the discount")
        << "update articol set pret_intrare_lei = 80, pret_intrare_mon = 80, moneda = 'Lei' "
           "where articol = 'Cafea boabe Zarivo 1kg';"
        << ""
        << "Cafea boabe Zarivo 1kg"
        << "ALFA DISTRIBUTIE SRL"
        << "T-1"
        << "58|27.5|dealer_poz|Lei";
    // With neither a list nor a purchase price, price and discount are null rather than 0, and
    // politica changes from dealer_poz to lista. The currency is still given, unlike for an
    // unknown article.
    QTest::newRow("nothing known")
        << "update articol set pret_intrare_lei = null, pret_intrare_mon = null where articol = 'Consultanta fiscala';"
        << ""
        << "Consultanta fiscala"
        << "ALFA DISTRIBUTIE SRL"
        << "T-1"
        << "<null>|<null>|lista|Lei";
    QTest::newRow("unknown article") << ""
                                     << "NU-EXISTA"
                                     << ""
                                     << "ALFA DISTRIBUTIE SRL"
                                     << "T-1"
                                     << "<null>|<null>|lista|<null>";
    // No header has the number NESALVAT, so there is no currency to read from it, and the Lei
    // price must come back as for T-1.
    QTest::newRow("a document not yet saved counts as Lei") << ""
                                                            << ""
                                                            << "Cafea boabe Zarivo 1kg"
                                                            << "ALFA DISTRIBUTIE SRL"
                                                            << "NESALVAT"
                                                            << "58|3.33|dealer_poz|Lei";
}

void TstDocRecord::priceOfAPickedArticle()
{
    QFETCH(QString, setup);
    QFETCH(QString, codArt);
    QFETCH(QString, articol);
    QFETCH(QString, partener);
    QFETCH(QString, nrDoc);
    if (!setup.isEmpty())
        m_conn->execRaw(setup);
    // The values are bound by name. The date must match the header's, as it is part of the
    // document's key: 2 February for T-2 and 1 February for the others.
    const yrk::db::Result r = m_conn->exec(
        QStringLiteral("select pret_vanz_lei, discount, politica, moneda from o_pos_proceseaza_pret(:pCodArt, "
                       ":pArticol, :pPartener, :pEuPunctLucru, :pDataDoc, :pNrDoc, :pTipDoc, :pPartenerPunctLucru, "
                       ":pNrUmAmbalare)"),
        yrk::db::Params()
            .set(QStringLiteral("pCodArt"), codArt)
            .set(QStringLiteral("pArticol"), articol)
            .set(QStringLiteral("pPartener"), partener)
            .set(QStringLiteral("pEuPunctLucru"), QStringLiteral("Sediu Bucuresti"))
            .set(QStringLiteral("pDataDoc"), nrDoc == QLatin1String("T-2") ? QDate(2024, 2, 2) : QDate(2024, 2, 1))
            .set(QStringLiteral("pNrDoc"), nrDoc)
            .set(QStringLiteral("pTipDoc"), QStringLiteral("FactFI"))
            .set(QStringLiteral("pPartenerPunctLucru"), QVariant())
            .setNull(QStringLiteral("pNrUmAmbalare")));
    QStringList cols;
    // Row 0 is read directly, so the function is expected to answer with a row in every case, even
    // for an unknown article, where nulls are expected and not an empty result.
    for (int c = 0; c < r.columnCount(); ++c)
        cols << (r.isNull(0, c) ? QStringLiteral("<null>") : r.text(0, c));
    QTEST(cols.join(u'|'), "result");
}

// Runs on a QCoreApplication, with no display needed, as the tests use only the database. The moc
// file is included below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TstDocRecord)
#include "tst_docrecord.moc"
