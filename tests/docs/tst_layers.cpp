// The layers of the code are the libraries' link lists: a folder of src/ or
// tools/ may include the headers of its own library and of those it links,
// at any depth, and no others. The build writes what each folder may include
// (yrk_write_layers in cmake/Yrk.cmake); every quoted include of every source
// is held to it here, so that a lower layer including a higher one (the
// platform a screen's header, the core an editor's) fails this test the day
// it is written, not a link of some program later.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

const QString kRoot = QStringLiteral(YRK_SOURCE_DIR);

// folder -> the folders it may include from, as the build wrote them
QHash<QString, QSet<QString>> readLayers()
{
    QHash<QString, QSet<QString>> layers;
    QFile f(QStringLiteral(YRK_LAYERS_FILE));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return layers;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        const qsizetype colon = line.indexOf(u':');
        if (colon <= 0)
            continue;
        const QStringList may = line.mid(colon + 1).split(u' ', Qt::SkipEmptyParts);
        layers.insert(line.left(colon), QSet<QString>(may.begin(), may.end()));
    }
    return layers;
}

// The deepest folder of `layers` that holds `path` (relative to the checkout).
QString ownerOf(const QString& path, const QStringList& deepestFirst)
{
    for (const QString& folder : deepestFirst)
        if (path.startsWith(folder + u'/'))
            return folder;
    return {};
}

} // namespace

class TstLayers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void layersAreTheLinkLists();
    void noIncludeClimbs();

private:
    QHash<QString, QSet<QString>> m_layers;
    QStringList m_deepestFirst;
};

void TstLayers::initTestCase()
{
    m_layers = readLayers();
    QVERIFY2(!m_layers.isEmpty(), YRK_LAYERS_FILE " is missing or empty: configure the build again");
    m_deepestFirst = m_layers.keys();
    std::sort(m_deepestFirst.begin(), m_deepestFirst.end(),
              [](const QString& a, const QString& b) { return a.size() != b.size() ? a.size() > b.size() : a < b; });
}

// What the map in docs/architecture.md says of the lowest layers, read from
// the build: the platform's data access links nothing of the program, the
// core reaches the platform but no screen of a subsystem.
void TstLayers::layersAreTheLinkLists()
{
    QCOMPARE(m_layers.value(QStringLiteral("src/platform/db")), QSet<QString>{QStringLiteral("src/platform/db")});
    const QSet<QString> core = m_layers.value(QStringLiteral("src/core"));
    QVERIFY(core.contains(QStringLiteral("src/platform/ui")));
    for (const char* higher : {"src/docbase", "src/invoices", "src/gridtools", "src/nomenclatures"})
        QVERIFY2(!core.contains(QString::fromLatin1(higher)), higher);
}

void TstLayers::noIncludeClimbs()
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""));
    const QDir root(kRoot);
    QStringList climbs;
    int files = 0;
    for (const char* top : {"src", "tools"}) {
        QDirIterator it(kRoot + u'/' + QString::fromLatin1(top), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString abs = it.next();
            const QString path = root.relativeFilePath(abs);
            const QString owner = ownerOf(path, m_deepestFirst);
            QVERIFY2(!owner.isEmpty(), qPrintable(path + QStringLiteral(": in no folder of a library or program")));
            const QSet<QString> may = m_layers.value(owner);
            QFile f(abs);
            QVERIFY2(f.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(path));
            ++files;
            int lineNo = 0;
            while (!f.atEnd()) {
                const QString line = QString::fromUtf8(f.readLine());
                ++lineNo;
                const auto m = include.match(line);
                if (!m.hasMatch())
                    continue;
                const QString header = m.captured(1);
                // as the compiler looks: beside the file, then below src/ and tools/
                QString target;
                for (const QString& candidate : {QFileInfo(abs).dir().filePath(header),
                                                 kRoot + QStringLiteral("/src/") + header,
                                                 kRoot + QStringLiteral("/tools/") + header}) {
                    if (QFileInfo::exists(candidate)) {
                        target = root.relativeFilePath(QDir::cleanPath(candidate));
                        break;
                    }
                }
                if (target.isEmpty())
                    continue; // a header of the system's or generated by the build
                const QString layer = ownerOf(target, m_deepestFirst);
                if (!layer.isEmpty() && !may.contains(layer))
                    climbs << QStringLiteral("%1:%2 includes %3, of %4, which %5 does not link")
                                  .arg(path)
                                  .arg(lineNo)
                                  .arg(header, layer, owner);
            }
        }
    }
    QVERIFY2(files > 100, qPrintable(QString::number(files)));
    QVERIFY2(climbs.isEmpty(), qPrintable(climbs.join(u'\n')));
}

QTEST_GUILESS_MAIN(TstLayers)
#include "tst_layers.moc"
