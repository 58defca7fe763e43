// Loading suppliers' sheets into staging tables: the header row becomes the
// column names (or is refused, naming the column, with the previous load
// kept), the cells become text rows, and broken files of every kind give a
// message and leave the table as it was.

#include "core/dmyrk.h"
#include "importers/headernames.h"
#include "importers/iata.h"
#include "importers/sheetsource.h"
#include "importers/stagingloader.h"
#include "importsfixture.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/xlsx/xlsxparts.h"
#include "support/testmain.h"

#include <QDir>
#include <QTest>

using namespace yrk;
using namespace yrk::importers;

// Runs the path from a file on disk to the PostgreSQL table t_stage: openSheetFile() gives a
// source, StagingLoader reads it, and the cases compare the table's columns and rows. The load()
// helper turns a refusal into its message, so one comparison covers success and failure.
// columnNames() and the IATA line cutter are also called directly, without a file. The cases share
// one database and one table, so a case that checks that a refusal changes nothing first loads a
// small file of its own. HeaderVariant is declared as a metatype because the header cases carry it
// in a data column.
Q_DECLARE_METATYPE(yrk::importers::HeaderVariant)

class TstStaging : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void headerNames_data();
    void headerNames();
    void cellsBecomeTextRows();
    void textsStagedAsWritten_data();
    void textsStagedAsWritten();
    void progressEveryThousandRows();
    void theActiveSheetIsStaged();
    void textFilesLoadLikeSheets_data();
    void textFilesLoadLikeSheets();
    void brokenFilesKeepThePreviousLoad_data();
    void brokenFilesKeepThePreviousLoad();
    void iataLinesAreCutByLayout();

private:
    // Loads `path` into table t_stage; the message of a refusal, or "".
    QString load(const QString& path, HeaderVariant v = HeaderVariant::Common);
    test::ImportsFixture m_f;
};

// One database for the whole program: every case replaces the same table.
void TstStaging::initTestCase()
{
    m_f.startAll();
}

void TstStaging::cleanupTestCase()
{
    m_f.stopAll();
}

// Needs the connection opened by initTestCase(). A database error gets the prefix "db: ", so it
// cannot pass for one of the loader's own refusals, and an exception of another type is not caught
// here and fails the case.
QString TstStaging::load(const QString& path, HeaderVariant v)
{
    try {
        auto source = openSheetFile(path);
        StagingLoader loader;
        loader.load(*core::dmYRK->pgConn, {QStringLiteral("t_stage"), false, v}, *source);
        return {};
    } catch (const db::UserError& e) {
        return e.message();
    } catch (const db::DbError& e) {
        return QStringLiteral("db: ") + e.message();
    }
}

