/*
 * Data-driven Qt Test cases that pin down how translateWhere turns a typed filter into SQL with
 * quoted columns and numbered parameters, or refuses it with a WhereError. Each test slot runs
 * once per row of the slot that shares its name plus "_data", so accepted() and refused() depend
 * on those names and on the columns declared there. Accepted rows compare both the SQL and a
 * flattened parameter list built by a helper; refused rows compare the message text. Both kinds
 * use the same column list and the same relation name, "doc".
 */
#include "report-service/whereclause.h"

#include <QTest>

using namespace yrk::reportservice;

namespace {

// The last name has a space and capitals, so a condition can reach it only between double quotes.
// The others are lower case, and an unquoted name in any case is expected to match them.
const QStringList kColumns{QStringLiteral("data_doc"), QStringLiteral("tip_doc"),   QStringLiteral("nr_doc"),
                           QStringLiteral("partener"), QStringLiteral("articol"),   QStringLiteral("moneda"),
                           QStringLiteral("val_mon"),  QStringLiteral("conts_doc"), QStringLiteral("conta_doc"),
                           QStringLiteral("com_int"),  QStringLiteral("obs_txt"),   QStringLiteral("da_nu_contare"),
                           QStringLiteral("Cod Vechi")};

// Flattens the parameters, in order, into one string a row can state literally: text "401" under
// w1 gives "w1=401", and numeric 10.5 gives "w1=10.5:n". The suffix makes a number bound as text
// fail the comparison.
QString bound(const SafeCondition& c)
{
    QStringList out;
    for (const auto& p : c.params.items()) {
        // The three-argument arg() substitutes in one pass, so a percent sign inside a value, as
        // in 'a%', is not taken for a placeholder.
        out << QStringLiteral("%1=%2%3").arg(p.name, p.value.toString(),
                                             p.type == yrk::db::ParamType::Numeric ? QStringLiteral(":n") : QString());
    }
    return out.join(u'|');
}

} // namespace

// Qt Test finds the private slots through the meta-object, so a new test needs to be a private
// slot here.
class TstWhereClause : public QObject {
    Q_OBJECT

private slots:
    // Conditions as the screens build them come out with quoted columns and
    // every value bound.
    void accepted_data()
    {
        // Values in a row are streamed in the order of these columns, and the names must match the
        // QFETCH calls in accepted().
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("params");
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        // A keyword with no condition after it gives empty SQL, not a dangling "where".
        QTest::newRow("only the keyword") << "  where  "
                                          << ""
                                          << "";
        // The doubled quote becomes one in the value, and the blank before the closing quote is
        // kept.
        QTest::newRow("text with a doubled quote") << " where articol = 'Ceai ''verde'' ' "
                                                   << "where \"articol\" = :w1"
                                                   << "w1=Ceai 'verde' ";
        // A semicolon inside a literal is plain data; outside one it is refused, as the "second
        // statement" row shows.
        QTest::newRow("partner list") << "where partener in ('Alfa SRL','Beta; drop table doc')"
                                      << "where \"partener\" in (:w1, :w2)"
                                      << "w1=Alfa SRL|w2=Beta; drop table doc";
        QTest::newRow("partner as a case") << "where case when partener in ('Alfa') then true end"
                                           << "where case when \"partener\" in (:w1) then true end"
                                           << "w1=Alfa";
        // An empty literal still takes its own parameter: w4 is bound to an empty string, not
        // dropped or turned into null.
        QTest::newRow("account pairs") << "where (conts_doc, conta_doc) in (('401','401.01'),('404', '')) "
                                       << "where (\"conts_doc\", \"conta_doc\") in ((:w1, :w2), (:w3, :w4))"
                                       << "w1=401|w2=401.01|w3=404|w4=";
        // The missing "where" is supplied, and the "doc." qualifier is accepted but left out of
        // the SQL.
        QTest::newRow("period qualified by the relation") << " (doc.data_doc between '01.03.2024' and '31.03.2024') "
                                                          << "where (\"data_doc\" between :w1 and :w2)"
                                                          << "w1=01.03.2024|w2=31.03.2024";
        QTest::newRow("filters joined with and")
            << "where data_doc between '01.03.2024' and '31.03.2024'  and moneda in ('EUR')  and (com_int) in ('CI1')"
            << "where \"data_doc\" between :w1 and :w2 and \"moneda\" in (:w3) and (\"com_int\") in (:w4)"
            << "w1=01.03.2024|w2=31.03.2024|w3=EUR|w4=CI1";
        // The minus sign belongs to the number, so -3 is bound whole as w2. A bare column may also
        // stand as a condition.
        QTest::newRow("numbers are bound as numbers")
            << "where val_mon >= 10.5 and val_mon < -3 or not da_nu_contare"
            << "where \"val_mon\" >= :w1 and \"val_mon\" < :w2 or not \"da_nu_contare\""
            << "w1=10.5:n|w2=-3:n";
        QTest::newRow("any case")
            << "WHERE Partener ILIKE 'a%' AND nr_doc NOT IN ('1') AND obs_txt IS NOT NULL AND NOT (val_mon = 0)"
            << "where \"partener\" ilike :w1 and \"nr_doc\" not in (:w2) and \"obs_txt\" is not null and not "
               "(\"val_mon\" = :w3)"
            << "w1=a%|w2=1|w3=0:n";
        // The operator != is written out as <>.
        QTest::newRow("quoted column and !=") << "where \"Cod Vechi\" != 'X' or tip_doc <> 'NIR'"
                                              << "where \"Cod Vechi\" <> :w1 or \"tip_doc\" <> :w2"
                                              << "w1=X|w2=NIR";
        // The word null stays in the SQL as a keyword, while the 0 after the case expression is
        // bound.
        QTest::newRow("else and null") << "where case when moneda = 'Lei' then val_mon else null end > 0"
                                       << "where case when \"moneda\" = :w1 then \"val_mon\" else null end > :w2"
                                       << "w1=Lei|w2=0:n";
        // The filter dialogs hand back plain literals: a backslash is a
        // character of the key, as the server reads standard strings.
        QTest::newRow("backslashes as the dialogs write them") << "where partener in ('A\\B SRL','C\\''D','E\\')"
                                                               << "where \"partener\" in (:w1, :w2, :w3)"
                                                               << "w1=A\\B SRL|w2=C\\'D|w3=E\\";
        QTest::newRow("line breaks and diacritics") << "where\npartener\t=\r\n'Ţesătoria'"
                                                    << "where \"partener\" = :w1"
                                                    << "w1=Ţesătoria";
    }

