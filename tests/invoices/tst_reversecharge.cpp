// Reverse charge: a purchase whose VAT the buyer declares owes its supplier
// the base. Whether the invoice says so by its kind, by its lines' treatment
// or by both, and whether it is kept by its lines, by its header alone or by
// its lines with its header's total left empty, every reader agrees: the
// rest the lists show, what every payment proposes, the supplier's account
// in the postings and in the accounting note, the split VAT and the purchase
// journal's columns. On the sales side the sales journal and the list of
// invoices without VAT on collection read the same rule.

#include "docbase/resttopay.h"
#include "invoices/frmfurnizorfactfi_cauta.h"
#include "platform/db/dataset.h"
#include "suite_lists/frmdoc_tva_la_incasare.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QTest>
#include <cmath>

using namespace yrk;

namespace {

// The ways an editor lets a clerk say it: the document's kind and the
// treatment of its lines (of its header, for a document kept without lines).
struct Combination {
    const char* name;
    const char* fel;     // tip_doc_fel, nullptr: none
    const char* tratare; // tip_tratare_tva, nullptr: none
    bool inversa;        // the buyer declares the VAT
};

const Combination kCombinations[] = {
    {"kind and treatment", "Taxare Inversa", "TaxInversa", true},
    {"kind alone", "Taxare Inversa", nullptr, true},
    {"treatment alone", nullptr, "TaxInversa", true},
    {"neither", nullptr, nullptr, false},
};

QVariant text(const char* s)
{
    return s ? QVariant(QString::fromLatin1(s)) : QVariant();
}

double money(const QVariant& v)
{
    return std::round(v.toDouble() * 100) / 100;
}

// What the clock's day holds in tva for a group.
double cotaTabel(db::Connection& conn, const QDate& day, int grupa)
{
    return conn
        .scalar(QStringLiteral("select proc_tva from tva where gr_tva = :g and coalesce(data_aplicare, :d) <= :d "
                               "and coalesce(data_sf_aplicare, :d) >= :d order by data_aplicare desc nulls last "
                               "limit 1"),
                db::Params().set(QStringLiteral("g"), grupa).set(QStringLiteral("d"), day, db::ParamType::Date))
        .toDouble();
}

// An invoice of the day to or from DELTA CONSTRUCT SRL in Lei, on its
// partner's account, in the VAT journal: a supplier's (FactFI) or a
// customer's (FactCI, without VAT on collection), with its kind and its
// header's treatment, and its typed value and VAT (none: valued by its
// lines).
void factura(db::Connection& conn, const QString& tip, const QString& nr, const QDate& zi, const QVariant& fel,
             const QVariant& tratare, const QVariant& valoare = {}, const QVariant& tva = {})
{
    const bool client = tip == QLatin1String("FactCI");
    conn.exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, tip_doc_fel, tip_tratare_tva, partener, "
                             "moneda, curs, eu_punct_lucru, emitent, conts_doc, conta_doc, conts_doc_tva, "
                             "conta_doc_tva, jurnal, da_nu_jurnal_tva, da_nu_tva_la_incasare, val_mon_marfa, "
                             "val_mon_tva, val_mon) "
                             "values (:d, :tip, :n, :fel, :t, 'DELTA CONSTRUCT SRL', 'Lei', 1, 'Sediu Bucuresti', "
                             "'YRK', :cont, :cont, :conttva, :conttva, :jurnal, true, false, :v - :vt, :vt, :v)"),
              db::Params()
                  .set(QStringLiteral("d"), zi, db::ParamType::Date)
                  .set(QStringLiteral("tip"), tip)
                  .set(QStringLiteral("n"), nr)
                  .set(QStringLiteral("fel"), fel, db::ParamType::Text)
                  .set(QStringLiteral("t"), tratare, db::ParamType::Text)
                  .set(QStringLiteral("cont"), client ? QStringLiteral("4111") : QStringLiteral("401"))
                  .set(QStringLiteral("conttva"), client ? QStringLiteral("4427") : QStringLiteral("4426"))
                  .set(QStringLiteral("jurnal"), client ? QStringLiteral("JV") : QStringLiteral("JC"))
                  .set(QStringLiteral("v"), valoare, db::ParamType::Float8)
                  .set(QStringLiteral("vt"), tva, db::ParamType::Float8));
}

