/*
 * Checks the customers' sales lists by setting a period on the form, pressing its button and
 * comparing what the runner, the dialogs and the script recorded. openSales is the way in for the
 * checks that open the form directly, while checkFromCatalogue lets the catalogue open it as a
 * modal form. The expected run counts start from zero, so each check needs a runner that has
 * recorded nothing yet. A failed QCOMPARE or QVERIFY by default returns only from the helper it
 * stands in, so the calling test goes on.
 */
#include "saleslistcases.h"

#include "core/globals.h"
#include "platform/report/recordingreportrunner.h"
#include "platform/report/reportdata.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportoutput.h"
#include "platform/report/reportproject.h"
#include "platform/xlsx/reader.h"
#include "suite_lists/frmlist_clienti_vinzari.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QTest>

namespace yrk::test {

namespace {

// The checks below also spell this period out as text, such as "2014-06-01 2014-06-30", so a
// change here must be made there too.
const QDate kJune(2014, 6, 1);
const QDate kJuneEnd(2014, 6, 30);

} // namespace

suite_lists::TfrmList_Clienti_Vinzari& openSales(ReceivablesFixture& fx, const QString& code, const QDate& start,
                                                 const QDate& end)
{
    auto& f = fx.form<suite_lists::TfrmList_Clienti_Vinzari>(code, "TfrmList_Clienti_Vinzari");
    // Set after the form has been shown, so these dates replace any that showing it puts in.
    f.cxDateEdit1->setDate(start);
    f.cxDateEdit2->setDate(end);
    return f;
}

// Unlike sortedRows this keeps the order of the rows, so a test can also check the sorting of a
// list.
QStringList rowsInOrder(const report::ReportData* data, const QStringList& columns)
{
    if (!data)
        return {QStringLiteral("<no connection>")};
    QStringList out;
    for (int r = 0; r < data->rowCount(); ++r) {
        QStringList cells;
        for (const QString& c : columns) {
            const QVariant v = data->value(r, c);
            // The column's name counts as well as its type, so a text "5" in a column starting
            // with "cant" becomes "5.00". Text that is no number would become "0.00" under such a
            // name, while a null stays an empty cell.
            const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float
                                || v.typeId() == QMetaType::LongLong || c.startsWith(QLatin1String("val"))
                                || c.startsWith(QLatin1String("proc")) || c.startsWith(QLatin1String("cant"))
                                || c.startsWith(QLatin1String("pret")) || c == QLatin1String("rabat")
                                || c == QLatin1String("valoare");
            cells << (number && !v.isNull() ? QString::number(v.toDouble(), 'f', 2) : v.toString());
        }
        out << cells.join(u'|');
    }
    return out;
}

// Empty arguments choose the case: no `chooser` means none may open, a chooser without a `key` is
// closed without a choice, and no `connection` means nothing may be printed.
void checkChooser(ReceivablesFixture& fx, const QString& code, const QString& box, const QString& chooser,
                  const QString& key, const QString& connection, const QString& where, const QString& column,
                  const QStringList& rows)
{
    auto& f = openSales(fx, code, kJune, kJuneEnd);
    QCheckBox* b = box == QLatin1String("chp") ? f.chp : f.chloc;
    // Asks whether the box is hidden within the form, which does not depend on the form itself
    // being on screen.
    QVERIFY(b->isVisibleTo(&f));
    b->setChecked(true);
    if (!chooser.isEmpty() && key.isEmpty())
        fx.script().expect(chooser, [](ui::Form& c) { c.close(); });
    else if (!chooser.isEmpty())
        fx.script().expect(chooser, tickAndAccept({key}));
    // The chooser opens and is answered inside this click, so its script step has to be registered
    // before it.
    f.BitBtn2->click();
    // Unticked before the comparisons, since a failing one returns at once and would leave the box
    // set on the form.
    b->setChecked(false);
    auto& runner = fx.reports().runner();
    QCOMPARE(fx.script().shownNames(), chooser.isEmpty() ? QStringList() : QStringList{chooser});
    QCOMPARE(fx.reports().dialogs().messages(), QStringList());
    if (connection.isEmpty()) {
        QCOMPARE(runner.count(), 0); // a cancelled chooser prints nothing
        return;
    }
    QCOMPARE(runner.count(), 1);
    // simplified() turns each run of white space into one space, so `where` must be written with
    // single spaces.
    const QString sql = f.dataset(f.codeFor(code)->dataset)->sql().simplified();
    QVERIFY2(sql.contains(where), qPrintable(sql));
    QCOMPARE(rowsInOrder(runner.lastRequest().connection(connection), {column}), rows);
}

// With a `sheet` the run must export without opening the chooser, although its box is ticked; with
// an empty one it must ask the chooser and print as usual.
void checkWorkbook(ReceivablesFixture& fx, const QString& code, const QStringList& sheet)
{
    // An earlier run of March.
    openSales(fx, QStringLiteral("CLVanzCliC25R8"), QDate(2014, 3, 1), QDate(2014, 3, 31)).BitBtn2->click();
    // Only the first two space-separated fields, the start and end dates, are compared. Seeing
    // March here means the June check further down proves that the second run wrote its own
    // period.
    QCOMPARE(fx.reports().dataList().section(u' ', 0, 1), QStringLiteral("2014-03-01 2014-03-31"));
    auto& f = openSales(fx, code, kJune, kJuneEnd);
    f.chbxls->setChecked(true);
    f.chp->setChecked(true);
    const QString file = fx.reports().exportDir() + QStringLiteral("/Vanzari");
    if (!sheet.isEmpty())
        fx.reports().dialogs().answerFile(file);
    else
        fx.script().expect(QStringLiteral("TfrmPartener_select"),
                           tickAndAccept({QStringLiteral("ALFA DISTRIBUTIE SRL")}));
    f.BitBtn2->click();
    f.chbxls->setChecked(false);
    f.chp->setChecked(false);
    auto& runner = fx.reports().runner();
    const QStringList messages = fx.reports().dialogs().messages();
    QCOMPARE(fx.reports().dataList().section(u' ', 0, 1), QStringLiteral("2014-06-01 2014-06-30"));
    if (sheet.isEmpty()) {
        QCOMPARE(messages, QStringList());
        // The March run and this one.
        QCOMPARE(runner.count(), 2);
        QCOMPARE(runner.lastRequest().layout, code);
        return;
    }
    QCOMPARE(fx.script().shownNames(), QStringList());
    QCOMPARE(messages, QStringList{QStringLiteral("Exportat in ") + file + QStringLiteral(".xlsx")});
    // Only the March run is counted, because the export itself prints nothing.
    QCOMPARE(runner.count(), 1);
    const auto rows = xlsx::Reader::readFirstSheet(file + QStringLiteral(".xlsx"));
    // The first expected row sets the width: "a|b|c" has two bars, so three cells are read from
    // each row and further columns are not compared.
    const int width = int(sheet.first().count(u'|')) + 1;
    QStringList got;
    for (const auto& r : rows) {
        QStringList cells;
        for (int c = 0; c < width; ++c) {
            const QString cell = r.value(c).toString();
            // For example "2014-06-05T00:00:00" is longer than ten characters with a dash at index
            // 4, so it is cut to "2014-06-05".
            cells << (cell.size() > 10 && cell.at(4) == u'-' ? cell.left(10) : cell); // a date without its time
        }
        got << cells.join(u'|');
    }
    QCOMPARE(got, sheet);
}

// checkCode fetches these columns by name and type, so both must be changed together, and each
// data row must give its values in this order.
void addCodeColumns()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("rows");
}

