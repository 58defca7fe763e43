#include "errortext.h"

#include "error.h"

#include <QRegularExpression>

namespace yrk::db {

namespace {

// The first and second quoted names of the server's message: 'new row for
// relation "doc" violates check constraint "doc_ck"' gives doc and doc_ck.
QStringList quotedNames(const QString& message)
{
    static const QRegularExpression quoted(QStringLiteral(R"re("([^"]*)")re"));
    QStringList names;
    for (auto it = quoted.globalMatch(message); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

// The key the server names in its detail: "Key (a, b)=(1, x) ..." gives
// "a, b" and "1, x"; the table a reference points at follows in quotes.
struct KeyDetail {
    QString columns;
    QString values;
    QString otherTable;
};

KeyDetail keyDetail(const QString& detail)
{
    static const QRegularExpression key(QStringLiteral(R"re(\((.*)\)=\((.*)\)[^"]*(?:"([^"]+)")?)re"));
    KeyDetail k;
    const QRegularExpressionMatch m = key.match(detail);
    if (m.hasMatch()) {
        k.columns = m.captured(1);
        k.values = m.captured(2);
        k.otherTable = m.captured(3);
    }
    return k;
}

// The columns of a key as the clerk knows them: "a, b" by the captions.
QString captionsOf(const DbError& e, const QString& columns)
{
    QStringList named;
    for (const QString& c : columns.split(QStringLiteral(", "), Qt::SkipEmptyParts))
        named << e.captionOf(c);
    return named.join(QStringLiteral(", "));
}

QString sentence(const DbError& e)
{
    const QString& state = e.sqlState();
    const QStringList names = quotedNames(e.message());
    const auto name = [&](int i) { return i < names.size() ? names.at(i) : QString(); };
    const KeyDetail k = keyDetail(e.detail());
    if (state == QLatin1String("23505")) {
        if (k.columns == QLatin1String("data_doc, tip_doc, nr_doc"))
            return QStringLiteral("Exista deja un document cu aceasta data, acest tip si acest numar (%1).").arg(k.values);
        if (!k.values.isEmpty())
            return QStringLiteral("Exista deja o inregistrare cu %1 = %2.").arg(captionsOf(e, k.columns), k.values);
        return QStringLiteral("Exista deja o inregistrare cu aceeasi cheie.");
    }
    if (state == QLatin1String("23503")) {
        // 'update or delete on table "a" violates ... on table "b"': b still uses the row.
        if (e.detail().contains(QLatin1String("still referenced")))
            return QStringLiteral("Inregistrarea nu poate fi stearsa sau modificata: este folosita in tabela %1.")
                .arg(k.otherTable.isEmpty() ? name(2) : k.otherTable);
        return QStringLiteral("Valoarea %1 a campului %2 nu exista in tabela %3.")
            .arg(k.values, captionsOf(e, k.columns), k.otherTable);
    }
    // The company database holds every amount, rate and quantity column to a
    // finite number by a rule named finit_<column>; a column too long for the
    // name is named by its first 48 characters and a hash of the whole.
    if (state == QLatin1String("23514") && name(1).startsWith(QLatin1String("finit_"))) {
        static const QRegularExpression hashed(QStringLiteral("^finit_(.{48})_[0-9a-f]{8}$"));
        const QRegularExpressionMatch m = hashed.match(name(1));
        const QString field = m.hasMatch() ? m.captured(1) + QStringLiteral("...") : e.captionOf(name(1).mid(6));
        return QStringLiteral("Valoare nenumerica in campul %1: sunt admise doar numere finite.").arg(field);
    }
    if (state == QLatin1String("23514"))
        return QStringLiteral("Valorile nu respecta regula %1 a tabelei %2.").arg(name(1), name(0));
    if (state == QLatin1String("23502"))
        return QStringLiteral("Campul %1 trebuie completat.").arg(e.captionOf(name(0)));
    if (state == QLatin1String("22001"))
        return QStringLiteral("Textul este prea lung pentru campul in care se scrie.");
    if (state == QLatin1String("08006") || state.startsWith(QLatin1String("57P")))
        return QStringLiteral("Legatura cu serverul de baze de date s-a intrerupt; operatia nu s-a facut.");
    return {};
}

} // namespace

QString userMessage(const DbError& e)
{
    // The clerk reads the sentence alone: the server's own words are English
    // and name the database's columns, not the screen's boxes.
    const QString s = sentence(e);
    return s.isEmpty() ? e.message() : s;
}

} // namespace yrk::db
