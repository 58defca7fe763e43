// The small shared helpers: splitting pasted lines, colour codes, article
// pictures and duplicating a document position.

#include "core/helpers.h"
#include "corefixture.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace yrk;
using namespace yrk::core;
using yrk::test::TestDatabase;

class TestHelpers : public QObject {
    Q_OBJECT

private slots:
    void imparteSir_data();
    void imparteSir();
    void culoareDinHex_data();
    void culoareDinHex();
    void culoareDinHexRefused_data();
    void culoareDinHexRefused();
    void imagineArticol();
    void duplicarePozitie();
};

void TestHelpers::imparteSir_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QStringList>("pieces");
    const QChar tab(u'\t');
    QTest::newRow("empty piece between two tabs") << "a\t\tb" << tab << QStringList{"a", "", "b"};
    // An empty text gives a list with one empty piece, not an empty list. In each of these rows
    // there is one piece more than there are separators.
    QTest::newRow("empty text") << "" << tab << QStringList{""};
    QTest::newRow("tab at the end") << "a\t" << tab << QStringList{"a", ""};
    QTest::newRow("tab at the start") << "\ta" << tab << QStringList{"", "a"};
    QTest::newRow("no separator") << "Mere golden" << tab << QStringList{"Mere golden"};
    // The length 5 is passed because a plain literal would end at the NUL. The five bytes are a,
    // NUL, b, tab and c.
    QTest::newRow("NUL dropped") << QString::fromUtf8("a\0b\tc", 5) << tab << QStringList{"ab", "c"};
    QTest::newRow("other separator") << "1;2,5;x" << QChar(u';') << QStringList{"1", "2,5", "x"};
    QTest::newRow("blanks kept") << " a \t b " << tab << QStringList{" a ", " b "};
}

void TestHelpers::imparteSir()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(QStringList, pieces);
    QCOMPARE(fncImparteSir(text, separator), pieces);
}

void TestHelpers::culoareDinHex_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<int>("colour");
    // The first pair of digits lands in the lowest byte, so red FF0000 gives 255, green gives 255
    // * 256 = 65280 and blue gives 255 * 65536 = 16711680.
    QTest::newRow("red") << "FF0000" << 255;
    QTest::newRow("green") << "00FF00" << 65280;
    QTest::newRow("blue") << "0000FF" << 16711680;
    QTest::newRow("white, lower case") << "ffffff" << 16777215;
    // Three different bytes show up any swap of the pairs: 18 + 52 * 256 + 86 * 65536 = 5649426.
    QTest::newRow("mixed") << "123456" << (0x12 + 0x34 * 256 + 0x56 * 65536);
    QTest::newRow("black") << "000000" << 0;
}

void TestHelpers::culoareDinHex()
{
    QFETCH(QString, hex);
    QFETCH(int, colour);
    QCOMPARE(CuloareDinHex(hex), colour);
}

void TestHelpers::culoareDinHexRefused_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("message");
    // The message quotes the pair that failed, with a $ in front. FF00 has nothing left for the
    // third pair, so only the $ remains, while FF000 leaves a single 0.
    QTest::newRow("too short") << "FF00"
                               << "'$' is not a valid integer value";
    QTest::newRow("five digits") << "FF000"
                                 << "'$0' is not a valid integer value";
    QTest::newRow("not hexadecimal") << "GG0000"
                                     << "'$GG' is not a valid integer value";
    QTest::newRow("empty") << ""
                           << "'$' is not a valid integer value";
    // A lenient number parser could read +F as 15. The refusal fixes that a pair has to be two
    // hexadecimal digits.
    QTest::newRow("sign") << "+F0000"
                          << "'$+F' is not a valid integer value";
}

void TestHelpers::culoareDinHexRefused()
{
    QFETCH(QString, hex);
    QFETCH(QString, message);
    try {
        CuloareDinHex(hex);
        // Reached only if nothing was thrown. An exception of another type is not caught here and
        // fails the test as well.
        QFAIL("accepted");
    } catch (const db::UserError& e) {
        QCOMPARE(e.message(), message);
    }
}

