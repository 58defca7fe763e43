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

// The value and the type the server names in 'invalid input syntax for type
// bigint: "abc"': the type as the clerk knows it, empty when not such a text.
struct TypedInput {
    QString value;
    QString kind;
};

TypedInput typedInput(const QString& message)
{
    static const QRegularExpression input(QStringLiteral(R"re(for type ([a-z ]+(?:\([0-9, ]+\))?): "(.*)"$)re"));
    const QRegularExpressionMatch m = input.match(message);
    if (!m.hasMatch())
        return {};
    const QString type = m.captured(1);
    QString kind = QStringLiteral("o valoare valida");
    if (type.contains(QLatin1String("int")))
        kind = QStringLiteral("un numar intreg");
    else if (type.startsWith(QLatin1String("numeric")) || type.startsWith(QLatin1String("double"))
             || type == QLatin1String("real") || type == QLatin1String("money"))
        kind = QStringLiteral("un numar");
    else if (type.startsWith(QLatin1String("date")) || type.startsWith(QLatin1String("timestamp")))
        kind = QStringLiteral("o data calendaristica valida");
    else if (type.startsWith(QLatin1String("time")) || type == QLatin1String("interval"))
        kind = QStringLiteral("o ora sau o durata valida");
    else if (type == QLatin1String("boolean"))
        kind = QStringLiteral("o valoare da/nu");
    return {m.captured(2), kind};
}

// "cel mult 20 de caractere" from 'value too long for type character varying(20)'.
QString lengthLimit(const QString& message)
{
    static const QRegularExpression length(QStringLiteral(R"re(\((\d+)\)\s*$)re"));
    const QRegularExpressionMatch m = length.match(message);
    if (!m.hasMatch())
        return {};
    const int n = m.captured(1).toInt();
    return n == 1   ? QStringLiteral("cel mult un caracter")
           : n < 20 ? QStringLiteral("cel mult %1 caractere").arg(n)
                    : QStringLiteral("cel mult %1 de caractere").arg(n);
}

