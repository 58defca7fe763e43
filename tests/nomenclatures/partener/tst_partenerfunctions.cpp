// Server functions of the partners: the fiscal-code split, the take-over of
// the tax authority's grouped answer, a broken answer, and the unpacked
// companies kept per session.

#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "support/testdatabase.h"

#include <QTest>

using namespace yrk;

namespace {

// One company in the grouped shape, with differences the tests below depend on. The name is
// written with a comma-below Ț and the addresses with a cedilla Ţ, so removing diacritics has to
// cope with both. The postal code is 700001 under date_generale but 700002 under
// adresa_sediu_social, which shows which block a stored address came from. dataInactivare is a
// single space, not an empty text.
const QString kGrupat = QStringLiteral(R"({"cod":200,"message":"SUCCESS","found":[{
 "date_generale":{"cui":15987326,"data":"2024-03-15","denumire":"ȚESĂTORIA MOLDOVA SRL","adresa":"JUD. IAŞI, MUN. IAŞI, STR. ŢESĂTORILOR NR.4",
   "nrRegCom":"J22/100/1999","telefon":"0232111222","codPostal":"700001","stare_inregistrare":"INREGISTRAT","iban":""},
 "inregistrare_scop_Tva":{"scpTVA":true,"perioade_TVA":[{"data_inceput_ScpTVA":"1999-05-01","data_sfarsit_ScpTVA":""}]},
 "inregistrare_RTVAI":{"dataInceputTvaInc":"","statusTvaIncasare":false},
 "stare_inactiv":{"dataInactivare":" ","statusInactivi":false},
 "inregistrare_SplitTVA":{"statusSplitTVA":false},
 "adresa_sediu_social":{"sdenumire_Strada":"Str. Ţesătorilor","snumar_Strada":"4","sdenumire_Localitate":"Mun. Iaşi",
   "sdenumire_Judet":"IAŞI","scod_JudetAuto":"IS","scod_Postal":"700002","sdetalii_Adresa":""}}],"notFound":[]})");

} // namespace

// Each test works on its own database through m_conn: it calls a server function in SQL, then
// reads the outcome from the returned columns, from temp_anaf_cui or from partener. That table
// belongs to the session, so a result has to be read on the connection that made the call.
class TestPartenerFunctions : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The database comes first because the connection is obtained from it.
        m_db = std::make_unique<test::TestDatabase>();
        m_conn = m_db->connect();
    }
    void cleanup()
    {
        // Reverse order of init(): the connection is released before the database it was opened
        // on.
        m_conn.reset();
        m_db.reset();
    }

    void fiscalCodeSplit_data();
    void fiscalCodeSplit();
    void groupedAnswerUpdatesTheExistingPartner();
    void brokenAnswerIsRefusedClearly_data();
    void brokenAnswerIsRefusedClearly();
    void eachSessionSeesItsOwnAnswer();

private:
    // Declared before m_conn, so that default destruction also releases the connection first.
    std::unique_ptr<test::TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_conn;
};

// The text <null> stands for an SQL null in the expected columns; without it a null and an empty
// text would compare as equal.
void TestPartenerFunctions::fiscalCodeSplit_data()
{
    QTest::addColumn<QString>("cod");
    QTest::addColumn<QString>("atribut");
    QTest::addColumn<QString>("cui");
    QTest::newRow("VAT payer") << "RO12345674"
                               << "RO"
                               << "12345674";
    // Blanks are dropped inside the code as well as around it, and the prefix is raised to
    // capitals: " ro 1234 5674 " gives RO and 12345674.
    QTest::newRow("blanks, lower case") << " ro 1234 5674 "
                                        << "RO"
                                        << "12345674";
    QTest::newRow("bare") << "12345674"
                          << "<null>"
                          << "12345674";
    // An empty code gives two nulls, not two empty texts.
    QTest::newRow("empty") << ""
                           << "<null>"
                           << "<null>";
}

void TestPartenerFunctions::fiscalCodeSplit()
{
    QFETCH(QString, cod);
    QFETCH(QString, atribut);
    QFETCH(QString, cui);
    const db::Result r = m_conn->exec(QStringLiteral("select * from o_cui_atribut_fiscal(:c)"),
                                      db::Params().set(QStringLiteral("c"), cod, db::ParamType::Text));
    // The columns are read by position, so the function has to return the attribute first and the
    // bare code second.
    QCOMPARE(r.isNull(0, 0) ? QStringLiteral("<null>") : r.text(0, 0), atribut);
    QCOMPARE(r.isNull(0, 1) ? QStringLiteral("<null>") : r.text(0, 1), cui);
}

