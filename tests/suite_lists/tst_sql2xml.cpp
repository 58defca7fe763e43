// The query-to-XML writer: the file it names, the packet it writes, and
// that a failing query or an unwritable file loses nothing.

#include "core/dmyrk.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "reports/reportsfixture.h"
#include "suite_lists/sql2xml.h"
#include "support/testmain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace yrk;
using suite_lists::TSql2Xml;

namespace {

// Rows are maps, so attribute order does not matter and a column without an attribute is a missing
// key, not an empty value.
struct Packet {
    QStringList fields; // name:type[:width]
    QList<QMap<QString, QString>> rows;
};

// A file that cannot be opened gives an empty packet, so the comparisons in the tests fail instead
// of the reader. Elements other than FIELD and ROW are passed over.
Packet readPacket(const QString& path)
{
    Packet p;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return p;
    QXmlStreamReader xml(&f);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("FIELD")) {
            QString f = a.value("attrname").toString() + ":" + a.value("fieldtype").toString();
            // The width is optional: a varchar(15) reads as nr_doc:string:15, a numeric as
            // val:fixed.
            if (a.hasAttribute("WIDTH"))
                f += ":" + a.value("WIDTH").toString();
            p.fields << f;
        } else if (xml.name() == QLatin1String("ROW")) {
            QMap<QString, QString> row;
            for (const auto& attr : a)
                row.insert(attr.name().toString(), attr.value().toString());
            p.rows << row;
        }
    }
    // A parse error becomes an extra field entry, so a comparison of the fields fails and shows
    // the parser's message.
    if (xml.hasError())
        p.fields << "XML error: " + xml.errorString();
    return p;
}

// The marker tells a file that cannot be opened from one that is there but empty.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// The first row carries characters that XML must escape, the second nulls in the numeric and the
// date column. The order by fixes which row comes first.
const char* kSql =
    R"(select cast(nr as varchar(15)) as nr_doc, val, data_doc, activ from (values ('A<1 & ''B''', 12.5::numeric(15,2), date '2023-01-25', true), ('C-2', null, null, false)) v (nr, val, data_doc, activ) order by 1)";

} // namespace

class TestSql2Xml : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fileName_data();
    void fileName();
    void writesTheRowsAsAPacket();
    void replacesALongerFileEntirely();
    void twoExportsTwoFiles();
    void failingQueryWritesNothing();
    void unwritableFileIsReported();

private:
    std::unique_ptr<test::ReportsFixture> m_fx;
    std::unique_ptr<QTemporaryDir> m_dir;
    TSql2Xml m_writer;
};

// Assigning a new writer drops the file name and statement of the previous test, and its
// connection too, so Connection is set after it.
void TestSql2Xml::init()
{
    m_fx = std::make_unique<test::ReportsFixture>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_writer = TSql2Xml{};
    m_writer.Connection = core::dmYRK->pgConn;
}

void TestSql2Xml::cleanup()
{
    m_dir.reset();
    m_fx.reset();
}

// The ending is recognised in either case and kept as typed. Any other ending is part of the name,
// so .xml is added after it and does not replace it.
void TestSql2Xml::fileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::newRow("without extension") << "/x/Export"
                                       << "/x/Export.xml";
    QTest::newRow("with it: not doubled") << "/x/Export.xml"
                                          << "/x/Export.xml";
    QTest::newRow("in capitals") << "/x/Export.XML"
                                 << "/x/Export.XML";
    QTest::newRow("another extension") << "/x/Export.txt"
                                       << "/x/Export.txt.xml";
}

void TestSql2Xml::fileName()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    m_writer.setsFile(name);
    QCOMPARE(m_writer.sFile(), file);
    QVERIFY(!QFile::exists(file)); // nothing opened yet
}

