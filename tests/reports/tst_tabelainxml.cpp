// The dataset-to-XML writer: the bytes it writes for a table of values
// (entities, non-ASCII letters, nulls, an empty query), the root name it
// takes from the statement, its refusals, and a file it cannot write.

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "reports/tabelainxml.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace yrk;

// The tests share one database and one connection, made once in initTestCase(). They only read its
// rows, so they don't depend on each other's order.
class TestTabelaInXml : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void rootName_data();
    void rootName();
    void bytes_data();
    void bytes();
    void refusals();
    void fileThatCannotBeWrittenLeavesNothing();

private:
    QByteArray write(const QString& sql, bool* ok = nullptr, QString* message = nullptr);

    std::unique_ptr<test::TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_conn;
    QTemporaryDir m_dir;
};

void TestTabelaInXml::initTestCase()
{
    m_db = std::make_unique<test::TestDatabase>();
    m_conn = m_db->connect();
    // In SQL a doubled quote inside a literal is one quote, so the second val is stored as x"y'z.
    // The three rows cover a null val, Romanian letters, and a val that is empty but not null. The
    // table gol stays without rows, for the export of an empty query.
    m_conn->execRaw(QStringLiteral(R"(
create table view_x (nr_doc text, val text, nume text);
insert into view_x values ('A<1', null, 'simplu'),
                          ('B&2', 'x"y''z', 'Ştefan Ţurcanu şi ăâî'),
                          ('C>3', '', 'a<b>&"''');
create table gol (nr_doc text);
)"));
}

void TestTabelaInXml::cleanupTestCase()
{
    // The connection came from m_db, so it is released before the database behind it.
    m_conn.reset();
    m_db.reset();
}

// Runs the statement through a new dataset, exports it to out.xml and returns the bytes found in
// that file, or an empty array when it cannot be opened. Every call uses the same file name, so a
// correct result also depends on the writer replacing what an earlier call left there.
QByteArray TestTabelaInXml::write(const QString& sql, bool* ok, QString* message)
{
    db::Dataset ds(m_conn.get());
    ds.setSql(sql);
    ds.open();
    const QString file = m_dir.filePath(QStringLiteral("out.xml"));
    QString msg;
    const bool written = reports::fncTabelaInXml(&ds, file, msg);
    if (ok)
        *ok = written;
    if (message)
        *message = msg;
    QFile f(file);
    // Opened without text mode, so that line ends reach the comparison exactly as they were
    // written.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The expected names follow from a plain text match, not from parsing the SQL: find the letters
// "from", skip one character, then read until a character that cannot belong to a name.
void TestTabelaInXml::rootName_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("root");
    QTest::newRow("plain") << "select * from view_x"
                           << "view_x";
    // The search ignores case, but the name keeps the case it has in the statement.
    QTest::newRow("any case, stops at a blank") << "SELECT a FROM Tab_1 where a"
                                                << "Tab_1";
    // The line break is the one character skipped after "from". The next is a blank, which ends
    // the name before it has begun.
    QTest::newRow("line break and indent") << "select * from\n   view_x"
                                           << "";
    QTest::newRow("two blanks") << "select * from  view_x"
                                << "";
    // The first match is the tail of datafrom. The comma after it is skipped, and nr is read up to
    // the next blank.
    QTest::newRow("letters of from inside a column") << "select datafrom,nr from view_x"
                                                     << "nr";
    QTest::newRow("schema stops the name") << "select * from public.view_x"
                                           << "public";
    QTest::newRow("no from") << "select 1"
                             << "";
}

void TestTabelaInXml::rootName()
{
    QFETCH(QString, sql);
    QFETCH(QString, root);
    QCOMPARE(reports::xmlRootName(sql), root);
}

void TestTabelaInXml::bytes_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QByteArray>("expected");
    // A null still gets its element, with nothing between the tags. Lines end in a bare carriage
    // return.
    QTest::newRow("a row with a null")
        << "select nr_doc, val from view_x where nr_doc = 'A<1'"
        << QByteArray("<?xml version=\"1.0\"?>\r<view_x>\r  <Row>\r     <nr_doc>A&lt;1</nr_doc>\r     <val></val>\r"
                      "  </Row>\r</view_x>\r");
    // The row C>3 has an empty string in val, which comes out exactly like the null of the row
    // A<1.
    QTest::newRow("entities and non-ASCII letters")
        << "select nr_doc, val, nume from view_x where nr_doc <> 'A<1' order by nr_doc"
        << QByteArray("<?xml version=\"1.0\"?>\r<view_x>\r  <Row>\r     <nr_doc>B&amp;2</nr_doc>\r"
                      "     <val>x&quot;y&apos;z</val>\r     <nume>")
               + QStringLiteral("Ştefan Ţurcanu şi ăâî").toUtf8()
               + QByteArray("</nume>\r  </Row>\r  <Row>\r     <nr_doc>C&gt;3</nr_doc>\r     <val></val>\r"
                            "     <nume>a&lt;b&gt;&amp;&quot;&apos;</nume>\r  </Row>\r</view_x>\r");
    QTest::newRow("an empty query") << "select * from gol" << QByteArray("<?xml version=\"1.0\"?>\r<gol>\r</gol>\r");
    // The line break after "from" gives an empty root name, as in rootName(), and the rows are
    // still written.
    QTest::newRow("no root name")
        << "select nr_doc from\n view_x where nr_doc = 'C>3'"
        << QByteArray("<?xml version=\"1.0\"?>\r<>\r  <Row>\r     <nr_doc>C&gt;3</nr_doc>\r  </Row>\r</>\r");
}