void TestHelpers::imagineArticol()
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    // Pictures are looked up in YRK_JPG below the current directory, so the test moves into a
    // temporary folder of its own.
    QVERIFY(QDir::setCurrent(dir.path()));
    QDir().mkdir("YRK_JPG");
    // The sides differ, so the size tells the picture from one that is turned. JPG compression may
    // change pixel values, but the size stays exact.
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QVERIFY(picture.save("YRK_JPG/ART01.JPG", "JPG"));
    QFile bad("YRK_JPG/STRICAT.JPG");
    bad.open(QIODevice::WriteOnly);
    // Plain text under a picture's name gives a file that exists but cannot be decoded, which is a
    // different case from a missing file.
    bad.write("nu este o imagine");
    bad.close();

    QWidget form;
    auto* image = new QLabel(&form);
    // The routine is handed only the form, so the label has to be found by this object name.
    image->setObjectName("dspImage");
    QString mesaj = "ramas";

    IncarcaImagineArticol("LIPSA", &form, mesaj);
    QCOMPARE(mesaj, QStringLiteral("Fisierul nu exista"));
    QVERIFY(image->pixmap().isNull());

    // The message still holds the text of the failed call before, so an empty one shows that
    // success clears it.
    IncarcaImagineArticol("ART01", &form, mesaj);
    QCOMPARE(mesaj, QString());
    QCOMPARE(image->pixmap().size(), QSize(8, 6));

    // A file that cannot be decoded sets the message but leaves the label alone: it still shows
    // the 8 by 6 picture of ART01.
    IncarcaImagineArticol("STRICAT", &form, mesaj);
    QCOMPARE(mesaj, QStringLiteral("Fisierul imagine nu poate fi citi de pe disk"));
    QCOMPARE(image->pixmap().size(), QSize(8, 6));

    // Put back while the temporary folder still exists; the folder is removed when dir goes out of
    // scope.
    QDir::setCurrent(previous);
}

void TestHelpers::duplicarePozitie()
{
    TestDatabase database;
    // Five lines of document F1, with scv from 1 to 5 and cant from 1.5 to 7.5. Both columns of
    // the key are part of what gets duplicated.
    test::execSql(database, R"(
create table poz_test (nr_doc text, scv int, den text, cant numeric(15,4), primary key (nr_doc, scv));
insert into poz_test select 'F1', g, 'Pozitia ' || g, g * 1.5 from generate_series(1, 5) g;
)");
    auto conn = database.connect();
    db::Dataset ds(conn.get());
    ds.setSql("select * from poz_test order by scv");
    ds.setUpdateTable("poz_test", {"nr_doc", "scv"});
    ds.open();
    ds.last();

    // the newer routine copies what can be written and numbers the copy
    ds.field("cant").readOnly = true;
    // The current row is the last one, so scv 5 is copied and then raised to 6. The read-only cant
    // is skipped without an error and stays null in the copy.
    DuplicarePozitiePg(ds);
    QCOMPARE(ds.state(), db::Dataset::Insert);
    QCOMPARE(ds.field("nr_doc").asString(), QStringLiteral("F1"));
    QCOMPARE(ds.field("scv").asInt(), 6);
    QCOMPARE(ds.field("den").asString(), QStringLiteral("Pozitia 5"));
    QVERIFY(ds.field("cant").isNull());
    QCOMPARE(test::queryColumn(database, "select count(*) from poz_test"), QStringList{"5"}); // not posted
    ds.post();
    QCOMPARE(test::queryColumn(database, "select den from poz_test where scv = 6"), QStringList{"Pozitia 5"});

    // the older routine copies every field, keys included, and refuses a read-only one
    ds.first();
    // Made writable again because the older routine, unlike the newer one, does not skip a
    // read-only field.
    ds.field("cant").readOnly = false;
    DuplicarePozitieAdo(ds);
    QCOMPARE(ds.state(), db::Dataset::Insert);
    // The copy keeps scv 1 and so has the same key as its source. Posting it as it stands would
    // break the primary key, so it is cancelled below.
    QCOMPARE(ds.field("scv").asInt(), 1);
    QCOMPARE(ds.field("den").asString(), QStringLiteral("Pozitia 1"));
    QCOMPARE(ds.field("cant").asDouble(), 1.5);
    ds.cancel();
    ds.field("den").readOnly = true;
    QVERIFY_THROWS_EXCEPTION(db::UserError, DuplicarePozitieAdo(ds));
    // The refusal comes after the insert has begun, so the dataset is left in Insert state and the
    // caller has to cancel it.
    QCOMPARE(ds.state(), db::Dataset::Insert);
    ds.cancel();

    // a dataset without a line number keeps the copied values
    db::Dataset noScv(conn.get());
    // The query leaves out scv, so the newer routine finds no field to number and must still copy
    // the rest.
    noScv.setSql("select nr_doc, den from poz_test where scv = 1");
    noScv.setUpdateTable("poz_test", {"nr_doc"});
    noScv.open();
    DuplicarePozitiePg(noScv);
    QCOMPARE(noScv.field("den").asString(), QStringLiteral("Pozitia 1"));
    noScv.cancel();
}

YRK_TEST_MAIN(TestHelpers)
#include "tst_helpers.moc"
