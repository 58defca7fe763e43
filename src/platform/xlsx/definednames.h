#pragma once
// The names a workbook defines for ranges of its sheets ("CanaApr" for
// "Sheet1!$A$1:$P$4500"), as Excel's name manager lists them: the hidden
// names Excel keeps for itself (print areas, filters) are left out.

#include "platform/xlsx/error.h"

#include <QString>
#include <vector>

namespace yrk::xlsx {

struct DefinedName {
    QString name;
    QString sheet;    // the sheet the range lies on
    int firstRow = 0; // 0-based, inclusive
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;
};

// The workbook's names in the order the file lists them; a name that does not
// stand for one rectangular range of one sheet is left out. A damaged file
// raises Error naming it.
std::vector<DefinedName> definedNames(const QString& path);

// "Sheet1!$A$1:$P$20", "'Foaia 1'!A1:P20", "Sheet1!$B$3": false for anything else.
bool parseRangeReference(const QString& text, DefinedName& out);

} // namespace yrk::xlsx