void TstStaging::headerNames_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<HeaderVariant>("variant");
    QTest::addColumn<QString>("expected"); // the names joined by ',' or the refusal

    using HV = HeaderVariant;
    // Letters become lower case and blanks and commas become underscores, while brackets and the
    // percent sign are dropped. "TVA %" therefore ends as tva_, and "Pret " keeps its last blank
    // as an underscore.
    QTest::newRow("common") << QStringList{"Nr doc", "Data (zi)", "TVA %", "Pret ", "Cod,Art"} << HV::Common
                            << "nr_doc,data_zi,tva_,pret_,cod_art";
    // Lower-casing leaves letters beyond ASCII alone, so the capital Ă and Ț stay in the column
    // names.
    QTest::newRow("capital with diacritics kept") << QStringList{"Ăla", "Țara"} << HV::Common << "Ăla,Țara";
    // The dot goes and the blank becomes the underscore. In the next row there is no blank, and
    // the dot itself turns into the underscore.
    QTest::newRow("dots removed") << QStringList{"Nr. doc"} << HV::DotsRemoved << "nr_doc";
    QTest::newRow("dots to underscores") << QStringList{"Nr.doc"} << HV::DotsToUnderscores << "nr_doc";
    QTest::newRow("slashes to underscores") << QStringList{"Pret/noapte"} << HV::SlashesToUnderscores << "pret_noapte";
    QTest::newRow("dot kept is no name")
        << QStringList{"Cod", "Nr. doc"} << HV::Common
        << "Coloana B din capul de tabel nu are un nume valid: nr._doc (sunt permise litere, cifre si _, fara cifra la "
           "inceput)!";
    QTest::newRow("slash kept is no name") << QStringList{"Pret/noapte"} << HV::Common
                                           << "Coloana A din capul de tabel nu are un nume valid: pret/noapte (sunt "
                                              "permise litere, cifre si _, fara cifra "
                                              "la inceput)!";
    // The bracket and the dashes are dropped, but the semicolons, slashes and stars remain, so the
    // name is refused before it can become part of a statement. The message quotes the normalised
    // name, not the cell.
    QTest::newRow("sql in a header")
        << QStringList{"Cod", "Cant", "a);drop/**/table/**/doc;--"} << HV::Common
        << "Coloana C din capul de tabel nu are un nume valid: a;drop/**/table/**/doc; (sunt permise litere, cifre si "
           "_, fara cifra la inceput)!";
    QTest::newRow("digit first")
        << QStringList{"1 pret"} << HV::Common
        << "Coloana A din capul de tabel nu are un nume valid: 1_pret (sunt permise litere, cifre si _, fara cifra la "
           "inceput)!";
    QTest::newRow("empty before the last")
        << QStringList{"Cod", "", "Pret"} << HV::Common << "Coloana B din capul de tabel nu are nume!";
    // Unlike an empty cell, this one has text, so the message quotes the original "(%)" that
    // normalising reduced to nothing.
    QTest::newRow("only removed characters") << QStringList{"Cod", "(%)"} << HV::Common
                                             << "Coloana B din capul de tabel ((%)) nu da niciun nume de coloana!";
    // Duplicates are looked for after normalising: both headers give pret_lei, although the cells
    // differ.
    QTest::newRow("repeated after normalising") << QStringList{"Pret (lei)", "Pret lei"} << HV::Common
                                                << "Coloanele A si B din capul de tabel au acelasi nume: pret_lei!";
    QTest::newRow("reserved") << QStringList{"Cod", "Select"} << HV::Common
                              << "Coloana B din capul de tabel are un nume rezervat: select!";
    // ctid is a system column that PostgreSQL gives to its tables, so no table can have a column
    // of that name.
    QTest::newRow("system column") << QStringList{"CTID"} << HV::Common
                                   << "Coloana A din capul de tabel are un nume rezervat: ctid!";
    // PostgreSQL cuts identifiers at 63 bytes, so a longer name would not be stored as written. 64
    // letters are refused here and 63 pass in the next row.
    QTest::newRow("too long") << QStringList{QString(64, u'a')} << HV::Common
                              << "Coloana A din capul de tabel are un nume prea lung: " + QString(64, u'a')
                                     + " (cel mult 63 caractere)!";
    QTest::newRow("63 is enough") << QStringList{QString(63, u'b')} << HV::Common << QString(63, u'b');
    QTest::newRow("no header") << QStringList{} << HV::Common
                               << "Primul rand al fisierului (capul de tabel) nu are nicio coloana!";
}

void TstStaging::headerNames()
{
    QFETCH(QStringList, header);
    QFETCH(HeaderVariant, variant);
    QFETCH(QString, expected);
    // An empty header text is passed on as a null QVariant, the form in which a cell without a
    // value is given.
    QVariantList cells;
    for (const QString& h : header)
        cells << (h.isEmpty() ? QVariant() : QVariant(h));
    // Holds either the joined names or the refusal, so an unexpected refusal shows its message in
    // the failed comparison.
    QString got;
    try {
        got = columnNames(cells, variant).join(u',');
    } catch (const db::UserError& e) {
        got = e.message();
    }
    QCOMPARE(got, expected);
}

