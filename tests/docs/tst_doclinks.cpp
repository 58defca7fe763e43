// The front page and the pages beside the code are read by someone who
// follows their links and types their commands: a file renamed or moved, a
// heading reworded or a script gone must show here, not to the next reader.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

namespace {

const QString kRoot = QStringLiteral(YRK_SOURCE_DIR);

// The project's pages: the front page, every page of docs/ and every
// README.md of the checkout's folders (not of the build's or the cluster's).
QStringList pages()
{
    QStringList out{QStringLiteral("README.md")};
    const QDir root(kRoot);
    for (const QString& name :
         QDir(kRoot + QStringLiteral("/docs")).entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name)) {
        out << QStringLiteral("docs/") + name;
    }
    static const QRegularExpression notOurs(QStringLiteral(R"(^(build[^/]*|\.[^/]*|Testing)/)"));
    QDirIterator it(kRoot, {QStringLiteral("README.md")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString page = root.relativeFilePath(it.next());
        if (page.contains(QLatin1Char('/')) && !notOurs.match(page).hasMatch()) {
            out << page;
        }
    }
    out.sort();
    return out;
}

QString readPage(const QString& page)
{
    QFile f(kRoot + QLatin1Char('/') + page);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(f.readAll());
}

// The page without its fenced code blocks, where brackets are code.
QString prose(const QString& text)
{
    QString out;
    bool fenced = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.trimmed().startsWith(QStringLiteral("```"))) {
            fenced = !fenced;
            continue;
        }
        if (!fenced) {
            out += line + QLatin1Char('\n');
        }
    }
    return out;
}

// The anchor a heading gets: lower case, punctuation dropped, spaces as
// hyphens.
QString anchorOf(const QString& heading)
{
    QString out;
    for (const QChar c : heading.trimmed().toLower()) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')) {
            out += c;
        } else if (c == QLatin1Char(' ')) {
            out += QLatin1Char('-');
        }
    }
    return out;
}

QStringList anchorsOf(const QString& text)
{
    QStringList out;
    static const QRegularExpression heading(QStringLiteral("^#{1,6} +(.+)$"));
    for (const QString& line : prose(text).split(QLatin1Char('\n'))) {
        const auto m = heading.match(line);
        if (m.hasMatch()) {
            out << anchorOf(m.captured(1));
        }
    }
    return out;
}

// The lines of a page's shell blocks, comments left out.
QStringList shellLines(const QString& text)
{
    QStringList out;
    bool inShell = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (t.startsWith(QStringLiteral("```"))) {
            inShell = !inShell && t == QStringLiteral("```sh");
            continue;
        }
        if (inShell) {
            const QString code = t.section(QLatin1Char('#'), 0, 0).trimmed();
            if (!code.isEmpty()) {
                out << code;
            }
        }
    }
    return out;
}

// The repository's scripts a line runs: every word that is a path of the
// checkout (./x, scripts/x, .ci/x).
QStringList scriptsOf(const QString& line)
{
    QStringList out;
    static const QRegularExpression script(QStringLiteral(R"((?:^|\s)((?:\./|scripts/|\.ci/)[\w./-]+))"));
    auto it = script.globalMatch(line);
    while (it.hasNext()) {
        out << it.next().captured(1);
    }
    return out;
}

} // namespace

class TstDocLinks : public QObject {
    Q_OBJECT

private slots:
    void linkResolves_data();
    void linkResolves();
    void commandIsAScript_data();
    void commandIsAScript();
    void ciRunsTheReadmeCommands_data();
    void ciRunsTheReadmeCommands();
};

