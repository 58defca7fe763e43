#pragma once
// The date box of every period and search panel: the suite's day.month.year
// display with a calendar that drops down, named so that scripts and tests
// find it by the name the screen gives it.

class QDateEdit;
class QWidget;

namespace yrk::ui {

QDateEdit* dateBox(QWidget* parent, const char* name);

} // namespace yrk::ui
