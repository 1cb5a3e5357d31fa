#pragma once
// The colours and font that every grid of the module takes. The module sets them from the
// host's look (its style repository); a colour left invalid keeps Qt's own.
#include <QColor>
#include <QFont>

namespace vx::widgets {

struct GridColours {
    QColor background;
    QColor text;
};

struct GridLook {
    GridColours content;    ///< rows
    GridColours contentOdd; ///< every second row
    GridColours header;     ///< column and band captions
    GridColours footer;     ///< the totals under the columns
    GridColours groupByBox;
    GridColours indicator; ///< the row-number column
    GridColours selection; ///< the current row
    GridColours inactive;  ///< the current row while the grid has no focus
    QFont font;            ///< the grid's text; the window's font when not set
    bool fontSet = false;
};

const GridLook& CurrentGridLook();
/// Takes the look for every grid: those open now repaint with it, new ones start with it.
void SetGridLook(const GridLook& look);

} // namespace vx::widgets
