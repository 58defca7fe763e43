#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace yrk::db {

// Declared type of a bound value. `Auto` sends the value untyped and lets the
// server infer the type from the statement, which is what almost every
// statement wants (a date column compared with a text value, a function
// argument of any integer width).
enum class ParamType { Auto, Text, Int4, Int8, Float8, Numeric, Bool, Date, Timestamp, Bytea };

struct Param {
    QString name;   // as written in the SQL, without the colon
    QVariant value; // null QVariant (or isNull()) sends SQL NULL
    ParamType type = ParamType::Auto;
};

// The named parameters of one statement; names compare case-insensitively.
class Params {
public:
    Params() = default;
    Params(std::initializer_list<std::pair<QString, QVariant>> init);

    Params& set(const QString& name, const QVariant& value, ParamType type = ParamType::Auto);
    Params& setNull(const QString& name, ParamType type = ParamType::Auto);
    bool contains(const QString& name) const;
    const Param* find(const QString& name) const;
    QVariant value(const QString& name) const;
    void clear() { m_items.clear(); }
    const std::vector<Param>& items() const { return m_items; }

private:
    std::vector<Param> m_items;
};

// `:name` parameters rewritten into `$n` for libpq. Casts (`::`), string
// literals, quoted identifiers, comments and dollar-quoted bodies are left
// alone; a repeated name reuses its number.
struct TranslatedSql {
    QString sql;
    QStringList names; // names[i] is bound to $(i+1), in the original spelling
};
TranslatedSql translateParams(const QString& sql);

// Wire form of a value: text for libpq, or a null marker.
struct WireValue {
    bool isNull = true;
    QByteArray text;
    unsigned int oid = 0;
};
WireValue toWire(const QVariant& value, ParamType type);

} // namespace yrk::db
