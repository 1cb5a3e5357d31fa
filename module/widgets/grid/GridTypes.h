#pragma once
// The parts a grid view is made of: columns, bands (captions above groups of columns) and footer
// summary items. Plain data; the view (GridView) owns them and tells the widget when they change.
#include <QString>

#include <string>

namespace vx::widgets {

/// Text is no summary: a fixed text the window puts under a column (its format is the text).
enum class SummaryKind { None, Sum, Average, Max, Min, Count, Text };

/// What kind of values a column holds, for deciding which totals make sense.
enum class ValueClass { None, Numeric, DateTime, Text, Other };

struct GridColumn {
    std::string fieldName; ///< the field of the memory table; empty for unbound columns
    int sourceColumn = -1; ///< the model column shown; -1 when the field no longer exists
    QString caption;
    bool visible = true;
    int width = 80;
    bool editing = true;
    bool sizing = true; ///< the user may drag its width
    bool filtering = true;
    bool sorting = true;
    bool moving = true;
    bool cellMerge = false;
    bool showCaption = true; ///< columns without a caption option are not saved in layouts
    int groupIndex = -1;     ///< position among the grouping columns, -1 when not grouped
    int band = -1;           ///< the band it sits in, -1 in unbanded views
    bool hasIme = false;     ///< the editor has an input method setting
    int imeMode = -1;
    QString imeName;
    /// The column's own footer summary (the item list below is what the footer shows).
    SummaryKind footerKind = SummaryKind::None;
    QString footerFormat;
};

struct GridBand {
    QString caption;
    bool visible = true;
    int parent = -1; ///< the enclosing band, -1 at the top
};

struct GridSummaryItem {
    const GridColumn* column = nullptr;
    SummaryKind kind = SummaryKind::None;
    QString format; ///< "0.######", "合计(0.######)", "共(0)条" ...; the text itself for Text
};

/// The view's switches; the layout document saves most of them.
struct GridOptions {
    bool indicator = false;
    bool rowNumbers = false;  ///< the indicator shows row numbers
    QString indicatorCaption; ///< the heading above the indicator ("序号"); empty: none
    bool footer = false;
    bool multipleFooterSummaries = false;
    bool groupByBox = false;
    bool groupFooters = false; ///< group footers shown when a group is expanded
    bool groupSummaryAligned = false;
    bool editing = true;
    bool autoColumnWidth = false; ///< columns stretched to the view's width
    bool header = true;
    bool quickCustomization = true;
};

} // namespace vx::widgets
