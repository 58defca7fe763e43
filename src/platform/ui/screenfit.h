#pragma once
// Windows open within the screen they show on: a window asks for the size it
// would like and gets at most the screen's working area, less its frame, with
// its top-left corner inside that area, so that every button stays reachable
// on a small display.

#include <QSize>

class QWidget;

namespace yrk::ui {

void fitToScreen(QWidget* window, QSize wanted);

} // namespace yrk::ui