void TestSql2Xml::writesTheRowsAsAPacket()
{
    // The file need not exist beforehand.
    m_writer.setsFile(m_dir->path() + "/Liste");
    m_writer.sSql = kSql;
    m_writer.ExportSql2Xml();
    const QString path = m_dir->path() + "/Liste.xml";
    // Compared as raw bytes, because an XML parser would also accept a differently written header.
    QVERIFY(contents(path).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<DATAPACKET "
                                      "Version=\"2.0\">"));
    const Packet p = readPacket(path);
    QCOMPARE(p.fields, QStringList({"nr_doc:string:15", "val:fixed", "data_doc:date", "activ:boolean"}));
    QCOMPARE(p.rows.size(), 2);
    // 12.5 comes back as 12.50, at the scale of numeric(15,2), and the date as yyyymmdd without
    // separators.
    QCOMPARE(p.rows[0], (QMap<QString, QString>{
                            {"nr_doc", "A<1 & 'B'"}, {"val", "12.50"}, {"data_doc", "20230125"}, {"activ", "TRUE"}}));
    // A null value has no attribute.
    QCOMPARE(p.rows[1], (QMap<QString, QString>{{"nr_doc", "C-2"}, {"activ", "FALSE"}}));
}

// The old file is 20000 bytes of '#', far longer than a one-row packet. Written over without being
// cut to length, it would keep a tail of '#' after the closing tag.
void TestSql2Xml::replacesALongerFileEntirely()
{
    const QString path = m_dir->path() + "/Lung.xml";
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(20000, '#'));
    }
    m_writer.setsFile(path);
    m_writer.sSql = "select 1 as unu";
    m_writer.ExportSql2Xml();
    const QByteArray written = contents(path);
    QVERIFY(!written.contains('#'));
    QVERIFY(written.trimmed().endsWith("</DATAPACKET>"));
    QCOMPARE(readPacket(path).rows.size(), 1);
}

void TestSql2Xml::twoExportsTwoFiles()
{
    // The doubled apostrophe in the pattern finds the partner whose name contains one, which must
    // reach the file unchanged.
    m_writer.sSql = "select partener from partener where da_nu_deb_cred and partener like '%''%'";
    m_writer.setsFile(m_dir->path() + "/Unu");
    m_writer.ExportSql2Xml();
    m_writer.sSql = "select 2 as doi";
    m_writer.setsFile(m_dir->path() + "/Doi");
    m_writer.ExportSql2Xml();
    const Packet first = readPacket(m_dir->path() + "/Unu.xml");
    QCOMPARE(first.rows.size(), 1);
    QCOMPARE(first.rows[0].value("partener"), QString("D'ANGELO MARIA"));
    QCOMPARE(readPacket(m_dir->path() + "/Doi.xml").fields, QStringList{"doi:i4"});
}

// The first statement fails on an unknown table, the second on a division by zero. The file name
// is set once and holds for all three exports.
void TestSql2Xml::failingQueryWritesNothing()
{
    m_writer.sSql = "select * from nu_exista";
    m_writer.setsFile(m_dir->path() + "/Nou");
    QVERIFY_THROWS_EXCEPTION(db::DbError, m_writer.ExportSql2Xml());
    QVERIFY(!QFile::exists(m_dir->path() + "/Nou.xml"));
    // An earlier export of that name stays as it was.
    m_writer.sSql = "select 1 as unu";
    m_writer.ExportSql2Xml();
    const QByteArray before = contents(m_dir->path() + "/Nou.xml");
    m_writer.sSql = "select 1/0 as impartire";
    QVERIFY_THROWS_EXCEPTION(db::DbError, m_writer.ExportSql2Xml());
    QCOMPARE(contents(m_dir->path() + "/Nou.xml"), before);
}

void TestSql2Xml::unwritableFileIsReported()
{
    m_writer.sSql = "select 1 as unu";
    // The folder lipsa is never created, so the file cannot be opened for writing. The message
    // must name the full path, with the .xml that was added.
    m_writer.setsFile(m_dir->path() + "/lipsa/Export");
    try {
        m_writer.ExportSql2Xml();
        QFAIL("no error");
    } catch (const db::DbError& e) {
        QVERIFY2(e.message().startsWith("Fisierul " + m_dir->path() + "/lipsa/Export.xml nu poate fi scris"),
                 qPrintable(e.message()));
    }
    // A writer that was never given a connection must also fail with a DbError.
    TSql2Xml unset;
    unset.sSql = "select 1";
    unset.setsFile(m_dir->path() + "/x");
    QVERIFY_THROWS_EXCEPTION(db::DbError, unset.ExportSql2Xml());
}

YRK_TEST_MAIN(TestSql2Xml)
#include "tst_sql2xml.moc"
