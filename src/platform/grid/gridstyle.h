#pragma once
#include <QColor>
#include <QFont>
#include <QString>

namespace yrk::grid {

// The look of a grid: colours of its parts and its fonts.
struct GridStyleSheet {
    QString name;
    QFont font;        // cells
    QColor background; // the empty area below the rows
    QColor content;    // cells where no even/odd colour applies
    QColor contentText;
    QColor contentEven; // first, third... record
    QColor contentEvenText;
    QColor contentOdd;
    QColor contentOddText;
    QColor filterBox; // the filter panel
    QColor footer;
    QColor footerText;
    QColor group; // group rows
    QColor groupText;
    bool groupBold = false;
    QColor groupByBox;
    bool groupByBoxBold = false;
    QColor header;
    QColor headerText;
    bool headerBold = false;
    QColor inactive; // the selection while the grid has no focus
    QColor inactiveText;
    QColor preview;
    QColor previewText;
    QColor selection;
    QColor selectionText;
    QString selectionFontFamily;
    QColor incSearch; // the matched part of an incremental search
};

// The look nearly every screen uses.
const GridStyleSheet& standardYrk();

} // namespace yrk::grid
