/*
 * Checks how SQL with named parameters is made ready for PostgreSQL. translateParams replaces each
 * :name with $1, $2 and so on, and returns the names in that order; Params holds the values to
 * bind; toWire turns a value into the text that is sent. Qt Test runs translate and wireValues
 * once for each row of the _data method of the same name, so a new case is only a new row. The
 * tests share no state and need no database.
 */
#include "platform/db/params.h"

#include <QTest>

using namespace yrk::db;

class TstSqlParams : public QObject {
    Q_OBJECT
private slots:
    void translate_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("names");

        QTest::newRow("plain") << "select * from doc where nr_doc = :nr"
                               << "select * from doc where nr_doc = $1" << QStringList{"nr"};
        QTest::newRow("cast left alone") << "select :d::date, x::text from t"
                                         << "select $1::date, x::text from t" << QStringList{"d"};
        // Both spellings of Emitent are one parameter: each becomes $1 and the first spelling is
        // the one listed. :p2 gets $2 because it is the second name met, not because of its digit.
        QTest::newRow("repeat and case") << "where a = :Emitent or b = :emitent and c = :p2"
                                         << "where a = $1 or b = $1 and c = $2" << QStringList{"Emitent", "p2"};
        QTest::newRow("string literal") << "select ':nu', 'it''s :nu' , :da"
                                        << "select ':nu', 'it''s :nu' , $1" << QStringList{"da"};
        // In SQL this reads E'a\' :x', where the backslash keeps the quote from ending the string.
        // Read as a plain literal, it would end there and :x would wrongly become $1.
        QTest::newRow("escape string") << "select E'a\\' :x', :y"
                                       << "select E'a\\' :x', $1" << QStringList{"y"};
        QTest::newRow("quoted identifier") << "select \":col\" from t where a=:a"
                                           << "select \":col\" from t where a=$1" << QStringList{"a"};
        QTest::newRow("line comment") << "select 1 -- :nu\n, :da"
                                      << "select 1 -- :nu\n, $1" << QStringList{"da"};
        QTest::newRow("block comment") << "select /* :nu /* :nu2 */ */ :da"
                                       << "select /* :nu /* :nu2 */ */ $1" << QStringList{"da"};
        QTest::newRow("dollar quote") << "do $body$ begin x := :nu; end $body$; select :da"
                                      << "do $body$ begin x := :nu; end $body$; select $1" << QStringList{"da"};
        QTest::newRow("empty dollar tag") << "select $$ :nu $$, :da"
                                          << "select $$ :nu $$, $1" << QStringList{"da"};
        // A colon before a digit is a slice bound, and one before = (next row) an assignment;
        // neither starts a name, so the list stays empty.
        QTest::newRow("array slice") << "select arr[1:2] from t"
                                     << "select arr[1:2] from t" << QStringList{};
        QTest::newRow("assignment") << "x := 1"
                                    << "x := 1" << QStringList{};
        QTest::newRow("function call") << "SELECT * FROM o_x(:a, :b,:a)"
                                       << "SELECT * FROM o_x($1, $2,$1)" << QStringList{"a", "b"};
    }

    void translate()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QFETCH(QStringList, names);
        const TranslatedSql t = translateParams(sql);
        QCOMPARE(t.sql, expected);
        // The order counts: the name at index i is the one whose value goes to $i+1.
        QCOMPARE(t.names, names);
    }

    void paramsCaseInsensitive()
    {
        Params p;
        p.set("pEmitent", "YRK");
        // Differs only in case from the name above, so it replaces that value: one item is left,
        // holding ALT.
        p.set("PEMITENT", "ALT");
        QCOMPARE(int(p.items().size()), 1);
        QCOMPARE(p.value("pemitent").toString(), QString("ALT"));
    }

    void wireValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("isNull");
        QTest::newRow("null") << QVariant() << QByteArray() << true;
        QTest::newRow("bool") << QVariant(true) << QByteArray("t") << false;
        // The sum of these doubles is not 0.3. The text must have enough digits to read back as
        // the same double, so rounding it to 0.3 would change the value.
        QTest::newRow("double shortest") << QVariant(0.1 + 0.2) << QByteArray("0.30000000000000004") << false;
        QTest::newRow("money") << QVariant(1234.5) << QByteArray("1234.5") << false;
        QTest::newRow("date") << QVariant(QDate(2024, 3, 5)) << QByteArray("2024-03-05") << false;
        QTest::newRow("text diacritics") << QVariant(QString("Bucureşti ăîâșț")) << QString("Bucureşti ăîâșț").toUtf8()
                                         << false;
        QTest::newRow("bytes") << QVariant(QByteArray("\x01\xff", 2)) << QByteArray("\\x01ff") << false;
    }

    void wireValues()
    {
        QFETCH(QVariant, value);
        QFETCH(QByteArray, text);
        QFETCH(bool, isNull);
        const WireValue w = toWire(value, ParamType::Auto);
        QCOMPARE(w.isNull, isNull);
        // For a null only the flag counts; the empty text in its row is never compared.
        if (!isNull)
            QCOMPARE(w.text, text);
    }
};

QTEST_GUILESS_MAIN(TstSqlParams)
#include "tst_sqlparams.moc"