// A row the server refused by one of the table's rules (class 23).
QString refusedRow(const DbError& e)
{
    const QString& state = e.sqlState();
    const QStringList names = quotedNames(e.message());
    const auto name = [&](int i) { return i < names.size() ? names.at(i) : QString(); };
    const KeyDetail k = keyDetail(e.detail());
    if (state == QLatin1String("23505")) {
        if (k.columns == QLatin1String("data_doc, tip_doc, nr_doc"))
            return QStringLiteral("Exista deja un document cu aceasta data, acest tip si acest numar (%1).")
                .arg(k.values);
        // a document's line by its number, the document named as the clerk
        // reads it
        if (k.columns == QLatin1String("data_doc, tip_doc, nr_doc, scv")) {
            const QStringList v = k.values.split(QStringLiteral(", "));
            const QDate day = QDate::fromString(v.value(0), Qt::ISODate);
            if (v.size() == 4 && day.isValid())
                return QStringLiteral("Documentul %1 %2 din %3 are deja o linie cu numarul (Scv) %4.")
                    .arg(v[1], v[2], day.toString(QStringLiteral("dd.MM.yyyy")), v[3]);
        }
        if (!k.values.isEmpty())
            return QStringLiteral("Exista deja o inregistrare cu %1 = %2.").arg(captionsOf(e, k.columns), k.values);
        return QStringLiteral("Exista deja o inregistrare cu aceeasi cheie.");
    }
    if (state == QLatin1String("23503")) {
        // 'update or delete on table "a" violates ... on table "b"': b still uses the row.
        if (e.detail().contains(QLatin1String("still referenced")))
            return QStringLiteral("Inregistrarea nu poate fi stearsa sau modificata: este folosita in tabela %1.")
                .arg(k.otherTable.isEmpty() ? name(2) : k.otherTable);
        if (!k.values.isEmpty())
            return QStringLiteral("Valoarea %1 a campului %2 nu exista in tabela %3.")
                .arg(k.values, captionsOf(e, k.columns), k.otherTable);
        return QStringLiteral("O valoare trimisa nu exista in nomenclatorul la care se refera; nu s-a scris nimic.");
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
    if (state == QLatin1String("23514") && !name(1).isEmpty())
        return QStringLiteral("Valorile nu respecta regula %1 a tabelei %2.").arg(name(1), name(0));
    if (state == QLatin1String("23502") && !name(0).isEmpty())
        return QStringLiteral("Campul %1 trebuie completat.").arg(e.captionOf(name(0)));
    if (state == QLatin1String("23P01"))
        return QStringLiteral("Valorile se suprapun cu ale unei inregistrari existente; nu s-a scris nimic.");
    return QStringLiteral("Inregistrarea nu respecta o regula a bazei de date; nu s-a scris nimic.");
}

// A value the server could not read or hold (class 22).
QString badValue(const DbError& e)
{
    const QString& state = e.sqlState();
    if (state == QLatin1String("22003"))
        return QStringLiteral("Un numar este prea mare pentru campul in care se scrie; nu s-a scris nimic.");
    if (state == QLatin1String("22008"))
        return QStringLiteral("O data calendaristica este in afara intervalului admis sau nu exista in calendar; "
                              "nu s-a scris nimic.");
    if (state == QLatin1String("22001")) {
        const QString limit = lengthLimit(e.message());
        return limit.isEmpty()
                   ? QStringLiteral("Textul este prea lung pentru campul in care se scrie.")
                   : QStringLiteral("Textul este prea lung pentru campul in care se scrie: sunt admise %1.").arg(limit);
    }
    if (state == QLatin1String("22012"))
        return QStringLiteral("Operatia ar imparti la zero; nu s-a facut nimic.");
    if (state == QLatin1String("22021"))
        return QStringLiteral("Textul contine caractere pe care baza de date nu le poate pastra; nu s-a scris nimic.");
    if (state == QLatin1String("22P02") || state == QLatin1String("22007")) {
        const TypedInput in = typedInput(e.message());
        if (!in.kind.isEmpty())
            return QStringLiteral("Valoarea '%1' nu este %2.").arg(in.value, in.kind);
        return QStringLiteral("O valoare nu are forma ceruta de campul in care se scrie; nu s-a scris nimic.");
    }
    return QStringLiteral("O valoare nu este valida pentru operatia ceruta; nu s-a facut nimic.");
}

// A request of the program the database does not understand (class 42): a
// fault of the program, not of the clerk.
QString badRequest(const DbError& e)
{
    const QString& state = e.sqlState();
    if (state == QLatin1String("42501"))
        return QStringLiteral("Utilizatorul nu are dreptul sa faca aceasta operatie in baza de date.");
    if (state == QLatin1String("42883"))
        return QStringLiteral("Baza de date nu cunoaste o functie sau o comparatie ceruta de program; nu s-a facut "
                              "nimic. Anuntati administratorul.");
    if (state == QLatin1String("42P01") || state == QLatin1String("42703"))
        return QStringLiteral("Programul cere o tabela sau o coloana care nu exista in aceasta baza de date; nu s-a "
                              "facut nimic. Anuntati administratorul.");
    if (state == QLatin1String("42602"))
        return QStringLiteral("Un nume trimis bazei de date nu este valid; nu s-a facut nimic.");
    return QStringLiteral("Cererea programului catre baza de date nu este corecta; nu s-a facut nimic. Anuntati "
                          "administratorul.");
}

QString sentence(const DbError& e)
{
    const QString& state = e.sqlState();
    const QString subject = e.subject().isEmpty() ? QStringLiteral("aceleasi date") : e.subject();
    const QString cls = state.left(2);
    if (cls == QLatin1String("23"))
        return refusedRow(e);
    if (cls == QLatin1String("22"))
        return badValue(e);
    if (cls == QLatin1String("42"))
        return badRequest(e);
    if (state == QLatin1String("55P03"))
        return QStringLiteral("Alt utilizator lucreaza acum la %1 si il tine blocat; nu s-a scris nimic. "
                              "Valorile introduse au ramas pe ecran: incercati din nou peste putin timp.")
            .arg(subject);
    if (cls == QLatin1String("55"))
        return QStringLiteral("Obiectul cerut este folosit acum de alt utilizator; nu s-a facut nimic.");
    if (state == QLatin1String("57014"))
        return QStringLiteral("Operatia a durat prea mult si a fost oprita; nu s-a scris nimic.");
    if (state == QLatin1String("08001") || state == QLatin1String("08004"))
        return QStringLiteral("Nu s-a putut realiza conexiunea cu un server de baze de date; operatia nu s-a facut.");
    if (cls == QLatin1String("08") || cls == QLatin1String("57") || state.isEmpty())
        return QStringLiteral("Legatura cu serverul de baze de date s-a intrerupt; operatia nu s-a facut.");
    if (cls == QLatin1String("40"))
        return QStringLiteral("Alt utilizator a modificat aceleasi date in acelasi timp; operatia a fost anulata si nu "
                              "s-a scris nimic. Incercati din nou.");
    if (cls == QLatin1String("25"))
        return state == QLatin1String("25006")
                   ? QStringLiteral("Baza de date este deschisa doar pentru citire; nu se poate scrie in ea.")
                   : QStringLiteral("O operatie anterioara a esuat, asa ca aceasta nu s-a mai facut; nu s-a scris "
                                    "nimic.");
    if (cls == QLatin1String("28"))
        return QStringLiteral("Utilizatorul sau parola nu sunt acceptate de serverul de baze de date.");
    if (cls == QLatin1String("3D"))
        return QStringLiteral("Baza de date ceruta nu exista pe server.");
    if (cls == QLatin1String("21"))
        return QStringLiteral("Baza de date a gasit mai multe inregistrari acolo unde se astepta una singura; "
                              "operatia nu s-a facut.");
    if (cls == QLatin1String("53"))
        return QStringLiteral("Serverul de baze de date nu are resurse suficiente (memorie, disc sau conexiuni); "
                              "operatia nu s-a facut.");
    if (cls == QLatin1String("54"))
        return QStringLiteral("Operatia depaseste o limita a bazei de date (o cerere prea mare); nu s-a facut nimic.");
    if (cls == QLatin1String("0A"))
        return QStringLiteral("Baza de date nu poate face operatia ceruta; nu s-a facut nimic.");
    if (cls == QLatin1String("38") || cls == QLatin1String("39") || cls == QLatin1String("2F")
        || cls == QLatin1String("P0"))
        return QStringLiteral("O functie a bazei de date a esuat; operatia nu s-a facut.");
    return QStringLiteral("Baza de date a refuzat operatia (cod %1); nu s-a facut nimic.").arg(state);
}

} // namespace

