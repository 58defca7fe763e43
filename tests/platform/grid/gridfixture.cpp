/*
 * Sets up a table of five articles in a test database and gives grid tests what they need around
 * it: an editable dataset, column descriptions and ways to read back the result. The constructor
 * connects and fills the table; reset runs the same script again, undoing what a test wrote.
 * Datasets from articles use the fixture's connection, so they must go before the fixture does.
 */
#include "gridfixture.h"

#include "platform/grid/datagrid.h"

namespace yrk::test {

namespace {

// Tests rely on these exact rows: C_1 beside C11 shows that an underscore in a pattern matches any
// character, Alfa beside alfa mare shows the effect of case, and the nulls test empty cells.
const char* kSql = R"(
drop table if exists t_art;
create table t_art (nr integer primary key, cod varchar(20) not null, den varchar(50), partener varchar(30),
                    pret numeric(15,2), cant integer, data_doc date, activ boolean not null default true, obs text);
insert into t_art values
  (1, 'A1', 'Alfa', 'P1', 10.50, 2, '2024-03-01', true, null),
  (2, 'A2', 'alfa mare', 'P2', 20, 1, '2024-03-02', true, 'x'),
  (3, 'B1', 'Beta', 'P1', 5.25, 4, '2024-02-28', false, null),
  (4, 'C_1', 'Gama', 'P2', null, 3, null, true, 'obs'),
  (5, 'C11', 'Gamma 2', 'P1', 100, 1, '2024-03-05', false, null);
)";

} // namespace

GridFixture::GridFixture() : m_db(std::make_unique<TestDatabase>()), m_conn(m_db->connect())
{
    reset();
}

void GridFixture::reset() const
{
    m_conn->execRaw(QString::fromUtf8(kSql));
}

GridFixture::~GridFixture() = default;

std::unique_ptr<db::Dataset> GridFixture::articles() const
{
    auto ds = std::make_unique<db::Dataset>(m_conn.get());
    ds->setObjectName(QStringLiteral("dsArt"));
    ds->setSql(QStringLiteral("select * from t_art order by nr"));
    ds->setUpdateTable(QStringLiteral("t_art"), {QStringLiteral("nr")});
    ds->open();
    return ds;
}

std::vector<grid::ColumnSpec> GridFixture::columns()
{
    auto col = [](const char* field, const char* caption) {
        grid::ColumnSpec c;
        c.field = QString::fromLatin1(field);
        c.caption = QString::fromLatin1(caption);
        return c;
    };
    std::vector<grid::ColumnSpec> cols{col("cod", "Cod"),     col("den", "Denumire"), col("partener", "Partener"),
                                       col("pret", "Pret"),   col("cant", "Cant"),    col("data_doc", "Data"),
                                       col("activ", "Activ"), col("obs", "Obs")};
    // These indexes follow the order of the list above (3 is pret, 5 data_doc), so a column put in
    // between shifts them.
    cols[3].displayFormat = QStringLiteral(",0.00");
    cols[5].displayFormat = QStringLiteral("dd.mm.yyyy");
    cols[6].kind = grid::ColumnSpec::CheckBox;
    cols[7].kind = grid::ColumnSpec::Memo;
    return cols;
}

QStringList GridFixture::codes(const grid::DataGrid& grid)
{
    QStringList out;
    const grid::GridModel* m = grid.model();
    const int col = m->columnOfField(QStringLiteral("cod"));
    // p is a place in the view; datasetRowAt maps it to the dataset's row, which differs once the
    // grid is sorted, filtered or grouped.
    for (int p = 0; p < m->recordCount(); ++p)
        out << m->displayText(m->datasetRowAt(p), col);
    return out;
}

QVariant GridFixture::scalar(const QString& sql) const
{
    return m_conn->scalar(sql);
}

} // namespace yrk::test