void TstStaging::cellsBecomeTextRows()
{
    // The first data row has a sixth cell beyond the five headers, the second is one cell short
    // and the third is empty. They check that extra cells are dropped, missing ones become null
    // and an empty row still counts as a row.
    const QString path =
        m_f.xlsx(QStringLiteral("celule.xlsx"), {{"Cod", "Data", "Pret", "Bifat", "Nota"},
                                                 {"A1", QDate(2024, 3, 5), 12.5, true, QVariant(), "dincolo de cap"},
                                                 {"A2", QDateTime(QDate(2024, 3, 6), QTime(14, 30)), 1234567.0, false},
                                                 {},
                                                 {"A4", QVariant(), -0.125, QVariant(), "tab\tsi\\bara"},
                                                 {"A5", QVariant(), 0.1 + 0.2, QVariant(), 1e20},
                                                 {"A6", QVariant(), 1e-7, QVariant(), -1234.5678901234567}});
    QCOMPARE(load(path), QString());
    QCOMPARE(m_f.rows(QStringLiteral("select column_name from information_schema.columns where table_name = "
                                     "'t_stage' order by ordinal_position")),
             QStringList({"cod", "data", "pret", "bifat", "nota"}));
    // Numbers are written without an exponent and with at most 15 significant digits: 0.1 + 0.2
    // becomes 0.3, 1e20 is written out in full, and -1234.5678901234567 is rounded to 11 decimals
    // after its 4 whole digits. A date has no time part, a date with a time does. The tab and the
    // backslash come back unchanged.
    QCOMPARE(
        m_f.table(QStringLiteral("t_stage")),
        QStringList({"A1|05.03.2024|12.5|TRUE|<null>", "A2|06.03.2024 14:30:00|1234567|FALSE|<null>",
                     "<null>|<null>|<null>|<null>|<null>", "A4|<null>|-0.125|<null>|tab\tsi\\bara",
                     "A5|<null>|0.3|<null>|100000000000000000000", "A6|<null>|0.0000001|<null>|-1234.56789012346"}));
    // A sheet of only the header is an empty table.
    QCOMPARE(load(m_f.xlsx(QStringLiteral("cap.xlsx"), {{"X", "Y"}})), QString());
    QCOMPARE(m_f.table(QStringLiteral("t_stage")), QStringList());
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from information_schema.columns where table_name = 't_stage'")),
             QStringLiteral("2"));
}