// A line of transport services on it at `cota`, with its treatment.
void linie(db::Connection& conn, const QString& tip, const QString& nr, const QDate& zi, int scv, double cant,
           double pret, double cota, const QVariant& tratare)
{
    conn.exec(QStringLiteral("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, "
                             "tip_tratare_tva, conts, conta) "
                             "values (:d, :tip, :n, :scv, 'Transport marfa intern', 'ORE', :cant, :pret, :c, :t, "
                             "'628', '628.01')"),
              db::Params()
                  .set(QStringLiteral("d"), zi, db::ParamType::Date)
                  .set(QStringLiteral("tip"), tip)
                  .set(QStringLiteral("n"), nr)
                  .set(QStringLiteral("scv"), scv)
                  .set(QStringLiteral("cant"), cant)
                  .set(QStringLiteral("pret"), pret)
                  .set(QStringLiteral("c"), cota)
                  .set(QStringLiteral("t"), tratare, db::ParamType::Text));
}

} // namespace

class TstReverseCharge : public QObject {
    Q_OBJECT
private slots:
    void everyReaderOwesTheBase_data();
    void everyReaderOwesTheBase();
    void mixedInvoiceOwesTheVatOfItsOtherLines();
    void salesJournalAndVatOnCollection_data();
    void salesJournalAndVatOnCollection();
    void saleChargedInReverseOwesTheBase_data();
    void saleChargedInReverseOwesTheBase();
};

// shape: a demo invoice (by its number), "lines" (10 × 200 at the standard
// rate, the header's total left empty, as the older editor saves it) or
// "header" (2,000 and its VAT typed on a header without lines).
void TstReverseCharge::everyReaderOwesTheBase_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QVariant>("fel");
    QTest::addColumn<QVariant>("tratare");
    QTest::addColumn<bool>("inversa");
    for (const char* shape : {"DLC01117", "DLC01123", "DLC01129", "DLC01135", "lines", "header"})
        for (const Combination& c : kCombinations)
            QTest::addRow("%s, %s", shape, c.name)
                << QString::fromLatin1(shape) << text(c.fel) << text(c.tratare) << c.inversa;
    // a kind is a kind by its exact name
    QTest::newRow("lines, another kind") << "lines" << text("Servicii") << QVariant() << false;
    QTest::newRow("lines, the kind in small letters") << "lines" << text("taxare inversa") << QVariant() << false;
    QTest::newRow("header, another kind") << "header" << text("Servicii") << QVariant() << false;
}

