// The lines of every document editor of the program's registry walked by a
// clerk's keys. The test's documents give every editor a document with
// lines, and the editor is brought to one as the clerk brings it. The first
// line of each grid of it has its cells typed again as they stand, key by
// key, and is saved: taken without a word, and what the editor then shows
// is what the database holds, as the same document read again and after its
// refresh shows it. Then its quantity (or price) is one more: the totals it
// shows and the value stored are those its lines in the database make. Then
// its lines are lines chosen to round, the first typed by the keys: after
// each save the totals shown, stored and printed (every total row and total
// line of the document's print-outs through the report service) are those
// worked out from the lines, each line's value and VAT at cents. A new
// document is saved; "+" in each of its grids puts the keyboard in the new
// line's first cell; into every cell of the new line what its column cannot
// hold is typed (letters in a number, a day that is none, a text one
// character past its column): refused naming the column, the text kept in
// the cell, nothing written; the line is given up, the document deleted and
// the editor closed. The program never ends, and no message shows the
// server's words or a table's. The editors, grids and columns are read from
// the registry, the screens and the datasets' fields, so what is added
// later (and every editor whose test document has lines) is walked as well.

#include "docbase/documenteditorform.h"
#include "editorwalk.h"
#include "invoices/invoicefixture.h"
#include "platform/db/dataset.h"
#include "platform/report/recordingreportrunner.h"
#include "platform/report/reportengine.h"
#include "services/yrkwebreport.h"
#include "support/reportservicetransport.h"
#include "support/testmain.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

using namespace yrk;

namespace {

// An amount as the print-outs write it (1.234,56).
QString printedAmount(double v)
{
    QString digits = QString::number(std::abs(v), 'f', 2);
    QString whole = digits.section(u'.', 0, 0);
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u'.');
    return (v < 0 ? QStringLiteral("-") : QString()) + whole + u',' + digits.section(u'.', 1, 1);
}

// The document printed through the report service with the layout of its
// kind and as the plain listing of a document: every amount of a total row
// of a table (a line naming a total, without a colon) and of a total line
// under it (with a colon) is one of the totals the lines make. A document
// whose value is the clerk's prints that value in its total lines, so only
// its tables are read.
QStringList printedTotals(test::InvoiceFixture& fx, docbase::DocumentEditorForm* ed,
                          const test::EditorWalk::Totals& lines, bool ownValue)
{
    const test::ServiceAtHand service(fx.db().params(), fx.db().name(), QStringLiteral(YRK_SOURCE_DIR));
    services::YrkWebReport client; // through the service at hand, whatever its address
    client.setUrl(services::YrkWebReport::serviceUrl(QStringLiteral("http"), QStringLiteral("127.0.0.1")));
    services::parametersClass p;
    p.dataDoc = services::YrkWebReport::atNoon(ed->dsDoc->value(QStringLiteral("data_doc")).toDate());
    p.tipDoc = ed->dsDoc->value(QStringLiteral("tip_doc")).toString();
    p.nrDoc = ed->dsDoc->value(QStringLiteral("nr_doc")).toString();
    const QStringList wanted{printedAmount(lines.goods), printedAmount(lines.vat), printedAmount(lines.total)};
    static const QRegularExpression amount(QStringLiteral(R"((?<![\d.,])-?\d{1,3}(?:\.\d{3})*,\d{2}(?![\d]))"));
    QStringList wrong;
    // the kind's own layout (any name but the listing's), then the listing
    for (const QString& report : {QStringLiteral("Factura"), QStringLiteral("Document")}) {
        services::accessClass a;
        a.user = QStringLiteral("YRK");
        a.password = QStringLiteral("kqz");
        a.dataBase = fx.db().name();
        a.fileType = QStringLiteral("pdf");
        a.reportName = report;
        QString text;
        try {
            text = test::pdfPagesText(client.printDoc(a, p));
        } catch (const std::exception& e) {
            wrong << report + QStringLiteral(": not printed: ") + QString::fromUtf8(e.what());
            continue;
        }
        int totals = 0;
        for (const QString& line : text.split(u'\n')) {
            if (!line.contains(QLatin1String("Total")) || (ownValue && line.contains(u':')))
                continue;
            for (auto m = amount.globalMatch(line); m.hasNext();) {
                const QString a = m.next().captured();
                ++totals;
                if (!wanted.contains(a))
                    wrong << QStringLiteral("%1: '%2' prints %3, the lines make %4")
                                 .arg(report, line.simplified(), a, wanted.join(u'/'));
            }
        }
        if (totals == 0 && !ownValue)
            wrong << report + QStringLiteral(": no total printed: ") + text.left(400);
    }

    // the program's own print-outs: every entry of the editor naming a print
    // or a listing whose run lays out this document's lines
    report::InstallRecordingReportRunner runner;
    runner->setRendering(true);
    const auto readsTheLines = [&](const report::ReportRequest& r) {
        for (auto it = r.connections.cbegin(); it != r.connections.cend(); ++it) {
            const report::ReportData& d = it.value();
            if (d.rowCount() > 0 && d.columns().contains(QStringLiteral("scv"))
                && d.columns().contains(QStringLiteral("cant")) && d.value(0, QStringLiteral("tip_doc")) == *p.tipDoc
                && d.value(0, QStringLiteral("nr_doc")) == *p.nrDoc)
                return true;
        }
        return false;
    };
    std::function<void(const std::vector<docbase::ActionEntry>&)> printEach =
        [&](const std::vector<docbase::ActionEntry>& entries) {
            for (const docbase::ActionEntry& e : entries) {
                printEach(e.children);
                const QString caption = e.caption.trimmed();
                if (!(caption.contains(QLatin1String("Print"), Qt::CaseInsensitive)
                      || caption.startsWith(QLatin1String("Listare"), Qt::CaseInsensitive))
                    || !ed->hasAction(e.actionId()))
                    continue;
                runner->clear();
                fx.dialogs().clear();
                for (int i = 0; i < 4; ++i) { // a question after the print (a workbook too?): no
                    fx.dialogs().answerQuestion(false);
                    fx.dialogs().answerFile(QString());
                }
                ed->runEntry(e.actionId());
                for (const report::RecordingReportRunner::Run& run : runner->runs()) {
                    if (!readsTheLines(run.request))
                        continue;
                    for (const QString& line : run.text.split(u'\n')) {
                        if (!line.contains(QLatin1String("Total")) || (ownValue && line.contains(u':')))
                            continue;
                        for (auto m = amount.globalMatch(line); m.hasNext();)
                            if (const QString a = m.next().captured(); !wanted.contains(a))
                                wrong << QStringLiteral("%1 (%2): '%3' prints %4, the lines make %5")
                                             .arg(caption, run.request.layout, line.simplified(), a, wanted.join(u'/'));
                    }
                }
            }
        };
    printEach(ed->spec().buttons);
    printEach(ed->spec().positionButtons);
    printEach(ed->spec().menu);
    return wrong;
}

} // namespace

