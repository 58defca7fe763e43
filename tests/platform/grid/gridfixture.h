#pragma once
// A small table of articles with the kinds of columns grids show (texts,
// amounts, counts, dates, flags, notes), in a test database of its own.

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/grid/columnspec.h"
#include "support/testdatabase.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace yrk::grid {
class DataGrid;
}

namespace yrk::test {

class GridFixture {
public:
    GridFixture(); // a database of its own with the table
    ~GridFixture();

    // Puts the table back as it was at the start.
    void reset() const;

    db::Connection* conn() const { return m_conn.get(); }
    const TestDatabase& database() const { return *m_db; }

    // t_art in the order of its numbers, editable by its number.
    std::unique_ptr<db::Dataset> articles() const;

    // Cod, Denumire, Partener, Pret (",0.00"), Cant, Data ("dd.mm.yyyy"),
    // Activ (check box), Obs (memo).
    static std::vector<grid::ColumnSpec> columns();

    // The codes of the grid's records in view order.
    static QStringList codes(const grid::DataGrid& grid);

    QVariant scalar(const QString& sql) const;

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_conn;
};

} // namespace yrk::test