void TstReverseCharge::everyReaderOwesTheBase()
{
    QFETCH(QString, shape);
    QFETCH(QVariant, fel);
    QFETCH(QVariant, tratare);
    QFETCH(bool, inversa);
    test::TestDatabase db;
    auto conn = db.connect();
    const QDate azi = QDate::currentDate();
    const double cota = cotaTabel(*conn, azi, 1);
    QVERIFY(cota > 0);

    QString nr = shape;
    bool cuPozitii = true;
    if (shape == QLatin1String("lines") || shape == QLatin1String("header")) {
        nr = shape == QLatin1String("lines") ? QStringLiteral("CRI01") : QStringLiteral("CRI02");
        cuPozitii = shape == QLatin1String("lines");
        if (cuPozitii) {
            factura(*conn, QStringLiteral("FactFI"), nr, azi, fel, QVariant());
            linie(*conn, QStringLiteral("FactFI"), nr, azi, 1, 10, 200, cota, QVariant());
        } else {
            factura(*conn, QStringLiteral("FactFI"), nr, azi, fel, tratare, 2000 * (1 + cota / 100), 2000 * cota / 100);
        }
    } else {
        conn->exec(QStringLiteral("update doc set tip_doc_fel = :fel where tip_doc = 'FactFI' and nr_doc = :n"),
                   db::Params().set(QStringLiteral("fel"), fel, db::ParamType::Text).set(QStringLiteral("n"), nr));
    }
    if (cuPozitii)
        conn->exec(QStringLiteral("update doc_poz set tip_tratare_tva = :t where tip_doc = 'FactFI' and nr_doc = :n"),
                   db::Params().set(QStringLiteral("t"), tratare, db::ParamType::Text).set(QStringLiteral("n"), nr));

    const db::Params key = db::Params().set(QStringLiteral("n"), nr);
    const QDate zi =
        conn->scalar(QStringLiteral("select data_doc from doc where tip_doc = 'FactFI' and nr_doc = :n"), key).toDate();
    QVERIFY2(zi.isValid(), qPrintable(nr));
    const db::Params cheie = db::Params(key).set(QStringLiteral("d"), zi, db::ParamType::Date);

    // The document's base and VAT, and what was paid on it, from its rows.
    const db::Result cifre =
        conn->exec(cuPozitii ? QStringLiteral("select sum(round((cant * pret)::numeric, 2)), "
                                              "sum(round((cant * pret * proc_tva / 100)::numeric, 2)) "
                                              "from doc_poz where tip_doc = 'FactFI' and nr_doc = :n")
                             : QStringLiteral("select val_mon - val_mon_tva, val_mon_tva from doc "
                                              "where tip_doc = 'FactFI' and nr_doc = :n"),
                   key);
    const double baza = money(cifre.value(0, 0));
    const double tva = money(cifre.value(0, 1));
    QVERIFY(baza > 0 && tva > 0);
    const double platit = money(conn->scalar(
        QStringLiteral(
            "select coalesce(sum(val_com), 0) from doc_fin where tip_doc_com = 'FactFI' and nr_doc_com = :n"),
        key));
    const double datorat = inversa ? baza : baza + tva;

    // the rest of every list, and the value they read it from
    QCOMPARE(money(conn->scalar(QStringLiteral("select rest_mon_com from view_doc_com_rest_curent "
                                               "where tip_doc = 'FactFI' and nr_doc = :n"),
                                key)),
             money(datorat - platit));
    QCOMPARE(money(conn->scalar(QStringLiteral("select valoare from view_doc_valoare "
                                               "where tip_doc = 'FactFI' and nr_doc = :n"),
                                key)),
             datorat);

    // what every payment proposes, from the editor's header and from the
    // search list's row
    db::Dataset antet(conn.get());
    antet.setSql(QStringLiteral("select * from doc where tip_doc = 'FactFI' and nr_doc = :n"));
    antet.setParam(QStringLiteral("n"), nr);
    antet.open();
    const docbase::InvoiceFigures h = docbase::InvoiceFigures::fromDataset(antet);
    QCOMPARE(money(docbase::restNeachitat(h)), money(datorat - platit));
    QCOMPARE(docbase::restPropus(h), money(datorat - platit));
    QCOMPARE(docbase::restReglare(h), money(datorat - platit));
    const docbase::SearchListSpec lista = invoices::TfrmFurnizorFactFI_Cauta::description();
    db::Dataset rand(conn.get());
    rand.setSql(lista.sql);
    rand.setParam(QStringLiteral("pDataInceput"), zi, db::ParamType::Date);
    rand.setParam(QStringLiteral("pDataSfarsit"), zi, db::ParamType::Date);
    rand.open();
    QVERIFY(rand.locate(QStringLiteral("nr_doc"), nr));
    QCOMPARE(money(docbase::restDePlata(docbase::InvoiceFigures::fromDataset(rand))), money(datorat - platit));

    // the supplier's account in the postings of the invoice: credited with
    // what it is owed, and the accounting note of the invoice says the same
    QCOMPARE(money(conn->scalar(QStringLiteral("select sum(case when conts_coresp = '401' then valoare_lei else 0 end "
                                               "- case when conts = '401' then valoare_lei else 0 end) "
                                               "from o_contab_det(:d, :d) where tip_doc = 'FactFI' and nr_doc = :n"),
                                cheie)),
             datorat);
    if (cuPozitii) {
        QCOMPARE(money(conn->scalar(QStringLiteral("select sum(round(val_poz_lei::numeric, 2)) from view_contab_furn "
                                                   "where tip_doc = 'FactFI' and nr_doc = :n and conts_doc = '401'"),
                                    key)),
                 datorat);
        // split VAT applied from tomorrow, nothing paid since: the rest per
        // rate is what the supplier is owed, its VAT none when it is not his
        conn->exec(QStringLiteral("select o_repartizare_plati_split_tva(:d, 'FactFI', :n, current_date + 1)"), cheie);
        const db::Result split = conn->exec(QStringLiteral("select sum(rest_plata_baza), sum(rest_plata_tva) from "
                                                           "adoc_poz_tva where id_conexiune = pg_backend_pid()"));
        QCOMPARE(money(split.value(0, 0)), baza);
        QCOMPARE(money(split.value(0, 1)), inversa ? 0.0 : tva);
    }

    // the purchase journal of the day: the base under reverse charge (its
    // VAT self-assessed at the standard rate) or under the rates' columns
    conn->exec(QStringLiteral("update data_list set data_incep = :d, data_sf = :d"), cheie);
    const db::Result jurnal = conn->exec(
        QStringLiteral("select coalesce(val_baza_taxa_inversa, 0), coalesce(val_tva_taxa_inversa, 0), "
                       "coalesce(val_baza_mare, 0) + coalesce(val_baza_mica, 0) + coalesce(val_baza_mai_mica, 0), "
                       "coalesce(val_tva_mare, 0) + coalesce(val_tva_mica, 0) + coalesce(val_tva_mai_mica, 0) "
                       "from view_jurnal_cump2007 where tip_doc = 'FactFI' and nr_doc = :n"),
        key);
    QCOMPARE(jurnal.rowCount(), 1);
    const double cotaZi = cotaTabel(*conn, zi, 1);
    QCOMPARE(money(jurnal.value(0, 0)), inversa ? baza : 0.0);
    QCOMPARE(money(jurnal.value(0, 1)), inversa ? money(baza * cotaZi / 100) : 0.0);
    QCOMPARE(money(jurnal.value(0, 2)), inversa ? 0.0 : baza);
    QCOMPARE(money(jurnal.value(0, 3)), inversa ? 0.0 : tva);
}