// QFETCH reads the current data row, so this works only from a test function whose data function
// called addCodeColumns.
void checkCode(ReceivablesFixture& fx, const QStringList& printed)
{
    QFETCH(QString, code);
    QFETCH(QString, project);
    QFETCH(QString, layout);
    QFETCH(QString, connection);
    QFETCH(QString, statement);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, rows);
    auto& f = openSales(fx, code, kJune, kJuneEnd);
    f.BitBtn2->click();
    // Compared before the run count, so that a message from the form shows up in the failure
    // output.
    QCOMPARE(fx.reports().dialogs().messages(), QStringList());
    QCOMPARE(fx.reports().dataList().section(u' ', 0, 1), QString("2014-06-01 2014-06-30"));
    report::RecordingReportRunner& runner = fx.reports().runner();
    QCOMPARE(runner.count(), 1);
    const report::ReportRequest& req = runner.lastRequest();
    // replace() works in place, so it is given a copy, and either kind of slash in the path is
    // accepted.
    QCOMPARE(QString(req.project).replace(u'\\', u'/'), "rpt_yrk/" + project + ".rav");
    QCOMPARE(req.layout, layout);
    QCOMPARE(req.param("Versiunea"), QLocale().toString(core::gDataVersiune, QLocale::ShortFormat));
    QCOMPARE(rowsInOrder(req.connection(connection), columns), rows);
    QVERIFY(req.connection("RvCon_eu") && req.connection("RvCon_data_list"));
    if (!statement.isEmpty())
        QCOMPARE(f.dataset(f.codeFor(code)->dataset)->sql().simplified(), statement);

    const auto out =
        report::renderReport(report::ReportProject::load(req.project).layout(req.layout), req.connections, req.params);
    if (!printed.isEmpty()) {
        const QString text = report::toText(out);
        qsizetype at = 0;
        // The period is expected right after the first printed line. Each search starts where the
        // last match began, so the lines must appear in the listed order, with other text allowed
        // between them.
        for (const QString& line : QStringList{printed.first(), "Perioada: 01.06.2014 - 30.06.2014"} + printed.mid(1)) {
            const qsizetype found = text.indexOf(line, at);
            QVERIFY2(found >= 0, qPrintable(line + " not after position " + QString::number(at) + " in:\n" + text));
            at = found;
        }
    }
    // The directory must already exist, as opening the file does not create it. The PDF is named
    // by code, but the form's picture has one fixed name, so a later code overwrites it.
    if (const QString dir = qEnvironmentVariable("YRK_TEST_PRINTOUTS"); !dir.isEmpty()) {
        QFile pdf(dir + "/" + code + ".pdf");
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write(report::toPdf(out));
        f.grab().save(dir + "/TfrmList_Clienti_Vinzari.png");
    }
}

