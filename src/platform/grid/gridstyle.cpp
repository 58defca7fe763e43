/*
 * Builds the standard look of a grid on first use and hands out the same constant sheet from then
 * on, for painting code to read its colours and fonts from.
 */
#include "platform/grid/gridstyle.h"

namespace yrk::grid {

const GridStyleSheet& standardYrk()
{
    // A function-local static is initialised once, even with several threads, so callers may keep
    // the reference while the program runs.
    static const GridStyleSheet s = [] {
        GridStyleSheet g;
        g.name = QStringLiteral("StandardYRK");
        // Tahoma 8 where installed; the family list falls back to a sans font
        // that has the Romanian letters.
        g.font = QFont(QStringLiteral("Tahoma"));
        g.font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
        g.font.setPointSize(8);
        g.background = QColor(0xFF, 0xFF, 0xEA);
        // A fallback: the cell painter takes it when the even or odd colour is invalid, and both
        // are set below.
        g.content = QColor(0xD9, 0xEA, 0xF7);
        g.contentText = Qt::red;
        g.contentEven = QColor(0xD7, 0xD6, 0xB3);
        g.contentEvenText = Qt::black;
        g.contentOdd = QColor(0xE7, 0xE7, 0xD1);
        g.contentOddText = Qt::black;
        g.filterBox = QColor(0x99, 0x9A, 0x85);
        g.footer = QColor(0xD7, 0xD6, 0xB3);
        g.footerText = QColor(0x00, 0x00, 0x80);
        g.group = QColor(0xD7, 0xD6, 0xB3);
        g.groupText = Qt::black;
        g.groupBold = true;
        g.groupByBox = QColor(0xE0, 0xD9, 0xA7);
        g.groupByBoxBold = true;
        g.header = Qt::white;
        g.headerText = Qt::black;
        g.headerBold = true;
        g.inactive = QColor(0x94, 0xB1, 0xAB);
        g.inactiveText = Qt::black;
        g.preview = QColor(0xFF, 0xFF, 0xE1);
        g.previewText = QColor(0x00, 0x00, 0x80);
        g.selection = QColor(0xC0, 0xC0, 0xC0);
        g.selectionText = Qt::black;
        // Put ahead of the cell's own family when a selected cell is painted.
        g.selectionFontFamily = QStringLiteral("Arial Unicode MS");
        g.incSearch = QColor(0xE0, 0xD9, 0xA7);
        return g;
    }();
    return s;
}

} // namespace yrk::grid