    void accepted()
    {
        QFETCH(QString, text);
        QFETCH(QString, sql);
        QFETCH(QString, params);
        // The relation name is the only qualifier the rows expect to be accepted in front of a
        // column.
        const SafeCondition c = translateWhere(text, kColumns, QStringLiteral("doc"));
        QCOMPARE(c.sql, sql);
        QCOMPARE(bound(c), params);
    }

    // Positions in the messages count from 1 over the whole text, keyword included. In "where
    // partener = 'x'; ..." the column starts at 7, the literal at 18, and the semicolon is at 21.
    void refused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("second statement") << "where partener = 'x'; drop table doc"
                                          << "caracter nepermis \";\" (la pozitia 21).";
        QTest::newRow("comment") << "where partener = 'x' -- ce urmeaza"
                                 << "comentariile nu sunt permise (la pozitia 22).";
        QTest::newRow("block comment") << "where partener = 'x' /* c */"
                                       << "caracter nepermis \"/\" (la pozitia 22).";
        QTest::newRow("sub-query") << "where partener in (select eu from eu)"
                                   << "cuvant nepermis \"select\" (la pozitia 20).";
        QTest::newRow("function") << "where lower(partener) = 'x'"
                                  << "functiile nu sunt permise (\"lower\") (la pozitia 7).";
        QTest::newRow("unknown column") << "where parola = 'x'"
                                        << "coloana necunoscuta \"parola\" (la pozitia 7).";
        // The position points at the qualifier, not at the column after the dot.
        QTest::newRow("column of another table") << "where eu.eu_cui = 'x'"
                                                 << "coloana unei alte tabele \"eu\" (la pozitia 7).";
        // Quoting makes the match exact, so "Partener" fails although unquoted Partener is
        // accepted above.
        QTest::newRow("quoted name in another case") << "where \"Partener\" = 'x'"
                                                     << "coloana necunoscuta \"Partener\" (la pozitia 7).";
        // The position is that of the opening quote, not the end of the text.
        QTest::newRow("open text") << "where partener = 'x"
                                   << "text neterminat (la pozitia 18).";
        QTest::newRow("cast") << "where data_doc = '2024-01-01'::date"
                              << "caracter nepermis \":\" (la pozitia 30).";
        QTest::newRow("starting with and") << "and partener = 'x'"
                                           << "cuvant nepermis \"and\" (la pozitia 1).";
        // The text has 23 characters, so 24 is the place just past its end.
        QTest::newRow("cut short") << "where partener = 'x' or"
                                   << "conditia se termina prea devreme (la pozitia 24).";
        // The condition is already complete after '1', so the extra word is reported as unexpected
        // text, unlike "select" inside the list.
        QTest::newRow("union") << "where nr_doc = '1' union select 1"
                               << "text neasteptat \"union\" (la pozitia 20).";
        QTest::newRow("positional parameter") << "where partener = $1"
                                              << "caracter nepermis \"$\" (la pozitia 18).";
        QTest::newRow("is with a value") << "where partener is 'x'"
                                         << "dupa \"is\" se astepta null, true sau false (la pozitia 19).";
        QTest::newRow("unbalanced") << "where (partener = 'x'"
                                    << "se astepta \")\" (la pozitia 22).";
        // None of the 200 parentheses is closed, so the nesting limit has to be hit before the
        // parser reaches the end and asks for a ")".
        QTest::newRow("deep nesting") << QStringLiteral("where ") + QString(200, u'(') + QStringLiteral("nr_doc")
                                      << "prea multe paranteze";
        // The number is refused as a whole from its first digit, not split into 1 and a word e5.
        QTest::newRow("number glued to a word") << "where val_mon > 1e5"
                                                << "numar nevalid (la pozitia 17).";
    }

    void refused()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        try {
            translateWhere(text, kColumns, QStringLiteral("doc"));
            // Reached only when nothing was thrown. The handler takes WhereError alone, so another
            // exception type does not count as a refusal.
            QFAIL("accepted");
        } catch (const WhereError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Conditia nu este acceptata: ")), qPrintable(e.message()));
            // A contains check lets a row give only part of the message, as "deep nesting" does by
            // leaving out the position.
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }
};

// The guiless main creates a QCoreApplication, so no display is needed. The .moc include below is
// required because a Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TstWhereClause)
#include "tst_whereclause.moc"
