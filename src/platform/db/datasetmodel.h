#pragma once
#include "dataset.h"

#include <QAbstractTableModel>
#include <functional>

namespace yrk::db {

// Qt item model over a Dataset: one column per field, rows as the dataset's
// visible rows. Values are read on demand, so a large result costs nothing
// until a view asks for the rows it shows.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(Dataset* ds, QObject* parent = nullptr);

    Dataset* dataset() const { return m_ds; } // not owned

    // Turns a value into the text shown; the default formats dates as
    // dd.MM.yyyy and numbers plainly. Grids install their display formats.
    using Formatter = std::function<QString(const Field&, const QVariant&)>;
    void setFormatter(Formatter f) { m_formatter = std::move(f); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    Dataset* m_ds;
    Formatter m_formatter;
    int m_columns = 0;
};

} // namespace yrk::db