class TstLineWalk : public test::RegistryEditorTest {
    Q_OBJECT
private slots:
    void everyEditorsLinesWalkedByTheKeys_data();
    void everyEditorsLinesWalkedByTheKeys();
};

void TstLineWalk::everyEditorsLinesWalkedByTheKeys_data()
{
    editorRows();
}

void TstLineWalk::everyEditorsLinesWalkedByTheKeys()
{
    QFETCH(QString, editor);
    QElapsedTimer took;
    took.start();
    startWalk();
    m_fx.addDocumentsWithLines();
    test::ModalCloser closer;
    test::EditorWalk walk(m_fx);
    walk.answerAnything();
    docbase::DocumentEditorForm* ed = m_fx.openEditorOnLines(editor);
    if (!ed) {
        // an editor whose documents show no lines: walked on what it shows
        ed = test::editorOf(editor);
        QVERIFY(ed);
        walk.showEditor(ed);
        walk.reached << QStringLiteral("no document with lines");
    }
    walk.checkMessages(QStringLiteral("shown"));
    if (walk.retypeShownLines(ed))
        walk.compareWithTheDatabase(ed, QStringLiteral("lines retyped"));
    walk.answerAnything();
    if (walk.changeShownLine(ed))
        walk.compareWithTheDatabase(ed, QStringLiteral("line changed"));
    walk.answerAnything();
    if (walk.roundingLines(ed, [this](docbase::DocumentEditorForm* e, const test::EditorWalk::Totals& t, bool own) {
            return printedTotals(m_fx, e, t, own);
        }))
        walk.compareWithTheDatabase(ed, QStringLiteral("lines chosen to round"));
    walk.answerAnything();
    if (walk.clickAnotherLine(ed))
        walk.compareWithTheDatabase(ed, QStringLiteral("new line left by a click"));
    if (walk.newHeader(ed) && walk.saveNewDocument(ed)) {
        walk.refuseInNewLines(ed);
        walk.compareWithTheDatabase(ed, QStringLiteral("lines given up"));
        walk.deleteNewDocument(ed);
    }
    walk.refreshAndClose(ed);
    qInfo("%s (%lld ms): %s", qPrintable(editor), qlonglong(took.elapsed()),
          qPrintable(walk.reached.join(QStringLiteral(", "))));
    QVERIFY2(walk.wrong().isEmpty(), qPrintable(walk.wrong().join(u'\n')));
}

YRK_TEST_MAIN(TstLineWalk)
#include "tst_linewalk.moc"
