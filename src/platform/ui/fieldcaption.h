#pragma once
// The name the clerk knows a box by: the text of the label that stands for it
// on the screen, so that a message about the box names what the clerk reads.

#include <QString>

class QWidget;

namespace yrk::ui {

// The label of `box`: a label whose buddy it is, the label its layout puts
// beside it (its row's in a form, the cell on its left in a grid, the widget
// before it in a row) or, placed by hand, the label on its left on its line.
// A box inside a compound control (a box with its lookup button) is named by
// the control's label. Ampersands, spaces and trailing colons are dropped;
// empty when no label stands for the box.
QString labelOf(const QWidget* box);

} // namespace yrk::ui
