// The rate of a day is read in one place: the company's rate functions
// (o_tva_zi, o_tva_grupa_zi, o_cota_tva, o_cota_tva_standard beside them). No other SQL or
// C++ of the checkout writes the lookup of the table tva by its period out
// again, nor names the standard rate's group by its number: each would go
// on reading the rule as it was the day it was copied.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

const QString kRoot = QStringLiteral(YRK_SOURCE_DIR);

// The one file that holds the rate functions.
const QString kRateFunctions = QStringLiteral("db/company/100_nomenclatures_geography.sql");

// The program's and the databases' own text: SQL, C++ and the report
// service's sources.
QStringList sources()
{
    QStringList out;
    const QDir root(kRoot);
    for (const char* folder : {"db", "src", "tools"}) {
        QDirIterator it(
            kRoot + QLatin1Char('/') + QLatin1String(folder),
            {QStringLiteral("*.sql"), QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.py")},
            QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << root.relativeFilePath(it.next());
    }
    out.removeAll(kRateFunctions);
    out.sort();
    return out;
}

// Every line of the sources a pattern finds, as "file:line: text".
QStringList findings(const QRegularExpression& pattern)
{
    QStringList out;
    for (const QString& file : sources()) {
        QFile f(kRoot + QLatin1Char('/') + file);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto it = pattern.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const int line = text.left(m.capturedStart()).count(QLatin1Char('\n')) + 1;
            out << QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(m.captured().simplified());
        }
    }
    return out;
}

} // namespace

class TestVatRuleOnce : public QObject {
    Q_OBJECT

private slots:
    void sourcesAreRead();
    void noCopyOfTheRule_data();
    void noCopyOfTheRule();
    void patternsFindWhatTheyAreFor_data();
    void patternsFindWhatTheyAreFor();
};

namespace {

// What a copy of the rule looks like, by rule.
const QRegularExpression::PatternOptions kOptions =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;

QRegularExpression groupTypedInACall()
{
    // o_cota_tva(<day>, 1): the day may itself hold parentheses
    return QRegularExpression(QStringLiteral(R"(o_(?:cota_tva|tva_grupa_zi)\s*\((?:[^();]|\([^();]*\))*,\s*\d+\s*\))"),
                              kOptions);
}

QRegularExpression groupTypedInAComparison()
{
    return QRegularExpression(QStringLiteral(R"(\bgr_tva\s*(?:=|<>|!=|\bin\b)\s*\(?\s*\d)"), kOptions);
}

QRegularExpression periodReadByHand()
{
    // the end of a rate's period compared, or taken in its place
    return QRegularExpression(
        QStringLiteral(
            R"(\bdata_sf_aplicare\s*(?:is\s+(?:not\s+)?null|<=|>=|<|>|=)|coalesce\s*\(\s*(?:\w+\.)?data_(?:sf_)?aplicare\s*,)"),
        kOptions);
}

} // namespace

// The sources are there to be read: a moved checkout would pass every rule
// below by reading nothing.
void TestVatRuleOnce::sourcesAreRead()
{
    const QStringList files = sources();
    QVERIFY(files.contains(QStringLiteral("db/company/620_postings.sql")));
    QVERIFY(files.contains(QStringLiteral("src/importers/textjournals.cpp")));
    QVERIFY(QFile::exists(kRoot + QLatin1Char('/') + kRateFunctions));
}

void TestVatRuleOnce::noCopyOfTheRule_data()
{
    QTest::addColumn<QRegularExpression>("pattern");
    QTest::newRow("a group's number passed for a rate") << groupTypedInACall();
    QTest::newRow("a group's number compared") << groupTypedInAComparison();
    QTest::newRow("a rate's period read by hand") << periodReadByHand();
}

void TestVatRuleOnce::noCopyOfTheRule()
{
    QFETCH(QRegularExpression, pattern);
    QVERIFY(pattern.isValid());
    QCOMPARE(findings(pattern), QStringList());
}

// The patterns catch the shapes the copies took, and leave the rate
// functions' callers alone.
void TestVatRuleOnce::patternsFindWhatTheyAreFor_data()
{
    QTest::addColumn<QRegularExpression>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    QTest::newRow("call with the standard group") << groupTypedInACall() << "o_cota_tva(t.data_doc, 1)" << true;
    QTest::newRow("call with a day of a call")
        << groupTypedInACall() << "o_cota_tva(coalesce(l.data_licitatie, current_date), 1)::numeric" << true;
    QTest::newRow("call with a group read")
        << groupTypedInACall() << "o_cota_tva(p.data_doc, o_grupa_tva(p.proc_tva, p.data_doc))" << false;
    QTest::newRow("the standard rate's function") << groupTypedInACall() << "o_cota_tva_standard(pdata)" << false;
    QTest::newRow("a group's row with the standard group")
        << groupTypedInACall() << "cross join o_tva_grupa_zi(d.data_doc, 1) c" << true;
    QTest::newRow("a group's row with the standard group named")
        << groupTypedInACall() << "cross join o_tva_grupa_zi(d.data_doc, o_grupa_tva_standard()) c" << false;
    QTest::newRow("group compared") << groupTypedInAComparison() << "where t.gr_tva = 1" << true;
    QTest::newRow("group read") << groupTypedInAComparison() << "where t.gr_tva = o_grupa_tva(a.proc_tva, d)" << false;
    QTest::newRow("open period") << periodReadByHand() << "select max(proc_tva) from tva where data_sf_aplicare is null"
                                 << true;
    QTest::newRow("period holds a day") << periodReadByHand()
                                        << "(t.data_sf_aplicare is null or t.data_sf_aplicare >= d.data_doc)" << true;
    QTest::newRow("period by coalesce") << periodReadByHand() << "coalesce(data_sf_aplicare, :d) >= :d" << true;
    QTest::newRow("a column listed") << periodReadByHand() << R"(col("data_sf_aplicare", "DataSfAplicare"))" << false;
    QTest::newRow("a row inserted") << periodReadByHand()
                                    << "insert into tva (proc_tva, gr_tva, data_aplicare, data_sf_aplicare)" << false;
}

void TestVatRuleOnce::patternsFindWhatTheyAreFor()
{
    QFETCH(QRegularExpression, pattern);
    QFETCH(QString, text);
    QFETCH(bool, found);
    QCOMPARE(pattern.match(text).hasMatch(), found);
}

QTEST_GUILESS_MAIN(TestVatRuleOnce)
#include "tst_vatruleonce.moc"
