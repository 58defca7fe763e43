#pragma once
// The name the clerk knows a box by: the text of the label that stands for it
// on the screen, so that a message about the box names what the clerk reads.

#include <QString>

class QLineEdit;
class QWidget;

namespace yrk::ui {

// The label of `box`: a label whose buddy it is, the label its layout puts
// beside it (its row's in a form, the cell on its left in a grid, the widget
// before it in a row) or, placed by hand, the label on its left on its line.
// A box inside a compound control (a box with its lookup button) is named by
// the control's label; a box with no label in a titled frame, by the frame's
// title. Ampersands, spaces and trailing colons are dropped; empty when no
// label stands for the box.
QString labelOf(const QWidget* box);

// A dialog's text box whose text goes into a column of `size` characters:
// a longer text is refused as a bound box refuses it, naming the box by its
// label, and stays typed and selected with the keyboard in the box. True
// when refused (the message said).
bool refuseLongerThan(QLineEdit* box, int size);

} // namespace yrk::ui