QString refuzBlocareContabila()
{
    return QStringLiteral("Operatiune refuzata! Data Document anterioara datelor de blocare (contabila/stocuri)");
}

QString userMessage(const DbError& e)
{
    if (e.sqlState() == QLatin1String(kSqlStateBlocareContabila))
        return refuzBlocareContabila();
    // The server's own words are English and name the database's columns,
    // not the screen's boxes: the clerk reads a sentence by the error's class.
    // The program's sentences and the database's own rules are already
    // written for the clerk.
    if (e.origin() != DbError::Origin::Server)
        return e.message();
    return sentence(e);
}

QString userMessage(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        return userMessage(*db);
    if (const auto* rule = dynamic_cast<const UserError*>(&e))
        return rule->message();
    return QString::fromUtf8(e.what());
}

QString userMessage(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return userMessage(e);
    } catch (...) {
    }
    return QStringLiteral("Eroare necunoscuta.");
}

QString userMessage(const QString& failed, const std::exception& e)
{
    const QString why = userMessage(e);
    const QString what = failed.trimmed();
    if (what.isEmpty())
        return why;
    static const QString ends = QStringLiteral(".!?:");
    return ends.contains(what.back()) ? what + u' ' + why : what + QStringLiteral(": ") + why;
}

} // namespace yrk::db