// However a text is written in the sheet (inline, shared, a formula's text,
// with entities, escapes or characters beyond ASCII), it is staged as the
// sheet shows it, and the length limit counts its characters, not its bytes.
void TstStaging::textsStagedAsWritten_data()
{
    QTest::addColumn<QByteArray>("cell");  // the cell A2, below the header "Cod"
    QTest::addColumn<QString>("expected"); // the staged row, or the refusal (%1 is the file)

    // 20,000 characters are under the limit of 32,767 but their 40,000 bytes are over it, so this
    // text passes only if characters are counted.
    const QString twoByte(20000, QChar(0x219)); // ș: 40,000 bytes of UTF-8
    const QString tooMany(32768, QChar(0x219));
    QString emoji;
    // Each emoji takes two UTF-16 units, so 16,384 of them make 32,768 units, one over the limit,
    // although a reader sees half as many signs.
    for (int i = 0; i < 16384; ++i)
        emoji += QStringLiteral("\U0001F600"); // 32,768 characters of the text
    QTest::newRow("inline") << QByteArray(R"(<c r="A2" t="inlineStr"><is><t>Pret</t></is></c>)") << "Pret";
    QTest::newRow("inline with entities, beyond ASCII")
        << QByteArray(R"(<c r="A2" t="inlineStr"><is><t>Țară &amp; ș&lt;&#x219;</t></is></c>)")
        << QStringLiteral("Țară & ș<ș");
    // _x0009_ is the way a workbook writes a tab inside a text. The backslash is an ordinary
    // character and must not start an escape.
    QTest::newRow("inline with escapes") << QByteArray(R"(<c r="A2" t="inlineStr"><is><t>a_x0009_b\c</t></is></c>)")
                                         << "a\tb\\c";
    QTest::newRow("inline empty") << QByteArray(R"(<c r="A2" t="inlineStr"/>)") << "<null>";
    // Indexes 3 to 6 are the four strings that textsStagedAsWritten() appends to the shared table;
    // 0 to 2 come with workbookWith().
    QTest::newRow("shared beyond ASCII") << QByteArray(R"(<c r="A2" t="s"><v>3</v></c>)") << QStringLiteral("Șase ș");
    QTest::newRow("shared with a tab and a backslash") << QByteArray(R"(<c r="A2" t="s"><v>4</v></c>)") << "a\tb\\c";
    QTest::newRow("shared outside the basic plane")
        << QByteArray(R"(<c r="A2" t="s"><v>5</v></c>)") << QStringLiteral("\U0001F600 x");
    QTest::newRow("shared empty") << QByteArray(R"(<c r="A2" t="s"><v>6</v></c>)") << "<null>";
    QTest::newRow("shared rich text") << QByteArray(R"(<c r="A2" t="s"><v>1</v></c>)") << "Furnizor SRL";
    // The two escapes are the halves of one surrogate pair, D83D and DE00, and have to be joined
    // into the single character U+1F600.
    QTest::newRow("formula text with an escaped pair")
        << QByteArray(R"(<c r="A2" t="str"><f>A1</f><v>_xD83D__xDE00_!</v></c>)") << QStringLiteral("\U0001F600!");
    QTest::newRow("20,000 two-byte characters inline")
        << (R"(<c r="A2" t="inlineStr"><is><t>)" + twoByte.toUtf8() + "</t></is></c>") << twoByte;
    QTest::newRow("20,000 two-byte characters as a formula's text")
        << (R"(<c r="A2" t="str"><v>)" + twoByte.toUtf8() + "</v></c>") << twoByte;
    QTest::newRow("32,768 two-byte characters as a formula's text")
        << (R"(<c r="A2" t="str"><v>)" + tooMany.toUtf8() + "</v></c>")
        << "Celula A2 are 32768 caractere; o celula poate avea cel mult 32767!";
    QTest::newRow("16,384 characters beyond the basic plane as a formula's text")
        << (R"(<c r="A2" t="str"><v>)" + emoji.toUtf8() + "</v></c>")
        << "Celula A2 are 32768 caractere; o celula poate avea cel mult 32767!";
    QTest::newRow("32,768 two-byte characters inline")
        << (R"(<c r="A2" t="inlineStr"><is><t>)" + tooMany.toUtf8() + "</t></is></c>")
        << "Fisierul %1 nu este un fisier Excel (.xlsx) valid: partea xl/worksheets/sheet1.xml, linia 3: o valoare "
           "are mai mult de 32767 caractere";
    // texts that only look like a number that is not finite
    QTest::newRow("an infant's code") << QByteArray(R"(<c r="A2" t="inlineStr"><is><t>INF</t></is></c>)") << "INF";
    QTest::newRow("a name") << QByteArray(R"(<c r="A2" t="inlineStr"><is><t>Nan</t></is></c>)") << "Nan";
    QTest::newRow("a word") << QByteArray(R"(<c r="A2" t="inlineStr"><is><t>Infinit</t></is></c>)") << "Infinit";
    QTest::newRow("a null character by reference")
        << QByteArray(R"(<c r="A2" t="str"><v>a&#0;b</v></c>)") << "Celula A2 contine caractere nepermise!";
}

void TstStaging::textsStagedAsWritten()
{
    QFETCH(QByteArray, cell);
    QFETCH(QString, expected);
    Parts parts = workbookWith(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>
<row r="2">)" + cell + "</row>");
    // This is a reference into parts, so the change reaches the workbook only if it is made before
    // writeZip(). Adding before the closing tag leaves the existing indexes as they are, and the
    // header keeps using string 0.
    QByteArray& shared = parts[QStringLiteral("xl/sharedStrings.xml")];
    shared.replace("</sst>", QStringLiteral("<si><t>Șase ș</t></si><si><t>a\tb\\c</t></si>"
                                            "<si><t>\U0001F600 x</t></si><si><t/></si></sst>")
                                 .toUtf8());
    const QString path = m_f.path(QStringLiteral("texte.xlsx"));
    QVERIFY(writeZip(path, parts));
    // Gives the table known content, so that a refusal can be seen to leave v1 in place and a
    // success to replace it.
    QCOMPARE(load(m_f.file(QStringLiteral("prev.txt"), "Vechi\nv1\n")), QString());
    const QString got = load(path);
    // The first word of the expected text tells a refusal from a staged row, so a new data row
    // must not expect a staged text that begins with either word.
    if (expected.startsWith(QLatin1String("Celula")) || expected.startsWith(QLatin1String("Fisierul"))) {
        // arg() is used only when there is a %1 to fill, because Qt warns about a text without a
        // place marker. The messages show the path with native separators.
        QCOMPARE(got, expected.contains(QLatin1String("%1")) ? expected.arg(QDir::toNativeSeparators(path)) : expected);
        QCOMPARE(m_f.table(QStringLiteral("t_stage")), QStringList{"v1"}); // the previous load kept
        return;
    }
    QCOMPARE(got, QString());
    QCOMPARE(m_f.table(QStringLiteral("t_stage")), QStringList{expected});
}