// One line charged in reverse and one not, no kind, the header's total left
// empty: the supplier is owed both bases and the VAT of the second line.
void TstReverseCharge::mixedInvoiceOwesTheVatOfItsOtherLines()
{
    test::TestDatabase db;
    auto conn = db.connect();
    const QDate azi = QDate::currentDate();
    const double cota = cotaTabel(*conn, azi, 1);
    const db::Params p = db::Params().set(QStringLiteral("d"), azi, db::ParamType::Date);
    factura(*conn, QStringLiteral("FactFI"), QStringLiteral("MIX01"), azi, QVariant(), QVariant());
    linie(*conn, QStringLiteral("FactFI"), QStringLiteral("MIX01"), azi, 1, 10, 200, cota,
          QStringLiteral("TaxInversa"));
    linie(*conn, QStringLiteral("FactFI"), QStringLiteral("MIX01"), azi, 2, 5, 100, cota, QVariant());
    const double datorat = 2000 + 500 + money(500 * cota / 100);
    QCOMPARE(
        money(conn->scalar(QStringLiteral("select rest_mon_com from view_doc_com_rest_curent where nr_doc = 'MIX01'"))),
        datorat);
    db::Dataset antet(conn.get());
    antet.setSql(QStringLiteral("select * from doc where nr_doc = 'MIX01'"));
    antet.open();
    QCOMPARE(docbase::restPropus(docbase::InvoiceFigures::fromDataset(antet)), datorat);
    QCOMPARE(money(conn->scalar(QStringLiteral("select sum(case when conts_coresp = '401' then valoare_lei else 0 end "
                                               "- case when conts = '401' then valoare_lei else 0 end) "
                                               "from o_contab_det(:d, :d) where nr_doc = 'MIX01'"),
                                p)),
             datorat);
    conn->exec(QStringLiteral("update data_list set data_incep = :d, data_sf = :d"), p);
    QCOMPARE(conn->exec(QStringLiteral("select val_baza_taxa_inversa || '|' || val_baza_mare || '|' || val_tva_mare "
                                       "from view_jurnal_cump2007 where nr_doc = 'MIX01'"))
                 .value(0, 0)
                 .toString(),
             QStringLiteral("2000.00|500.00|%1").arg(money(500 * cota / 100), 0, 'f', 2));
}