void checkFromCatalogue(ReceivablesFixture& fx, const QString& code, const QString& project, const QString& connection,
                        const QStringList& columns, const QStringList& rows)
{
    fx.reports().selectCode(code);
    // The catalogue's button opens the list as a modal form, so the dates and the click that
    // prints are given as a script step before that button is pressed.
    fx.script().expect("TfrmList_Clienti_Vinzari", [](ui::Form& form) {
        auto& f = static_cast<suite_lists::TfrmList_Clienti_Vinzari&>(form);
        f.cxDateEdit1->setDate(kJune);
        f.cxDateEdit2->setDate(kJuneEnd);
        f.BitBtn2->click();
    });
    fx.reports().raport().BitBtn1->click();
    QCOMPARE(fx.script().shownNames(), QStringList{"TfrmList_Clienti_Vinzari"});
    QCOMPARE(fx.reports().dialogs().messages(), QStringList());
    report::RecordingReportRunner& runner = fx.reports().runner();
    QCOMPARE(runner.count(), 1);
    QCOMPARE(runner.lastRequest().layout, code);
    QCOMPARE(QString(runner.lastRequest().project).replace(u'\\', u'/'), "rpt_yrk/" + project + ".rav");
    QCOMPARE(rowsInOrder(runner.lastRequest().connection(connection), columns), rows);
}

} // namespace yrk::test
