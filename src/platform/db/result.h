#pragma once
#include <QString>
#include <QVariant>
#include <memory>

struct pg_result;

namespace yrk::db {

// Kind of a column as the program sees it, derived from the server's type.
enum class FieldType { String, Integer, LargeInt, Float, Numeric, Boolean, Date, DateTime, Time, Bytes, Memo, Unknown };

FieldType fieldTypeForOid(unsigned int oid);
QVariant convertText(const char* text, int length, unsigned int oid);
// An interval as the server writes it ("8 years 10 mons 6 days") in Romanian
// ("8 ani 10 luni 6 zile"); the hours stay as they are.
QString romanianInterval(const QString& serverText);

// The rows of one executed statement. Cheap to copy (shared); values stay in
// libpq's compact block and are converted on demand.
class Result {
public:
    Result() = default;
    explicit Result(pg_result* res);

    bool isValid() const { return bool(m_res); }
    int rowCount() const;
    int columnCount() const;
    QString columnName(int col) const;
    int columnIndex(const QString& name) const; // case-insensitive, -1 when absent
    unsigned int columnOid(int col) const;
    int columnModifier(int col) const;
    unsigned int columnTable(int col) const; // 0 when not a plain table column
    int columnTableColumn(int col) const;    // attribute number in that table
    FieldType columnType(int col) const { return fieldTypeForOid(columnOid(col)); }
    int columnSize(int col) const; // declared width for character columns, else 0

    bool isNull(int row, int col) const;
    QString text(int row, int col) const;
    QVariant value(int row, int col) const;
    QVariant value(int row, const QString& column) const;
    long affectedRows() const;
    pg_result* handle() const { return m_res.get(); }
    // The same columns without a row (nothing asked of the server).
    Result withoutRows() const;

private:
    std::shared_ptr<pg_result> m_res;
};

} // namespace yrk::db
