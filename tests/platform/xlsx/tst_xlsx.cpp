/*
 * Exercises the xlsx writer and reader through real files in a temporary folder. Writer tests save
 * a workbook and read it back; reader tests assemble the archive from named XML parts, so they can
 * contain exactly the markup, gap or damage under test. Rows come back either whole, as lists of
 * QVariant with gaps filled in, or one at a time through a callback that can stop the reading.
 * Faults arrive as Error exceptions, whose Romanian messages are compared word for word, so
 * changing a message means changing it here too.
 */
#include "platform/xlsx/reader.h"
#include "platform/xlsx/writer.h"
#include "xlsxparts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace yrk::xlsx;

namespace {

// Parts maps a name inside the archive to its bytes. A failed check returns from this helper only;
// the test is marked as failed but its next lines still run.
void makeZip(const QString& path, const Parts& parts)
{
    QVERIFY2(writeZip(path, parts), qPrintable(path));
}

} // namespace

// The workbook layer: what the grid export writes and the importers read.
class TstXlsx : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // The tests share one folder, so each uses file names of its own.
    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    // ------------------------------------------------------------ writer, read back

    void writtenValuesReadBackWithTheirTypes_data()
    {
        // The two modes store texts differently, inline in the cells or in a shared table, and
        // must read back the same.
        QTest::addColumn<bool>("constantMemory");
        QTest::newRow("constant memory (inline strings)") << true;
        QTest::newRow("in memory (shared strings)") << false;
    }
    void writtenValuesReadBackWithTheirTypes()
    {
        QFETCH(bool, constantMemory);
        const QString file = path(constantMemory ? "cm.xlsx" : "mem.xlsx");
        // Longer than a cell may hold; the writer is expected to cut it to kMaxStringLength
        // instead of refusing it.
        const QString longText(40000, u'x');
        {
            // The braces end the writer's life before the reader opens the file.
            Writer w(file, Writer::Options{constantMemory});
            w.addSheet("Lista");
            CellFormat money;
            money.numberFormat = "#,##0.00";
            // The format is registered once with the workbook and then referred to by the returned
            // number.
            const int fm = w.format(money);
            w.writeString(0, 0, QStringLiteral("Denumire ăâîșț"));
            w.writeString(0, 1, "Pret");
            // Column 2 is skipped on purpose: the reader has to return an invalid QVariant there,
            // so that "Data" stays at index 3.
            w.writeString(0, 3, "Data");
            w.writeNumber(1, 1, 1234.5, fm);
            w.write(1, 0, QStringLiteral("a < b & \"c\"\nlinia 2"));
            w.write(1, 2, true);
            w.write(1, 3, QDate(2024, 3, 15));
            // A whole number goes in and 42.0 comes out, because cells hold numbers as doubles.
            w.write(2, 0, QVariant(qlonglong(42)));
            w.write(2, 1, -0.25);
            w.write(2, 3, QDateTime(QDate(2024, 3, 15), QTime(10, 30, 15)));
            w.write(3, 0, QDate(1899, 1, 1)); // Excel has no such date: kept as text
            w.write(3, 1, longText);
            w.write(3, 2, QVariant()); // nothing
            w.close();
        }
        Reader r(file);
        QCOMPARE(r.sheetNames(), QStringList{"Lista"});
        const auto rows = r.readSheet(0);
        QCOMPARE(int(rows.size()), 4);
        QCOMPARE(rows[0], (QVariantList{QStringLiteral("Denumire ăâîșț"), "Pret", QVariant(), "Data"}));
        // A sheet stores a date as a plain number, so getting a QDate back also shows that the
        // writer gave the cell a date format.
        QCOMPARE(rows[1], (QVariantList{QStringLiteral("a < b & \"c\"\nlinia 2"), 1234.5, true, QDate(2024, 3, 15)}));
        QCOMPARE(rows[2], (QVariantList{42.0, -0.25, QVariant(), QDateTime(QDate(2024, 3, 15), QTime(10, 30, 15))}));
        // Writing the invalid QVariant made no cell, so the row ends after column 1 rather than
        // carrying an empty third value.
        QCOMPARE(rows[3].size(), 2);
        QCOMPARE(rows[3][0], QVariant("01.01.1899"));
        QCOMPARE(rows[3][1].toString().size(), Writer::kMaxStringLength);
    }

    void writerReplacesAnEarlierFileOnlyWhenComplete()
    {
        const QString file = path("keep.xlsx");
        {
            Writer w(file);
            w.writeString(0, 0, "vechi");
            w.close();
        }
        try {
            Writer w(file);
            w.writeString(0, 0, "nou");
            // Rows count from 0, so kMaxRows is the first index past the end: with 1048576 rows
            // the last valid one is 1048575.
            w.writeString(Writer::kMaxRows, 0, "prea departe");
            // Reached only if nothing was thrown. Otherwise the writer is destroyed unclosed
            // during unwinding, before the handler runs, and that must leave the earlier file
            // alone.
            QFAIL("a row past the sheet's end was accepted");
        } catch (const Error& e) {
            QCOMPARE(e.message(), QStringLiteral("Fisierul %1: foaia Excel are cel mult 1048576 randuri")
                                      .arg(QDir::toNativeSeparators(file)));
        }
        QCOMPARE(Reader::readFirstSheet(file).at(0), QVariantList{"vechi"});
        // Hidden files are listed too, so an abandoned temporary file is noticed whatever its name
        // begins with.
        QCOMPARE(QDir(m_dir.path()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden), QStringList());
    }

    void writerNamesAMissingFolder()
    {
        const QString file = "/nu-exista-director/x.xlsx";
        try {
            // The constructor itself has to refuse, so the user learns of the missing folder
            // before any row is produced.
            Writer w(file);
            QFAIL("a workbook in a missing folder was started");
        } catch (const Error& e) {
            QCOMPARE(e.message(), QStringLiteral("Fisierul /nu-exista-director/x.xlsx nu poate fi creat: directorul "
                                                 "/nu-exista-director nu exista"));
        }
    }

    // ------------------------------------------------------------ reader, files of other programs

    void readsWhatOtherProgramsWrite()
    {
        const QString file = path("altii.xlsx");
        // Rows and cells may leave out their reference: the row without r follows row 4 and
        // becomes row 5, and its cells fill A and B. The jump to E5 then leaves C and D empty. Row
        // 3 is absent altogether.
        makeZip(file, workbookWith(R"(
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c></row>
<row r="2"><c r="A2" t="inlineStr"><is><t>inline</t></is></c><c r="B2" t="str"><f>A1</f><v>din formula</v></c>
  <c r="C2" t="e"><v>#N/A</v></c><c r="D2" t="b"><v>1</v></c><c r="E2" t="b"><v>0</v></c></row>
<row r="4"><c r="A4" s="1"><v>45366</v></c><c r="B4" s="2"><v>45366.4375</v></c><c r="C4" s="3"><v>0.5</v></c>
  <c r="D4" s="4"><v>12.5</v></c><c r="E4" s="1"><v>45366.25</v></c></row>
<row><c><v>1</v></c><c><v>2</v></c><c r="E5"><v>5</v></c></row>
<row r="6"><c r="A6" s="1"/><c r="B6" t="inlineStr"><is><r><t>bogat </t></r><r><t>text</t></r></is></c></row>
)"));
        Reader r(file);
        QCOMPARE(r.sheetNames(), (QStringList{"Facturi", "Alta"}));
        // Sheet names are matched without regard to case: "alta" finds "Alta".
        QCOMPARE(r.sheetIndex("alta"), 1);
        const auto rows = r.readSheet("Facturi");
        QCOMPARE(int(rows.size()), 6);
        QCOMPARE(rows[0], (QVariantList{"Cod", "Furnizor SRL", "linia 1\r\nlinia 2"}));
        QCOMPARE(rows[1], (QVariantList{"inline", "din formula", "#N/A", true, false}));
        // The absent row 3 is returned as an empty list, so an index in the result always equals
        // the sheet's row number less one.
        QCOMPARE(rows[2], QVariantList());
        // Day 45366 is 15 March 2024, and .4375 of a day is 10.5 hours, or 10:30. The fourth
        // fraction, .25, sits in a cell with the plain date style of A4, yet its time is kept and
        // gives 06:00.
        QCOMPARE(rows[3], (QVariantList{QDate(2024, 3, 15), QDateTime(QDate(2024, 3, 15), QTime(10, 30)), QTime(12, 0),
                                        12.5, QDateTime(QDate(2024, 3, 15), QTime(6, 0))}));
        QCOMPARE(rows[4], (QVariantList{1.0, 2.0, QVariant(), QVariant(), 5.0}));
        // A6 has a style but no value and reads as an invalid QVariant; the two formatted runs of
        // B6 are joined into one text.
        QCOMPARE(rows[5], (QVariantList{QVariant(), "bogat text"}));
        QCOMPARE(r.readSheet(1), std::vector<QVariantList>{QVariantList{7.0}});
    }

    void dates_of_the_1904_system()
    {
        const QString file = path("1904.xlsx");
        // The final true asks for a workbook that counts days from 1 January 1904. That is 1462
        // days after the usual origin, so 43904 here is the same day as 45366 elsewhere.
        makeZip(file,
                workbookWith(R"(<row r="1"><c r="A1" s="1"><v>0</v></c><c r="B1" s="1"><v>43904</v></c></row>)", true));
        const auto rows = Reader::readFirstSheet(file);
        QCOMPARE(rows[0], (QVariantList{QDate(1904, 1, 1), QDate(2024, 3, 15)}));
    }

    void streamingStopsWhenAsked()
    {
        const QString file = path("stream.xlsx");
        makeZip(file, workbookWith(R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="3"><c r="A3"><v>3</v></c></row>
<row r="4"><c r="A4"><v>4</v></c></row>)"));
        Reader r(file);
        QList<int> seen;
        // The callback gets zero-based rows and returns false to stop. Row index 2 is still
        // delivered and ends the reading, so the row with 4 is not seen. The gap at index 1 is
        // passed over here, whereas readSheet fills it with an empty row.
        r.forEachRow(0, [&](int row, const QVariantList&) {
            seen << row;
            return row < 2;
        });
        QCOMPARE(seen, (QList<int>{0, 2}));
    }

    // Cells written outside any row make a row of their own: they never
    // join the row written after them.
    void cellsOutsideARowAreARowOfTheirOwn()
    {
        const QString file = path("stray.xlsx");
        makeZip(file, workbookWith(R"(<c r="A1" t="inlineStr"><is><t>fara rand</t></is></c>
<row r="3"><c r="B3"><v>3</v></c></row>)"));
        // The stray cell takes the first row, the missing second row is empty, and B3 keeps its
        // column with an invalid QVariant before it.
        QCOMPARE(Reader::readFirstSheet(file), (std::vector<QVariantList>{{"fara rand"}, {}, {QVariant(), 3.0}}));
    }

    void characterDataSectionsAreText()
    {
        const QString file = path("cdata.xlsx");
        // (built from plain literals: character data sections in raw
        // strings confuse the meta-object compiler)
        Parts p = workbookWith("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t><![CDATA[a < b & c]]></t></is></c>"
                               "<c r=\"B1\" t=\"s\"><v>3</v></c><c r=\"C1\"><v><![CDATA[12.5]]></v></c></row>");
        // Replaces the helper's table. The section is the fourth text, which B1 asks for as index
        // 3, so its angle brackets and ampersand must come through unparsed.
        p["xl/sharedStrings.xml"] =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sst><si><t>Cod</t></si><si><t>x</t></si>"
            "<si><t>y</t></si><si><t><![CDATA[<Furnizor> & fiul]]></t></si></sst>";
        makeZip(file, p);
        QCOMPARE(Reader::readFirstSheet(file)[0], (QVariantList{"a < b & c", "<Furnizor> & fiul", 12.5}));
    }

    // A table of shared strings larger than memory is meant to hold is kept
    // in a temporary file; every cell still reads its own text, in whatever
    // order the sheet asks for them.
    void manySharedStringsReadBack()
    {
        const int n = 70000; // about 4.5 million characters
        // Makes both the stored text and the expected one. The number makes each text unique, so a
        // neighbour returned by mistake is noticed: text(27) is "Furnizor 000027 " followed by
        // fifty times b.
        auto text = [](int i) {
            return QStringLiteral("Furnizor %1 ").arg(i, 6, 10, QLatin1Char('0')) + QString(50, QChar(u'a' + i % 26));
        };
        QByteArray sst = R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";
        for (int i = 0; i < n; ++i)
            sst += "<si><t>" + text(i).toUtf8() + "</t></si>";
        sst += "</sst>";
        QByteArray rows;
        // in order, then backwards, then far apart
        QList<int> order;
        for (int i = 0; i < n; ++i)
            order << i;
        for (int i = n - 1; i >= n - 500; --i)
            order << i;
        // Steps of 7919, wrapped at n: 0, 7919 and so on up to 63352, then 1271. As 7919 shares no
        // factor with 70000, the 500 indexes are all different.
        for (int i = 0; i < 500; ++i)
            order << (i * 7919) % n;
        // 71000 rows in all: the 70000 in order, 500 backwards and 500 scattered.
        for (int r = 0; r < order.size(); ++r)
            rows += "<row r=\"" + QByteArray::number(r + 1) + "\"><c t=\"s\"><v>" + QByteArray::number(order[r])
                    + "</v></c></row>";
        Parts p = workbookWith(rows);
        p["xl/sharedStrings.xml"] = sst;
        const QString file = path("multe.xlsx");
        makeZip(file, p);
        Reader r(file);
        int seen = 0;
        r.forEachRow(0, [&](int row, const QVariantList& cells) {
            // Matches are counted because the check macros return without a value, which a
            // callback returning bool cannot do. The zero-based row is also the position in order.
            seen += cells == QVariantList{text(order[row])};
            return true;
        });
        QCOMPARE(seen, int(order.size()));
    }

    // The table of texts is kept for the next sheet only when it was read
    // whole: a sheet refused, or left after its first row, leaves no texts
    // missing or twice for the next one.
    void aSheetLeftEarlyLeavesTheTextsWhole()
    {
        const QString file = path("doua.xlsx");
        // Row 1 is good and needs text 2; the decimal comma in row 2 breaks off the reading after
        // some texts have already been taken in.
        Parts p = workbookWith(R"(<row r="1"><c r="A1" t="s"><v>2</v></c></row>
<row r="2"><c r="A2" t="s"><v>0</v></c><c r="B2"><v>12,5</v></c></row>)");
        // The second sheet uses texts 1 and 2, so a table left short or filled twice would show as
        // a wrong value or an error.
        p["xl/worksheets/other.xml"] = R"(<?xml version="1.0"?>
<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>1</v></c><c r="B1" t="s"><v>2</v></c></row></sheetData></worksheet>)";
        makeZip(file, p);
        const QVariantList other{"Furnizor SRL", "linia 1\r\nlinia 2"};
        Reader r(file);
        // The second round refuses the same sheet again, this time after the other sheet has been
        // read to its end, so both states of the table are covered.
        for (int round = 0; round < 2; ++round) {
            try {
                r.readSheet(0);
                QFAIL("a number with a decimal comma was read");
            } catch (const Error& e) {
                QVERIFY2(e.message().endsWith("celula B2 are un numar invalid (12,5)"), qPrintable(e.message()));
            }
            QCOMPARE(r.readSheet(1), std::vector<QVariantList>{other});
        }
        // A fresh reader, so that nothing kept by the earlier one can help. Returning false after
        // row 1 ends the reading before the bad number in row 2, and no error is expected.
        Reader stopped(file);
        QList<QVariantList> seen;
        stopped.forEachRow(0, [&](int, const QVariantList& cells) {
            seen << cells;
            return false;
        });
        QCOMPARE(seen, (QList<QVariantList>{{"linia 1\r\nlinia 2"}}));
        QCOMPARE(stopped.readSheet(1), std::vector<QVariantList>{other});
    }

    // ------------------------------------------------------------ damaged files

    void damagedFilesAreRefusedWithTheirReason_data()
    {
        // Selects the branch of the test function that builds the file; a new row needs a branch
        // there, or its file will not exist.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected"); // %1 = the file
        QTest::newRow("missing file") << "missing"
                                      << "Fisierul %1 nu exista";
        QTest::newRow("not an archive")
            << "text"
            << "Fisierul %1 nu este un fisier Excel (.xlsx) valid: nu este o arhiva zip, cum este orice fisier .xlsx";
        QTest::newRow("archive without a workbook")
            << "noworkbook"
            << "Fisierul %1 nu este un fisier Excel (.xlsx) valid: lipseste partea xl/workbook.xml";
        QTest::newRow("sheet without its part")
            << "nosheet"
            << "Fisierul %1 nu este un fisier Excel (.xlsx) valid: lipseste partea xl/worksheets/sheet1.xml";
        QTest::newRow("cut-off sheet")
            << "truncated"
            << "Fisierul %1 nu este un fisier Excel (.xlsx) valid: partea xl/worksheets/sheet1.xml este incompleta";
        QTest::newRow("shared text that is not there")
            << "badshared"
            << "Fisierul %1 nu este un fisier Excel (.xlsx) valid: celula A1 trimite la un text inexistent (5)";
        QTest::newRow("cell reference of row zero")
            << "badref"
            << "Fisierul %1 nu este un fisier Excel (.xlsx) valid: referinta de celula invalida (A0)";
        QTest::newRow("number that is not one")
            << "badnumber"
            << "Fisierul %1 nu este un fisier Excel (.xlsx) valid: celula B1 are un numar invalid (12,5)";
        QTest::newRow("row past the sheet's end")
            << "farrow"
            << "Fisierul %1 nu este un fisier Excel (.xlsx) valid: numar de rand invalid (2000000)";
        // whatever the file claims, no value is held past what a cell can take
        QTest::newRow("huge number") << "hugenumber"
                                     << "Fisierul %1 nu este un fisier Excel (.xlsx) valid: partea "
                                        "xl/worksheets/sheet1.xml, linia 2: o valoare are mai mult de 32767 caractere";
        // Each run has 20000 characters, under the limit, but together they make 40000: the limit
        // applies to the joined value, not to its pieces.
        QTest::newRow("huge text in runs") << "hugeruns"
                                           << "Fisierul %1 nu este un fisier Excel (.xlsx) valid: partea "
                                              "xl/worksheets/sheet1.xml, linia 2: o valoare are mai mult de 32767 "
                                              "caractere";
        QTest::newRow("huge shared string") << "hugeshared"
                                            << "Fisierul %1 nu este un fisier Excel (.xlsx) valid: partea "
                                               "xl/sharedStrings.xml, linia 2: o valoare are mai mult de 32767 "
                                               "caractere";
        // the table of texts is read while the sheet is: its fault is still
        // told, where the sheet asks for a text past it or only at the end
        QTest::newRow("shared strings cut off after the texts used")
            << "cutshared"
            << "Fisierul %1 nu este un fisier Excel (.xlsx) valid: partea xl/sharedStrings.xml este incompleta";
        // The sheet asks for text 7000 of a table that breaks off after 5000. The message must
        // name the broken table, not a text that does not exist.
        QTest::newRow("shared strings cut off before a text used")
            << "cutsharedused"
            << "Fisierul %1 nu este un fisier Excel (.xlsx) valid: partea xl/sharedStrings.xml este incompleta";
        // The whole document type declaration is refused, even though the entity it defines is not
        // used in the sheet.
        QTest::newRow("document type") << "doctype"
                                       << "Fisierul %1 nu este un fisier Excel (.xlsx) valid: partea "
                                          "xl/worksheets/sheet1.xml are o declaratie de tip de document, pe care un "
                                          "registru nu o are";
        // 30000 characters stay under the length limit, so the value reaches the number check, and
        // the message quotes only its beginning.
        QTest::newRow("number of a long text quoted short")
            << "longbadnumber"
            << "Fisierul %1 nu este un fisier Excel (.xlsx) valid: celula A1 are un numar invalid "
               "(xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...)";
    }
    void damagedFilesAreRefusedWithTheirReason()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        // No branch below handles "missing", so for that row the path is left without a file.
        const QString file = path(kind + ".xlsx");
        if (kind == "text") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Cod\tDenumire\n1\tAlfa\n");
        } else if (kind == "noworkbook") {
            makeZip(file, {{"readme.txt", "nimic"}});
        } else if (kind == "nosheet") {
            Parts p = workbookWith("");
            // The workbook still lists the sheet, and only the part it points to is gone.
            p.erase("xl/worksheets/sheet1.xml");
            makeZip(file, p);
        } else if (kind == "truncated") {
            Parts p = workbookWith(R"(<row r="1"><c r="A1"><v>1</v></c></row>)");
            // Takes the closing tags off, so the XML ends before its root element does.
            p["xl/worksheets/sheet1.xml"].chop(40);
            makeZip(file, p);
        } else if (kind == "badshared") {
            makeZip(file, workbookWith(R"(<row r="1"><c r="A1" t="s"><v>5</v></c></row>)"));
        } else if (kind == "badref") {
            makeZip(file, workbookWith(R"(<row r="1"><c r="A0"><v>1</v></c></row>)"));
        } else if (kind == "badnumber") {
            makeZip(file, workbookWith(R"(<row r="1"><c r="B1"><v>12,5</v></c></row>)"));
        } else if (kind == "farrow") {
            makeZip(file, workbookWith(R"(<row r="2000000"><c><v>1</v></c></row>)"));
        } else if (kind == "hugenumber") {
            makeZip(file, workbookWith("<row r=\"1\"><c r=\"A1\"><v>" + QByteArray(300000, '9') + "</v></c></row>"));
        } else if (kind == "hugeruns") {
            const QByteArray run = "<r><t>" + QByteArray(20000, 'x') + "</t></r>";
            makeZip(file,
                    workbookWith("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is>" + run + run + "</is></c></row>"));
        } else if (kind == "hugeshared") {
            Parts p = workbookWith(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)");
            p["xl/sharedStrings.xml"] =
                "<?xml version=\"1.0\"?>\n<sst><si><t>" + QByteArray(10000000, 'x') + "</t></si></sst>";
            makeZip(file, p);
        } else if (kind == "cutshared" || kind == "cutsharedused") {
            // The closing sst tag is left out in both cases; only the index asked for by the sheet
            // differs.
            QByteArray sst = "<?xml version=\"1.0\"?>\n<sst>";
            for (int i = 0; i < 5000; ++i)
                sst += "<si><t>text " + QByteArray::number(i) + "</t></si>";
            Parts p = workbookWith(kind == "cutshared" ? R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)"
                                                       : R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>
<row r="2"><c r="A2" t="s"><v>7000</v></c></row>)");
            p["xl/sharedStrings.xml"] = sst;
            makeZip(file, p);
        } else if (kind == "doctype") {
            Parts p = workbookWith("");
            p["xl/worksheets/sheet1.xml"] = R"(<?xml version="1.0"?><!DOCTYPE x [<!ENTITY a "aaaaaaaaaa">]>
<worksheet><sheetData><row r="1"><c><v>1</v></c></row></sheetData></worksheet>)";
            makeZip(file, p);
        } else if (kind == "longbadnumber") {
            makeZip(file, workbookWith("<row r=\"1\"><c r=\"A1\"><v>" + QByteArray(30000, 'x') + "</v></c></row>"));
        }
        try {
            // Opening and reading share the try block, because the rows accept a refusal at either
            // step.
            Reader r(file);
            r.readSheet(0);
            QFAIL("a damaged file was read");
        } catch (const Error& e) {
            QCOMPARE(e.message(), expected.arg(QDir::toNativeSeparators(file)));
        }
    }

    // A cell written compactly, as spreadsheet programs write nearly every
    // cell, reads as the same cell with its parts spaced out: the same
    // value, or the same refusal.
    void compactAndSpacedCellsReadAlike_data()
    {
        // The attributes go inside the opening c tag and the content between the tags, so a row
        // describes one cell in its compact form.
        QTest::addColumn<QByteArray>("attributes");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QVariant>("value");
        // Empty when the cell must be read; otherwise the end of the message, and the value column
        // is not used.
        QTest::addColumn<QString>("error");
        const QString none;
        QTest::newRow("number") << QByteArray() << QByteArray("<v>12.5</v>") << QVariant(12.5) << none;
        QTest::newRow("number with exponent")
            << QByteArray(" t=\"n\"") << QByteArray("<v>1e3</v>") << QVariant(1000.0) << none;
        QTest::newRow("number as date") << QByteArray(" s=\"1\"") << QByteArray("<v>45366</v>")
                                        << QVariant(QDate(2024, 3, 15)) << none;
        // Blanks around an index are ignored: " 1 " is the second shared text.
        QTest::newRow("shared string, blanks around")
            << QByteArray(" t=\"s\"") << QByteArray("<v> 1 </v>") << QVariant(QStringLiteral("Furnizor SRL")) << none;
        // An empty formula result is an empty but not null string, while the empty inline text
        // further down is null. The test tells the two apart.
        QTest::newRow("text of a formula, empty")
            << QByteArray(" t=\"str\"") << QByteArray("<v></v>") << QVariant(QStringLiteral("")) << none;
        // Three notations in one text: an XML entity, the _x000D_ escape for a carriage return,
        // and the two UTF-8 bytes of U+0219.
        QTest::newRow("inline with entities and escapes")
            << QByteArray(" t=\"inlineStr\"") << QByteArray("<is><t>a &amp; b_x000D_\xc8\x99</t></is>")
            << QVariant(QStringLiteral("a & b\r\u0219")) << none;
        QTest::newRow("inline empty") << QByteArray(" t=\"inlineStr\"") << QByteArray("<is><t></t></is>")
                                      << QVariant(QString()) << none;
        QTest::newRow("decimal comma") << QByteArray() << QByteArray("<v>12,5</v>") << QVariant()
                                       << QStringLiteral("celula A1 are un numar invalid (12,5)");
        QTest::newRow("missing shared string") << QByteArray(" t=\"s\"") << QByteArray("<v>9</v>") << QVariant()
                                               << QStringLiteral("celula A1 trimite la un text inexistent (9)");
    }
    void compactAndSpacedCellsReadAlike()
    {
        QFETCH(QByteArray, attributes);
        QFETCH(QByteArray, content);
        QFETCH(QVariant, value);
        QFETCH(QString, error);
        // blanks between the tags, none inside a text
        QByteArray spaced = content;
        // Breaks the line between any two tags, then takes the blanks out again straight after an
        // opening v or t, where they would become part of an empty value.
        spaced.replace("><", ">\n  <").replace("<v>\n  <", "<v><").replace("<t>\n  <", "<t><");
        for (const QByteArray& form : {content, " " + spaced + "\n"}) {
            const QString file = path("forma.xlsx");
            // Both forms use the same name, so the second must not find the first one's archive in
            // its place.
            QFile::remove(file);
            // The second cell shows that reading picks up at the right place after either form of
            // the first.
            makeZip(file, workbookWith("<row r=\"1\"><c r=\"A1\"" + attributes + ">" + form
                                       + "</c><c r=\"B1\"><v>2</v></c></row>"));
            try {
                const auto rows = Reader::readFirstSheet(file);
                // Fails when a cell that should be refused was read; the handler below covers the
                // opposite case.
                QVERIFY2(error.isEmpty(), qPrintable(form));
                QCOMPARE(rows.size(), size_t(1));
                QCOMPARE(rows[0], (QVariantList{value, 2.0}));
                // Compared separately, because QVariants of different numeric types can be equal,
                // such as an int 2 and a double 2.0.
                QCOMPARE(rows[0][0].typeId(), value.typeId());
                // QString treats null and empty as equal, so the comparison of the rows would miss
                // this difference.
                QCOMPARE(rows[0][0].toString().isNull(), value.toString().isNull());
            } catch (const Error& e) {
                QVERIFY2(!error.isEmpty(), qPrintable(e.message()));
                QVERIFY2(e.message().endsWith(error), qPrintable(e.message()));
            }
        }
    }

    void cellReferences_data()
    {
        QTest::addColumn<QString>("ref");
        // When this is false the row and column are only placeholders and are not compared.
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::newRow("first") << "A1" << true << 0 << 0;
        // Letters count in base 26 from A = 1: AB is 1 * 26 + 2 = 28, which is index 27 from zero,
        // and row 12 is index 11.
        QTest::newRow("two letters") << "AB12" << true << 11 << 27;
        // The last cell of a sheet: XFD is 24 * 676 + 6 * 26 + 4 = 16384, index 16383. XFE in the
        // next row is one column too far.
        QTest::newRow("lower case") << "xfd1048576" << true << 1048575 << 16383;
        QTest::newRow("past the last column") << "XFE1" << false << 0 << 0;
        QTest::newRow("no row") << "B" << false << 0 << 0;
        QTest::newRow("no column") << "12" << false << 0 << 0;
        QTest::newRow("row zero") << "C0" << false << 0 << 0;
        QTest::newRow("stray character") << "A1$" << false << 0 << 0;
    }
    void cellReferences()
    {
        QFETCH(QString, ref);
        QFETCH(bool, ok);
        int row = 0, column = 0;
        QCOMPARE(parseCellReference(ref, row, column), ok);
        // After a refusal the two outputs are not looked at, so callers should not count on their
        // values either.
        if (ok) {
            QTEST(row, "row");
            QTEST(column, "column");
        }
    }
};

// Runs on a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TstXlsx)
#include "tst_xlsx.moc"