// A customer invoice: the sales journal puts its base under reverse charge
// and no VAT beside it, and the list of invoices that should carry VAT on
// collection leaves out one charged in reverse as a whole (it has no VAT
// to collect) but keeps one with a line that has.
void TstReverseCharge::salesJournalAndVatOnCollection_data()
{
    QTest::addColumn<bool>("cuPozitii");
    QTest::addColumn<QVariant>("fel");
    QTest::addColumn<QVariant>("tratare");
    QTest::addColumn<bool>("inversa");
    for (const bool cuPozitii : {true, false})
        for (const Combination& c : kCombinations)
            QTest::addRow("%s, %s", cuPozitii ? "lines" : "header", c.name)
                << cuPozitii << text(c.fel) << text(c.tratare) << c.inversa;
}

void TstReverseCharge::salesJournalAndVatOnCollection()
{
    QFETCH(bool, cuPozitii);
    QFETCH(QVariant, fel);
    QFETCH(QVariant, tratare);
    QFETCH(bool, inversa);
    test::TestDatabase db;
    auto conn = db.connect();
    const QDate azi = QDate::currentDate();
    const double cota = cotaTabel(*conn, azi, 1);
    const db::Params p = db::Params().set(QStringLiteral("d"), azi, db::ParamType::Date);
    if (cuPozitii) {
        factura(*conn, QStringLiteral("FactCI"), QStringLiteral("TIV01"), azi, fel, QVariant());
        linie(*conn, QStringLiteral("FactCI"), QStringLiteral("TIV01"), azi, 1, 10, 200, cota, tratare);
    } else {
        factura(*conn, QStringLiteral("FactCI"), QStringLiteral("TIV01"), azi, fel, tratare, 2000 * (1 + cota / 100),
                2000 * cota / 100);
    }
    const double tva = money(2000 * cota / 100);

    conn->exec(QStringLiteral("update data_list set data_incep = :d, data_sf = :d"), p);
    const db::Result jurnal = conn->exec(QStringLiteral(
        "select val_baza_taxa_inversa, val_baza1 + val_baza2 + val_baza3, val_tva1 + val_tva2 + val_tva3, val_doc "
        "from view_jurnal_vinz2007 where nr_doc = 'TIV01'"));
    QCOMPARE(jurnal.rowCount(), 1);
    QCOMPARE(money(jurnal.value(0, 0)), inversa ? 2000.0 : 0.0);
    QCOMPARE(money(jurnal.value(0, 1)), inversa ? 0.0 : 2000.0);
    QCOMPARE(money(jurnal.value(0, 2)), inversa ? 0.0 : tva);
    QCOMPARE(money(jurnal.value(0, 3)), inversa ? 2000.0 : 2000.0 + tva);

    // a second invoice of the day, one line in reverse charge and one not
    factura(*conn, QStringLiteral("FactCI"), QStringLiteral("TIV02"), azi, QVariant(), QVariant());
    linie(*conn, QStringLiteral("FactCI"), QStringLiteral("TIV02"), azi, 1, 10, 200, cota,
          QStringLiteral("TaxInversa"));
    linie(*conn, QStringLiteral("FactCI"), QStringLiteral("TIV02"), azi, 2, 5, 100, cota, QVariant());
    suite_lists::TfrmDoc_TVA_la_incasare lista;
    lista.dsdocTVA_la_incasare->setConnection(conn.get());
    lista.deschide(azi, azi);
    QStringList listate;
    db::Dataset& ds = *lista.dsdocTVA_la_incasare;
    for (ds.first(); !ds.eof(); ds.next())
        if (ds.value(QStringLiteral("partener")).toString() == QLatin1String("DELTA CONSTRUCT SRL"))
            listate << ds.value(QStringLiteral("nr_doc")).toString();
    QCOMPARE(listate, inversa ? QStringList{"TIV02"} : QStringList({"TIV01", "TIV02"}));
}

