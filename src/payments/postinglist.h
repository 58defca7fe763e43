#pragma once
// What the posting and turnover list windows share: their read-only grid of
// lines with the value columns summed in the footer and in every group's
// footer, and the thin progress panel shown while a period is prepared.

#include "platform/grid/columnspec.h"
#include "platform/grid/datagrid.h"

#include <initializer_list>
#include <utility>
#include <vector>

class QFrame;
class QWidget;

namespace yrk::payments {

// The format of the values and their sums.
inline const char* const kFormatSuma = ",0.00;-,0.00";

// Columns by field with their captions (empty: the field); the "valoare..."
// columns take the values' format.
std::vector<grid::ColumnSpec> coloaneLista(std::initializer_list<std::pair<const char*, const char*>> columns);
// A read-only list with incremental search, summing `sums` in the footer
// (and in the groups' footers too when `groupSums`).
grid::GridDescription listaCuSume(std::vector<grid::ColumnSpec> columns, std::initializer_list<const char*> sums,
                                  bool groupSums = true);

// The hidden panel the moving bar is painted on.
QFrame* panouProgres(QWidget* parent);

// Shows the panel for its lifetime (hidden again when the step throws).
class PanouVizibil {
public:
    explicit PanouVizibil(QFrame* panel);
    ~PanouVizibil();
    PanouVizibil(const PanouVizibil&) = delete;
    PanouVizibil& operator=(const PanouVizibil&) = delete;

private:
    QFrame* m_panel; // not owned
};

} // namespace yrk::payments
