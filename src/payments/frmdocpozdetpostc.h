#pragma once
// The cost-accounting breakdown of one position of a document: detail lines
// charging parts of the position to tracked objects, the position's value
// beside them for comparison, and detail lines loaded from text pasted from
// a spreadsheet (object number, tab, value), all of a paste or none.

#include "platform/db/dataset.h"
#include "platform/ui/form.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace yrk::grid {
class DataGrid;
}

namespace yrk::payments {

class TfrmDocPozDetPostc : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmDocPozDetPostc(QWidget* parent = nullptr);

    db::Dataset* dsDocPozDetPostc = nullptr; // the detail lines of the position (owned)
    db::Dataset* dsTotalDocPoz = nullptr;    // the position's cant * pret (owned)
    db::Dataset* dsObiect = nullptr;         // an active tracked object by number (owned)
    grid::DataGrid* grid = nullptr;
    QLabel* lblTotal = nullptr;
    QPlainTextEdit* memoClipboard = nullptr;
    QPushButton* btnClearData = nullptr;
    QPushButton* btnPreluare = nullptr;

    // Makes both lists follow the current record of `positions` (not owned).
    void follow(db::Dataset* positions);
    // "PreluareDateInYRK": every pasted line becomes a detail line, in one
    // transaction; a bad line keeps none of them and says why.
    void PreluareDateInYRK();

protected:
    void formShow() override;
    void formActivate() override;

private:
    void lookup(const QString& field);
    void showTotal();
};

} // namespace yrk::payments
