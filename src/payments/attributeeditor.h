#pragma once
// The attributes a posting or a cost-accounting line is derived from, edited
// at their source: one header record (a document, a fixed asset) with its
// boxes, and grids of the rows that follow it (positions, free posting lines,
// detail lines, allocation rows), each box or column with its picker. A
// picker copies the chosen values into the record, in edit and unsaved; the
// navigators save.
//
// One shape for the accounting attributes of a document and the two
// cost-accounting editors; a member holds only its tables, its connection
// and whether closing is refused while the header is edited.

#include "docbase/lookuptable.h"
#include "platform/db/dataset.h"
#include "platform/grid/columnspec.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/form.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>
#include <vector>

class QToolButton;

namespace yrk::grid {
class DataGrid;
}

namespace yrk::payments {

// A box of the header: one field, or an account pair (synthetic and
// analytic) under one caption; a check box for a Boolean.
struct AttributeBox {
    QString field;
    QString caption = {}; // empty: an unlabelled box
    QString pairField = {};
    bool checkBox = false;
    bool readOnly = false;
};

// A grid of rows following the header (master -1) or another grid.
struct AttributeGrid {
    QString datasetName;
    QString sql; // parameters named after the master's fields
    QString updateTable;
    QStringList keyFields;
    int master = -1;
    std::vector<db::MasterLink> links = {};
    std::vector<grid::ColumnSpec> columns = {};
    docbase::LookupTable lookups = {}; // by column
    // Checks a row before it is saved; raises db::UserError to refuse it.
    std::function<void(db::Dataset&)> beforePost = {};
};

enum class AttributeConnection { ConYRK, PgConnGrid };

struct AttributeEditorDescription {
    QString caption;
    AttributeConnection connection = AttributeConnection::PgConnGrid;
    QString headerName; // "dsdoc"
    QString headerSql;  // parameters: `keyParams`
    QString headerTable;
    QStringList headerKey;
    QStringList keyParams;
    std::vector<AttributeBox> boxes = {};
    docbase::LookupTable headerLookups = {}; // by the box's field
    std::vector<ui::RecordNavigator::Button> navigatorButtons = {};
    std::vector<std::pair<ui::RecordNavigator::Button, QString>> hints = {};
    std::vector<AttributeGrid> grids = {};
    // Closing is refused while the header is edited (a new header is not
    // held back).
    bool guardHeaderEdit = false;
};

// The rows of a document follow it on its key (and a position's detail
// lines on the position's scv too).
std::vector<db::MasterLink> documentKeyLinks(bool withScv = false);
// A picker: the chooser and which of its columns go into which fields.
docbase::Lookup picker(const char* chooser, std::initializer_list<std::pair<const char*, const char*>> fromTo);
// Grid columns by field, each captioned with its field.
std::vector<grid::ColumnSpec> columns(std::initializer_list<const char*> fields);

class AttributeEditorForm : public ui::Form {
    Q_OBJECT
public:
    db::Dataset* header() const { return m_header; }
    db::Dataset* detail(int i) const { return m_details.at(size_t(i)); }
    grid::DataGrid* grid(int i) const { return m_grids.at(size_t(i)); }
    int gridCount() const { return int(m_grids.size()); }
    ui::RecordNavigator* navigator() const { return m_nav; }

    // The record to edit: every key parameter by name, the rows that follow
    // it re-read. The window shows itself as its opener says.
    void setKey(const QVariantMap& key);
    // The row the window opens on, found once its show has read the rows:
    // the first of `grids` with a row whose `field` holds `value` becomes
    // current there (the grids that follow it show that row's lines). Good
    // for the next showing only.
    void openOn(const QString& field, const QVariant& value, std::vector<int> grids);

    // The header box of a field (the synthetic box of a pair), its "...".
    QWidget* box(const QString& field) const { return m_boxes.value(field); }
    QToolButton* pickerButton(const QString& field) const { return m_pickers.value(field); }
    // The picker of a header box or of a grid's column: on OK the record goes
    // into edit and takes the copies, unsaved.
    void alege(const QString& field);
    void alegeInGrid(int grid, const QString& column);

protected:
    AttributeEditorForm(AttributeEditorDescription description, QWidget* parent);
    void formShow() override;
    bool formCloseQuery() override;

private:
    QWidget* buildHeader();
    AttributeEditorDescription m_d;
    db::Dataset* m_header = nullptr;
    std::vector<db::Dataset*> m_details;
    std::vector<grid::DataGrid*> m_grids;
    ui::RecordNavigator* m_nav = nullptr;
    QMap<QString, QWidget*> m_boxes;
    QMap<QString, QToolButton*> m_pickers;
    struct StartRow {
        QString field;
        QVariant value;
        std::vector<int> grids;
    };
    std::optional<StartRow> m_startRow;
};

} // namespace yrk::payments
