/*
 * Extends the nomenclature fixture for the analysis tests and adds helpers for SQL batches, the
 * export dialog and PDF files. setUp() prepares the base fixture and then registers the forms, so
 * it has to run before a test asks for a window. exec() cuts a batch into statements and hands
 * them to the base fixture one by one, while joined() flattens a query column so that one
 * comparison covers its rows.
 */
#include "analysesfixture.h"

#include "analyses/registerforms.h"
#include "gridtools/frm_export_grid.h"
#include "nomenclatures/articol/registerforms.h"
#include "nomenclatures/partener/registerforms.h"

#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <poppler-qt6.h>

namespace yrk::test {

void AnalysesFixture::setUp()
{
    NomFixture::setUp();
    nomenclatures::articol::registerForms();
    nomenclatures::partener::registerForms();
    analyses::registerForms();
}

void AnalysesFixture::exec(const QString& sql, const db::Params& params)
{
    QStringList parts;
    QString cur;
    bool quoted = false;
    for (QChar c : sql) {
        // A doubled quote flips the flag twice, so 'O''NEILL' leaves it as it was and a semicolon
        // inside such a text does not split.
        if (c == u'\'')
            quoted = !quoted;
        if (c == u';' && !quoted) {
            parts << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts << cur;
    for (const QString& part : parts) {
        if (part.trimmed().isEmpty())
            continue;
        db::Params own;
        // Each statement gets just the parameters whose name it holds after a colon: in a batch
        // where only the second insert has :a, the first is run with none.
        for (const db::Param& p : params.items())
            if (part.contains(u':' + p.name))
                own.set(p.name, p.value, p.type);
        NomFixture::exec(part, own);
    }
}

QString AnalysesFixture::joined(const QString& sql, const db::Params& params)
{
    return column(sql, params).join(u'|');
}

void whenExportShownSaveCsv()
{
    // The zero timer fires once an event loop runs, which is the dialog's own modal loop. Call
    // this before the step that opens the dialog.
    QTimer::singleShot(0, [] {
        auto* f = gridtools::frm_Export_Grid;
        QVERIFY(f && f->isVisible());
        f->rbCsv->setChecked(true);
        f->btnExporta->click();
    });
}

QString pdfText(const QString& path)
{
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(path);
    if (!doc)
        return {};
    QString text;
    // A null rectangle makes Poppler return the text of the whole page.
    for (int i = 0; i < doc->numPages(); ++i)
        text += doc->page(i)->text(QRectF()) + u'\n';
    return text;
}

void pdfScreenshot(const QString& pdf, const QString& name)
{
    const QString dir = qEnvironmentVariable("YRK_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(pdf);
    if (!doc || doc->numPages() == 0)
        return;
    QDir().mkpath(dir);
    doc->page(0)->renderToImage(110, 110).save(dir + u'/' + name + QStringLiteral(".png"));
}

} // namespace yrk::test
