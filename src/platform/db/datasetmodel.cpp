/*
 * Presents a dataset's visible rows to Qt views and passes their edits back. The dataset's signals
 * drive the model: a reset replaces rows and columns together, and the paired row signals become
 * Qt's begin and end calls. Reads go by row and column without moving the dataset's cursor, while
 * a write first puts the cursor on the edited row and then goes through its field. The dataset is
 * asked again at each call, so it has to outlive the model's use.
 */
#include "datasetmodel.h"

namespace yrk::db {

DatasetModel::DatasetModel(Dataset* ds, QObject* parent) : QAbstractTableModel(parent), m_ds(ds)
{
    m_columns = ds->isOpen() ? ds->fieldCount() : 0;
    connect(ds, &Dataset::reset, this, [this] {
        beginResetModel();
        // The cached count changes between the begin and end calls, as Qt requires of a reset; a
        // closed dataset gives 0 columns.
        m_columns = m_ds->isOpen() ? m_ds->fieldCount() : 0;
        endResetModel();
    });
    connect(ds, &Dataset::rowChanged, this, [this](int row) {
        // With 0 columns the last index would be column -1, which is invalid, so nothing is
        // announced.
        if (row >= 0 && m_columns > 0)
            emit dataChanged(index(row, 0), index(row, m_columns - 1));
    });
    // Qt needs the begin call before the rows change and its end call after, so the dataset must
    // emit each pair around the change.
    connect(ds, &Dataset::rowAboutToBeInserted, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(ds, &Dataset::rowInserted, this, [this](int) { endInsertRows(); });
    connect(ds, &Dataset::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(ds, &Dataset::rowRemoved, this, [this](int) { endRemoveRows(); });
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_ds->isOpen() ? 0 : m_ds->recordCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns)
        return {};
    const Field& f = m_ds->fieldAt(index.column());
    switch (role) {
    case Qt::DisplayRole: {
        const QVariant v = m_ds->valueAt(index.row(), index.column());
        // An installed formatter gets nulls and booleans too, and replaces the defaults below.
        if (m_formatter)
            return m_formatter(f, v);
        if (!v.isValid() || v.isNull())
            return QString();
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
        // No text for a boolean: the check state role already gives its box.
        if (v.typeId() == QMetaType::Bool)
            return QVariant();
        return m_ds->textAt(index.row(), index.column());
    }
    case Qt::EditRole:
        return m_ds->valueAt(index.row(), index.column());
    case Qt::CheckStateRole:
        // A null boolean converts to false and shows unchecked.
        if (f.type() == FieldType::Boolean)
            return m_ds->valueAt(index.row(), index.column()).toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        switch (f.type()) {
        case FieldType::Integer:
        case FieldType::LargeInt:
        case FieldType::Float:
        case FieldType::Numeric:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
        }
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= m_columns)
        return QAbstractTableModel::headerData(section, orientation, role);
    const Field& f = m_ds->fieldAt(section);
    return f.displayLabel.isEmpty() ? f.name() : f.displayLabel;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    if (!index.isValid())
        return fl;
    const Field& f = m_ds->fieldAt(index.column());
    if (!m_ds->isReadOnly() && !f.readOnly && (f.belongsToUpdateTable() || f.isCalculated()))
        fl |= Qt::ItemIsEditable;
    if (f.type() == FieldType::Boolean)
        fl |= Qt::ItemIsUserCheckable;
    return fl;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    // A field writes to the current record, so the cursor must stand on the edited row first;
    // record numbers start at 1, so row 4 is record 5.
    if (index.row() != m_ds->currentRow())
        m_ds->setRecNo(index.row() + 1);
    QVariant v = value;
    // Qt::Checked is 2: a value of 2 stores true, 0 stores false.
    if (role == Qt::CheckStateRole)
        v = value.toInt() == Qt::Checked;
    else if (role != Qt::EditRole)
        return false;
    m_ds->fieldAt(index.column()).setValue(v);
    return true;
}

} // namespace yrk::db