void TstDocLinks::linkResolves_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("target");
    static const QRegularExpression link(QStringLiteral(R"(\[[^\]]*\]\(([^)\s]+)\))"));
    int readmeLinks = 0;
    for (const QString& page : pages()) {
        auto it = link.globalMatch(prose(readPage(page)));
        while (it.hasNext()) {
            const QString target = it.next().captured(1);
            if (target.contains(QStringLiteral("://")) || target.startsWith(QStringLiteral("mailto:"))) {
                continue;
            }
            readmeLinks += page == QStringLiteral("README.md");
            QTest::addRow("%s -> %s", qPrintable(page), qPrintable(target)) << page << target;
        }
    }
    // A front page that lost its links (or a reader of links that finds
    // none) would pass every row above by having none.
    QTest::addRow("README.md has links") << QStringLiteral("README.md")
                                         << (readmeLinks > 0 ? QStringLiteral("README.md") : QString());
}

void TstDocLinks::linkResolves()
{
    QFETCH(QString, page);
    QFETCH(QString, target);
    QVERIFY2(!target.isEmpty(), "no link found");

    const QString file = target.section(QLatin1Char('#'), 0, 0);
    const QString anchor = target.section(QLatin1Char('#'), 1);
    const QDir pageDir = QFileInfo(kRoot + QLatin1Char('/') + page).dir();
    const QString path =
        file.isEmpty() ? kRoot + QLatin1Char('/') + page : QDir::cleanPath(pageDir.absoluteFilePath(file));
    QVERIFY2(path.startsWith(kRoot + QLatin1Char('/')), qPrintable(path + QStringLiteral(" is outside the checkout")));
    QVERIFY2(QFileInfo::exists(path), qPrintable(path + QStringLiteral(" does not exist")));
    if (!anchor.isEmpty()) {
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(path + QStringLiteral(" is no page to hold #") + anchor));
        const QStringList anchors = anchorsOf(readPage(QDir(kRoot).relativeFilePath(path)));
        QVERIFY2(anchors.contains(anchor),
                 qPrintable(QStringLiteral("no heading of %1 gives #%2 (%3)").arg(path, anchor, anchors.join(u' '))));
    }
}

void TstDocLinks::commandIsAScript_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("script");
    for (const QString& page : pages()) {
        QStringList scripts;
        for (const QString& line : shellLines(readPage(page))) {
            scripts << scriptsOf(line);
        }
        scripts.removeDuplicates();
        for (const QString& script : scripts) {
            QTest::addRow("%s: %s", qPrintable(page), qPrintable(script)) << page << script;
        }
    }
}

void TstDocLinks::commandIsAScript()
{
    QFETCH(QString, page);
    QFETCH(QString, script);
    const QFileInfo file(QDir::cleanPath(kRoot + QLatin1Char('/') + script));
    QVERIFY2(file.isFile(), qPrintable(script + QStringLiteral(" is not a file of the checkout")));
    QVERIFY2(file.isExecutable(), qPrintable(script + QStringLiteral(" cannot be run")));
}

void TstDocLinks::ciRunsTheReadmeCommands_data()
{
    QTest::addColumn<QString>("script");
    QTest::addRow("the tests") << QStringLiteral("./test.sh");
    QTest::addRow("the tests as of another day") << QStringLiteral("scripts/as-of.sh");
}

// The front page's commands are the ones CI runs: CI's entry point runs
// them (not only names them in a comment), and the front page tells them.
void TstDocLinks::ciRunsTheReadmeCommands()
{
    QFETCH(QString, script);
    QStringList ciRuns;
    for (const QString& line : readPage(QStringLiteral(".ci/run")).split(QLatin1Char('\n'))) {
        ciRuns << scriptsOf(line.section(QLatin1Char('#'), 0, 0));
    }
    QVERIFY2(ciRuns.contains(script), qPrintable(QStringLiteral(".ci/run does not run ") + script));

    QStringList readmeRuns;
    for (const QString& line : shellLines(readPage(QStringLiteral("README.md")))) {
        readmeRuns << scriptsOf(line);
    }
    QVERIFY2(readmeRuns.contains(script), qPrintable(QStringLiteral("README.md does not tell ") + script));
}

QTEST_GUILESS_MAIN(TstDocLinks)
#include "tst_doclinks.moc"