void TstStaging::progressEveryThousandRows()
{
    QByteArray text = "Nr\n";
    for (int i = 1; i <= 2500; ++i)
        text += QByteArray::number(i) + '\n';
    auto source = openSheetFile(m_f.file(QStringLiteral("n.txt"), text));
    StagingLoader loader;
    QList<long> seen;
    // The callback has to be set before load(). It reports at each full thousand and once more at
    // the end: 2,500 rows give 1000, 2000 and 2500. The header line is not counted.
    loader.progress = [&](long rows) { seen << rows; };
    QCOMPARE(loader.load(*core::dmYRK->pgConn, {QStringLiteral("t_stage"), false, HeaderVariant::Common}, *source).rows,
             2500L);
    QCOMPARE(seen, QList<long>({1000, 2000, 2500}));
}

// A workbook saved on its second sheet stages that sheet, not the first.
void TstStaging::theActiveSheetIsStaged()
{
    Parts parts =
        workbookWith(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row><row r="2"><c r="A2"><v>1</v></c></row>)");
    // activeTab counts from 0, so 1 is the second sheet. The first sheet has the header Cod and
    // the value 1, so staging the wrong one would show in both the row and the column name below.
    parts[QStringLiteral("xl/workbook.xml")].replace("<sheets>",
                                                     R"(<bookViews><workbookView activeTab="1"/></bookViews><sheets>)");
    parts[QStringLiteral("xl/worksheets/other.xml")] = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="inlineStr"><is><t>Nume</t></is></c></row>
<row r="2"><c r="A2" t="inlineStr"><is><t>din foaia activa</t></is></c></row>
</sheetData></worksheet>)";
    const QString path = m_f.path(QStringLiteral("activ.xlsx"));
    QVERIFY(writeZip(path, parts));
    QCOMPARE(load(path), QString());
    QCOMPARE(m_f.table(QStringLiteral("t_stage")), QStringList{"din foaia activa"});
    QCOMPARE(m_f.value(QStringLiteral("select string_agg(column_name, ',') from information_schema.columns "
                                      "where table_name = 't_stage'")),
             QStringLiteral("nume"));
}

void TstStaging::textFilesLoadLikeSheets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("rows");
    // The byte order mark must not become part of the first column name, and the last line break
    // must not add a row. A line with only a tab is a row of two nulls, and the short line B is
    // filled up with a null. The literal is split after \xBF because the C of Cod would otherwise
    // be read as one more hex digit.
    QTest::newRow("tab, crlf, last line break") << "f.txt"
                                                << QByteArray("\xEF\xBB\xBF"
                                                              "Cod\tPret\r\nA\t1,5\r\n\t\r\nB\r\n")
                                                << QStringList{"A|1,5", "<null>|<null>", "B|<null>"};
    // The delimiter is found from the file itself, a semicolon here and a comma in the next row.
    // Inside quotes it is plain text, and a doubled quote stands for one.
    QTest::newRow("csv with semicolons and quotes")
        << "f.csv" << QByteArray("Cod;Nume\nA;\"x;y\"\"z\"\n") << QStringList{"A|x;y\"z"};
    QTest::newRow("csv with commas") << "g.csv" << QByteArray("Cod,Nume\nA,b\n") << QStringList{"A|b"};
    // A line break inside quotes belongs to the field: one row, not two.
    QTest::newRow("csv with a line break in quotes")
        << "h.csv" << QByteArray("Cod,Nume\r\nA,\"rand 1\r\nrand \"\"2\"\", b\"\r\nB,c\r\n")
        << QStringList{"A|rand 1\nrand \"2\", b", "B|c"};
}

void TstStaging::textFilesLoadLikeSheets()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, rows);
    QCOMPARE(load(m_f.file(name, bytes)), QString());
    QCOMPARE(m_f.table(QStringLiteral("t_stage")), rows);
}