// A customer's invoice charged in reverse by the rule of the purchases (its
// kind, its lines' or its header's treatment, or the article's own mark)
// posts no collected VAT, though its lines carry the rate, and its customer
// owes the base; any other posts the VAT on the customer's account and is
// owed it. Valued by its lines (10 x 200 at the standard rate of today) or
// by its header (2,000 and its VAT typed; the article's mark needs a line).
void TstReverseCharge::saleChargedInReverseOwesTheBase_data()
{
    QTest::addColumn<bool>("cuPozitii");
    QTest::addColumn<QVariant>("fel");
    QTest::addColumn<QVariant>("tratare");
    QTest::addColumn<bool>("marcaArticol"); // the article marked as charged in reverse
    QTest::addColumn<bool>("inversa");
    for (const bool cuPozitii : {true, false})
        for (const Combination& c : kCombinations)
            QTest::addRow("%s, %s", cuPozitii ? "lines" : "header", c.name)
                << cuPozitii << text(c.fel) << text(c.tratare) << false << c.inversa;
    QTest::newRow("lines, the article's mark alone") << true << QVariant() << QVariant() << true << true;
    QTest::newRow("lines, the article's mark and the kind")
        << true << text("Taxare Inversa") << QVariant() << true << true;
}

void TstReverseCharge::saleChargedInReverseOwesTheBase()
{
    QFETCH(bool, cuPozitii);
    QFETCH(QVariant, fel);
    QFETCH(QVariant, tratare);
    QFETCH(bool, marcaArticol);
    QFETCH(bool, inversa);
    test::TestDatabase db;
    auto conn = db.connect();
    const QDate azi = QDate::currentDate();
    const double cota = cotaTabel(*conn, azi, 1);
    QVERIFY(cota > 0);
    if (marcaArticol)
        conn->exec(QStringLiteral("update articol set da_nu_taxare_inversa = true "
                                  "where articol = 'Transport marfa intern'"));
    if (cuPozitii) {
        factura(*conn, QStringLiteral("FactCI"), QStringLiteral("TIV03"), azi, fel, QVariant());
        linie(*conn, QStringLiteral("FactCI"), QStringLiteral("TIV03"), azi, 1, 10, 200, cota, tratare);
    } else {
        factura(*conn, QStringLiteral("FactCI"), QStringLiteral("TIV03"), azi, fel, tratare, 2000 * (1 + cota / 100),
                2000 * cota / 100);
    }
    const double tva = money(2000 * cota / 100);
    const db::Params p = db::Params().set(QStringLiteral("d"), azi, db::ParamType::Date);
    // the VAT posted: on the collected VAT account, against the customer
    QCOMPARE(money(conn->scalar(QStringLiteral("select coalesce(sum(valoare_lei), 0) from o_contab_det(:d, :d) "
                                               "where tip_doc = 'FactCI' and nr_doc = 'TIV03' and conts = '4111' "
                                               "and conts_coresp = '4427'"),
                                p)),
             inversa ? 0.0 : tva);
    // the customer's account gets what he owes, and the rest says the same
    QCOMPARE(money(conn->scalar(QStringLiteral("select coalesce(sum(valoare_lei), 0) from o_contab_det(:d, :d) "
                                               "where tip_doc = 'FactCI' and nr_doc = 'TIV03' and conts = '4111'"),
                                p)),
             inversa ? 2000.0 : 2000.0 + tva);
    QCOMPARE(money(conn->scalar(QStringLiteral("select rest_mon_com from view_doc_com_rest_curent "
                                               "where tip_doc = 'FactCI' and nr_doc = 'TIV03'"))),
             inversa ? 2000.0 : 2000.0 + tva);
}

YRK_TEST_MAIN(TstReverseCharge)
#include "tst_reversecharge.moc"