void TestTabelaInXml::bytes()
{
    QFETCH(QString, sql);
    QFETCH(QByteArray, expected);
    bool ok = false;
    QString message;
    const QByteArray written = write(sql, &ok, &message);
    QVERIFY(ok);
    QCOMPARE(message, QString("Tabela convertita XML."));
    QCOMPARE(written, expected);
    QVERIFY(!written.startsWith("\xEF\xBB\xBF"));
    QVERIFY(!written.contains('\n'));
}

void TestTabelaInXml::refusals()
{
    const QString file = m_dir.filePath(QStringLiteral("refuzat.xml"));
    QString message;
    QVERIFY(!reports::fncTabelaInXml(nullptr, file, message));
    QCOMPARE(message, QString("Lipseste tabela."));

    db::Dataset ds(m_conn.get());
    ds.setSql(QStringLiteral("select * from view_x"));
    QVERIFY(!reports::fncTabelaInXml(&ds, file, message));
    QCOMPARE(message, QString("Tabela nu este deschisa sau in vizualizare."));

    ds.open();
    QVERIFY(!reports::fncTabelaInXml(&ds, QString(), message));
    QCOMPARE(message, QString("Lipseste numele fisierului de export."));
    // The two refused calls that were given this name must not have created the file.
    QVERIFY(!QFile::exists(file));

    // The walk leaves the query on the row it was on.
    ds.setRecNo(2);
    // The query has three rows, so row 2 is neither where a walk over them begins nor where it
    // ends.
    QVERIFY(reports::fncTabelaInXml(&ds, file, message));
    QCOMPARE(ds.recNo(), 2);
}

void TestTabelaInXml::fileThatCannotBeWrittenLeavesNothing()
{
    // A folder where the file should be: it cannot be opened for writing.
    const QString file = m_dir.filePath(QStringLiteral("dosar.xml"));
    QVERIFY(QDir().mkpath(file));
    db::Dataset ds(m_conn.get());
    ds.setSql(QStringLiteral("select * from view_x"));
    ds.open();
    QString message;
    QVERIFY(!reports::fncTabelaInXml(&ds, file, message));
    // Only the fixed start is compared, because the text after the colon is the reason for the
    // failure.
    QVERIFY2(message.startsWith(QStringLiteral("Fisierul ") + file + QStringLiteral(" nu poate fi scris: ")),
             qPrintable(message));
    // A failed export must not remove or replace what already stood under that name.
    QVERIFY(QFileInfo(file).isDir());
    // The dataset stays open after the failure, which lets the second attempt below use it again.
    QCOMPARE(ds.state(), db::Dataset::Browse);

    // A name under a file (not a folder) cannot be created either.
    const QString plain = m_dir.filePath(QStringLiteral("simplu.txt"));
    // The temporary QFile creates an empty file and closes it at the end of this statement.
    QFile(plain).open(QIODevice::WriteOnly);
    QVERIFY(!reports::fncTabelaInXml(&ds, plain + QStringLiteral("/out.xml"), message));
    QVERIFY(QFile::exists(plain));
}

YRK_TEST_MAIN(TestTabelaInXml)
#include "tst_tabelainxml.moc"