// The partner is matched by fiscal code, not by name: the answer carries 15987326 without RO and a
// different company name, yet the stored row is the one updated. That row keeps its own name as
// key.
void TestPartenerFunctions::groupedAnswerUpdatesTheExistingPartner()
{
    // OMEGA VECHI SRL has the code RO15987326.
    QCOMPARE(m_conn
                 ->scalar(QStringLiteral("select o_anaf_json_orm(:r, true)"),
                          db::Params().set(QStringLiteral("r"), kGrupat, db::ParamType::Text))
                 .toInt(),
             1);
    // Read on the same connection as the call; another session would find no row here.
    const db::Result t = m_conn->exec(QStringLiteral(
        "select nr_ins, nr_upd, partener, denumire_fara_diacritice, scp_tva, data_inceput_scp_tva, data_inactivare "
        "from temp_anaf_cui"));
    QCOMPARE(t.rowCount(), 1);
    // No insert and one update: the company was recognised as a known partner.
    QCOMPARE(t.value(0, QStringLiteral("nr_ins")).toInt(), 0);
    QCOMPARE(t.value(0, QStringLiteral("nr_upd")).toInt(), 1);
    QCOMPARE(t.value(0, QStringLiteral("partener")).toString(), QStringLiteral("OMEGA VECHI SRL"));
    QCOMPARE(t.value(0, QStringLiteral("denumire_fara_diacritice")).toString(),
             QStringLiteral("TESATORIA MOLDOVA SRL"));
    QCOMPARE(t.value(0, QStringLiteral("data_inceput_scp_tva")).toDate(), QDate(1999, 5, 1));
    // Position 6 is data_inactivare, the seventh column of the select; changing the order of that
    // list would make this check another field.
    QVERIFY(t.isNull(0, 6)); // a blank date is no date
    const db::Result p = m_conn->exec(QStringLiteral(
        "select cod_cci, adr_localitate, adr_judet, adr_cod_iso_judet, adr_strada, adr_nr_strada, cod_postal_adresa, "
        "reg_comert_jud, reg_comert_nr, reg_comert_data from partener where partener = 'OMEGA VECHI SRL'"));
    // The stored code still has its RO prefix, although the answer gives only the number.
    QCOMPARE(p.text(0, 0), QStringLiteral("RO15987326"));
    QCOMPARE(p.text(0, 1), QString::fromUtf8("Mun. Iaşi"));
    QCOMPARE(p.text(0, 3), QStringLiteral("IS"));
    QCOMPARE(p.text(0, 4), QString::fromUtf8("Str. Ţesătorilor"));
    // 700002 is the code of adresa_sediu_social; 700001 would mean that the address was taken from
    // date_generale.
    QCOMPARE(p.text(0, 6), QStringLiteral("700002"));
    // The single text J22/100/1999 is split over three columns. The last one is a date, so the
    // year 1999 is stored as its first day, 1999-01-01.
    QCOMPARE(p.text(0, 7) + u'/' + p.text(0, 8) + u'/' + p.text(0, 9), QStringLiteral("J22/100/1999-01-01"));
}

void TestPartenerFunctions::brokenAnswerIsRefusedClearly_data()
{
    QTest::addColumn<QString>("raspuns");
    QTest::addColumn<QString>("mesaj");
    // The refused text is repeated at the end of the message, so the user sees what arrived
    // instead of JSON.
    QTest::newRow("not JSON") << "<html>502</html>"
                              << "Raspunsul ANAF nu este JSON valid: <html>502</html>";
    // A name made of two blanks counts as missing, and the message identifies the company by its
    // code.
    QTest::newRow("company without a name")
        << R"({"message":"SUCCESS","found":[{"cui":30000000,"data":"2024-03-15","denumire":"  "}]})"
        << "Raspunsul ANAF nu are denumirea firmei cu CUI 30000000.";
    // The name already belongs to a partner with another code. The take-over stops instead of
    // overwriting that partner or adding a second one under the same name.
    QTest::newRow("name taken by another code")
        << R"({"message":"SUCCESS","found":[{"cui":30000000,"data":"2024-03-15","denumire":"BETA IMPORT SRL"}]})"
        << "Exista deja partenerul BETA IMPORT SRL cu alt CUI; CUI 30000000 nu a fost preluat.";
}

void TestPartenerFunctions::brokenAnswerIsRefusedClearly()
{
    QFETCH(QString, raspuns);
    QFETCH(QString, mesaj);
    // Counted before the call, to show afterwards that a refused answer added no partner.
    const int before = m_conn->scalar(QStringLiteral("select count(*) from partener")).toInt();
    try {
        m_conn->exec(QStringLiteral("select o_anaf_json_orm(:r, true)"),
                     db::Params().set(QStringLiteral("r"), raspuns, db::ParamType::Text));
        // Reached only if the call returned normally; without it an accepted answer would pass
        // unnoticed.
        QFAIL("no error raised");
    } catch (const db::DbError& e) {
        QCOMPARE(e.message(), mesaj);
    }
    // The same connection is used again, so it also has to remain usable after the error.
    QCOMPARE(m_conn->scalar(QStringLiteral("select count(*) from partener")).toInt(), before);
}

void TestPartenerFunctions::eachSessionSeesItsOwnAnswer()
{
    // A second session on the same database. It never calls the function, and still its query on
    // temp_anaf_cui must give zero rows, not an error about a missing table.
    auto alta = m_db->connect();
    // With false as second argument the answer is unpacked into temp_anaf_cui but partener is left
    // alone.
    m_conn->exec(QStringLiteral("select o_anaf_json_orm(:r, false)"),
                 db::Params().set(QStringLiteral("r"), kGrupat, db::ParamType::Text));
    QCOMPARE(m_conn->scalar(QStringLiteral("select count(*) from temp_anaf_cui")).toInt(), 1);
    QCOMPARE(alta->scalar(QStringLiteral("select count(*) from temp_anaf_cui")).toInt(), 0);
    // Without the partner step nothing was written.
    QCOMPARE(
        m_conn->scalar(QStringLiteral("select cod_cci from partener where partener = 'OMEGA VECHI SRL'")).toString(),
        QStringLiteral("RO15987326"));
    // The code alone proves little, since it is the same before and after a take-over. The town
    // does: it would have become "Mun. Iaşi".
    QCOMPARE(m_conn->scalar(QStringLiteral("select adr_localitate from partener where partener = 'OMEGA VECHI SRL'"))
                 .toString(),
             QStringLiteral("Iasi"));
}

// These tests open no window, so the main function without a GUI is enough. The moc include is
// needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPartenerFunctions)
#include "tst_partenerfunctions.moc"