namespace {

// Goes through a file because writeZip() writes to a path; the bytes are needed so that they can
// be cut or stored in a data column.
QByteArray zipBytes(const QString& path, const Parts& parts)
{
    writeZip(path, parts);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

void TstStaging::brokenFilesKeepThePreviousLoad_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message"); // the start of the message; %1 is the file

    // The process number keeps two runs on one machine from writing over each other's files. The
    // workbooks are all built here, before the first data row is tested.
    const QString dir = QDir::tempPath() + QStringLiteral("/yrk_fuzz_%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(dir);
    const QByteArray good = zipBytes(dir + "/good.xlsx", workbookWith(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>
<row r="2"><c r="A2"><v>1</v></c></row>)"));
    // A zip archive keeps its directory at the end, so the first half alone has lost the list of
    // its parts.
    QTest::newRow("truncated zip") << "t.xlsx" << good.left(good.size() / 2)
                                   << "Fisierul %1 nu este un fisier Excel (.xlsx) valid: ";
    Parts noSheet = workbookWith("");
    noSheet.erase(QStringLiteral("xl/worksheets/sheet1.xml"));
    QTest::newRow("missing sheet") << "m.xlsx" << zipBytes(dir + "/m.xlsx", noSheet)
                                   << "Fisierul %1 nu este un fisier Excel (.xlsx) valid: lipseste partea "
                                      "xl/worksheets/sheet1.xml";
    QTest::newRow("shared string out of range")
        << "s.xlsx" << zipBytes(dir + "/s.xlsx", workbookWith(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>
<row r="2"><c r="A2" t="s"><v>99999999</v></c></row>)"))
        << "Fisierul %1 nu este un fisier Excel (.xlsx) valid: celula A2 trimite la un text inexistent (99999999)";
    // XFD is column 16384, the last one of a sheet. The header has only two filled cells, but its
    // width runs to the last one and exceeds the 1600 columns that a PostgreSQL table can have.
    Parts huge =
        workbookWith(R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="XFD1" t="inlineStr"><is><t>Z</t></is></c></row>)");
    huge[QStringLiteral("xl/worksheets/sheet1.xml")].replace("<sheetData>",
                                                             R"(<dimension ref="A1:XFD1048576"/><sheetData>)");
    QTest::newRow("huge dimensions") << "h.xlsx" << zipBytes(dir + "/h.xlsx", huge)
                                     << "Capul de tabel are 16384 coloane; se pot importa cel mult 1600!";
    // A sheet ends at row 1048576, so the row number itself is refused.
    QTest::newRow("row beyond the sheet")
        << "r.xlsx" << zipBytes(dir + "/r.xlsx", workbookWith(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>
<row r="99999999"><c r="A99999999"><v>1</v></c></row>)"))
        << "Fisierul %1 nu este un fisier Excel (.xlsx) valid: numar de rand invalid (99999999)";
    QByteArray rows = R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)";
    for (int r = 2; r < 2600; ++r)
        rows += QStringLiteral(R"(<row r="%1"><c r="A%1"><v>%1</v></c></row>)").arg(r).toUtf8();
    Parts cut = workbookWith(rows);
    QByteArray& xml = cut[QStringLiteral("xl/worksheets/sheet1.xml")];
    // Cuts from the start of row 2500 to the end, closing tags included. The rows up to 2499 are
    // well formed and can be read before the end turns out to be missing, so the refusal must also
    // undo what was loaded by then.
    xml.chop(xml.size() - xml.lastIndexOf("<row r=\"2500\""));
    QTest::newRow("sheet cut after 2500 rows")
        << "c.xlsx" << zipBytes(dir + "/c.xlsx", cut)
        << "Fisierul %1 nu este un fisier Excel (.xlsx) valid: partea xl/worksheets/sheet1.xml este incompleta";
    // refused by the loading side while the reading side has thousands of
    // rows still to hand on: both stop, with the cell's message
    QByteArray early = R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>
<row r="2"><c r="A2" t="inlineStr"><is><t>a_x0000_b</t></is></c></row>)";
    for (int r = 3; r < 6000; ++r)
        early +=
            QStringLiteral(R"(<row r="%1"><c r="A%1" t="inlineStr"><is><t>r%1</t></is></c></row>)").arg(r).toUtf8();
    QTest::newRow("refused cell early in a long sheet")
        << "e.xlsx" << zipBytes(dir + "/e.xlsx", workbookWith(early)) << "Celula A2 contine caractere nepermise!";
    // C3 opens a two-byte character, but 28 cannot continue it, and FF does not occur in UTF-8 at
    // all. The expected text stops before the line number because only the start of the message is
    // compared.
    Parts badXml = workbookWith(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>)" + QByteArray("\xC3\x28\xFF")
                                + R"(</t></is></c></row>)");
    QTest::newRow("invalid utf-8 in a sheet") << "u.xlsx" << zipBytes(dir + "/u.xlsx", badXml)
                                              << "Fisierul %1 nu este un fisier Excel (.xlsx) valid: partea "
                                                 "xl/worksheets/sheet1.xml, linia ";
    const QByteArray mega(1 << 20, 'x');
    QTest::newRow("1 MB cell in a sheet")
        << "b.xlsx"
        << zipBytes(
               dir + "/b.xlsx",
               workbookWith(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row><row r="2"><c r="A2" t="inlineStr"><is><t>)"
                            + mega + "</t></is></c></row>"))
        // refused while read, before the whole value is held
        << "Fisierul %1 nu este un fisier Excel (.xlsx) valid: partea xl/worksheets/sheet1.xml, linia 2: o valoare "
           "are mai mult de 32767 caractere";
    // The message quotes the first 80 characters and three dots, so a huge header does not make a
    // huge message.
    QTest::newRow("1 MB header in a text file")
        << "b.txt" << mega + "\n1\n"
        << "Coloana A din capul de tabel are un nume prea lung: " + QString(80, u'x') + "...";
    QTest::newRow("1 MB cell in a text file") << "c.txt"
                                              << "Cod\tNume\n1\t" + mega + "\n"
                                              << "Celula B2 are 1048576 caractere; o celula poate avea cel mult 32767!";
    QTest::newRow("csv quote that never closes") << "q.csv" << QByteArray("Cod;Nume\nA;\"x\nB;y\n")
                                                 << "Fisierul %1, linia 2: ghilimelele unui camp nu se inchid";
    QTest::newRow("infinity in a number cell")
        << "i.xlsx" << zipBytes(dir + "/i.xlsx", workbookWith(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>
<row r="2"><c r="A2"><v>inf</v></c></row>)"))
        << "Fisierul %1 nu este un fisier Excel (.xlsx) valid: celula A2 are un numar invalid (inf)";
    // The quoted value is cut at 40 characters, here nan and 37 nines, followed by three dots.
    QTest::newRow("NaN in a number cell, a long one quoted short")
        << "n.xlsx" << zipBytes(dir + "/n.xlsx", workbookWith(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>
<row r="2"><c r="A2"><v>nan)" + QByteArray(100000, '9') + R"(</v></c></row>)"))
        << "Fisierul %1 nu este un fisier Excel (.xlsx) valid: celula A2 are un numar invalid (nan" + QString(37, u'9')
               + "...)";
    // the text of a number that is not finite: refused at the load, at its
    // line and column, not at the generation
    QTest::newRow("NaN in a text file") << "nan.txt" << QByteArray("Cod\tPret\nA\t1,5\nB\tNaN\n")
                                        << "Linia 3, coloana 2 (pret): NaN nu este un numar finit!";
    QTest::newRow("-Infinity in a csv") << "inf.csv" << QByteArray("Cod;Pret;Obs\nA;-Infinity;x\n")
                                        << "Linia 2, coloana 2 (pret): -Infinity nu este un numar finit!";
    // The blanks around inf are ignored both in the check and in the message. The 12 above it
    // makes this a column with a number in it, and the line is the sheet's row, header included.
    QTest::newRow("inf as a sheet's text")
        << "t.xlsx" << zipBytes(dir + "/t.xlsx", workbookWith(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>
<row r="2"><c r="A2" t="inlineStr"><is><t>12</t></is></c></row>
<row r="3"><c r="A3" t="inlineStr"><is><t> inf </t></is></c></row>)"))
        << "Linia 3, coloana 1 (cod): inf nu este un numar finit!";
    // The byte FE cannot occur in UTF-8, so the line is refused rather than staged with a
    // replacement character.
    QTest::newRow("invalid utf-8 in a text file")
        << "u.txt" << QByteArray("Cod\tNume\nA\tPre\xFE\n")
        << "Fisierul %1, linia 2: textul nu este scris in UTF-8. Salvati fisierul cu codificarea UTF-8.";
    // The length is given because a literal with a null byte would otherwise end there. Seven
    // bytes reach up to the B and leave out the last line break.
    QTest::newRow("binary text file") << "z.txt" << QByteArray("Cod\nA\0B\n", 7)
                                      << "Fisierul %1, linia 2: fisierul nu este un fisier text.";
    // The first bytes are enough for this message, as no real workbook follows them. The plain
    // text named antet.xls gets another message, so the content counts and not just the extension.
    QTest::newRow("old Excel format") << "v.xls" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 rest")
                                      << "Fisierul %1 este in formatul Excel 97-2003 (.xls)";
    // a text renamed as a workbook: called so, not read as a table whose
    // rows are missing
    for (const char* name : {"antet.xls", "antet.xlsx"})
        QTest::newRow(name) << name << QByteArray("Cod\tNume\n")
                            << "Fisierul %1 nu este un registru Excel, desi are numele unuia.";
    QTest::newRow("empty file") << "e.txt" << QByteArray()
                                << "Primul rand al fisierului (capul de tabel) nu are nicio coloana!";
    // The empty name tells the test to use a path that it never creates.
    QTest::newRow("missing file") << "" << QByteArray() << "Fisierul %1 nu exista";
}

void TstStaging::brokenFilesKeepThePreviousLoad()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    // Two rows under another column name, so that rows added, lost or put into a replaced table
    // would all show in the checks at the end.
    QCOMPARE(load(m_f.file(QStringLiteral("prev.txt"), "Vechi\nv1\nv2\n")), QString());
    const QString path = name.isEmpty() ? m_f.path(QStringLiteral("absent.xlsx")) : m_f.file(name, bytes);
    const QString got = load(path);
    const QString expected =
        message.contains(QLatin1String("%1")) ? message.arg(QDir::toNativeSeparators(path)) : message;
    // Only the start is compared, which lets the data rows leave out details such as a line number
    // or the reason a zip gives.
    QVERIFY2(got.startsWith(expected), qPrintable(got));
    QCOMPARE(m_f.table(QStringLiteral("t_stage")), QStringList({"v1", "v2"}));
    // The column name is checked as well as the rows: it must still be vechi, the header of
    // prev.txt after lower-casing.
    QCOMPARE(m_f.value(QStringLiteral("select string_agg(column_name, ',') from information_schema.columns where "
                                      "table_name = 't_stage'")),
             QStringLiteral("vechi"));
}

void TstStaging::iataLinesAreCutByLayout()
{
    using namespace importers::iata;
    // The addresses are compared, so layoutFor() must return a reference to one of the two shared
    // layouts and not a copy. The change falls between 30 June and 1 July 2016, and the first day
    // of July already belongs to the newer one.
    QCOMPARE(&layoutFor(QDate(2016, 6, 30)), &olderLayout());
    QCOMPARE(&layoutFor(QDate(2016, 7, 1)), &newerLayout());
    // A short or odd line gives empty fields, never a failure.
    for (const QString& line : {QString(), QStringLiteral("RO"), QString(300, QChar(0x1F600 & 0xFFFF))}) {
        // The three lines are empty, two characters long and 300 characters of U+F600, which is
        // what the mask leaves of 1F600. Each must still give all 16 fields.
        const auto v = cut(line, newerLayout());
        QCOMPARE(int(v.size()), 16);
        QCOMPARE(v[12], QStringLiteral("0")); // tva is not in the newer line
    }
    // The first field takes 3 characters, the 8 blanks are skipped, and the next fields take 10
    // and 3. The line ends after 25 characters, so field 3 gets only the D that is left and field
    // 4 is empty.
    const QString line = QStringLiteral("081") + QString(8, u' ') + QStringLiteral("1234567890ABCD");
    const auto v = cut(line, olderLayout());
    QCOMPARE(v[0], QStringLiteral("081"));
    QCOMPARE(v[1], QStringLiteral("1234567890"));
    QCOMPARE(v[2], QStringLiteral("ABC"));
    QCOMPARE(v[3], QStringLiteral("D"));
    QCOMPARE(v[4], QString());
}

YRK_TEST_MAIN(TstStaging)
#include "tst_staging.moc"
