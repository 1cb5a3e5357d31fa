/*
 * Converts grid view settings to and from an XML layout document and moves that document through
 * the host's grid configuration service, keyed by module, form and grid name. BuildGridLayout and
 * GridLayoutText write a "Root" element with switches and one "Ie" per captioned column.
 * ApplyGridLayout reads one back, matching elements to columns by field name or by "Col_" name,
 * and applies each element's settings through ApplyColumn. Load, Edit and Delete get the service,
 * set the key with SetKey, then call it, and Check turns failed results into VxError. Export asks
 * for a file through a replaceable chooser and writes the view with its options changed for the
 * duration.
 */
#include "services/GridLayout.h"

#include "errors/VxError.h"
#include "frame/TVxApplication.h"
#include "frame/forms/TVxBaseForm.h"
#include "frame/forms/WindowHandles.h"
#include "hostapi/GridConfig.h"
#include "text/Format.h"

#include <QFileDialog>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

namespace vx::module {

using widgets::GridColumn;
using widgets::GridView;
using widgets::SummaryKind;
using widgets::ValueClass;

namespace {

constexpr const char* DefaultNumberFormat = "0.######";

// Passes the byte count explicitly, so the copy keeps every byte of the UTF-8 data.
std::string Utf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

const char* Flag(bool on) {
    return on ? "1" : "0";
}

void Set(pugi::xml_node node, const char* name, const std::string& value) {
    node.append_attribute(name).set_value(value.c_str());
}

// Accepts only a complete decimal number: a missing, empty or partly numeric attribute such as
// "12px" gives nullopt, so the caller keeps its current value or default.
std::optional<int> ToInt(const char* text) {
    if (!text || !*text)
        return std::nullopt;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0')
        return std::nullopt;
    return int(value);
}

/// "1" on, another value off, missing keeps the current value.
void ReadSwitch(pugi::xml_node node, const char* name, bool& target) {
    if (const pugi::xml_attribute a = node.attribute(name))
        target = std::string_view(a.value()) == "1";
}

// Unlike ReadSwitch, a missing attribute counts as off here.
bool IsOne(pugi::xml_node node, const char* name) {
    return std::string_view(node.attribute(name).value()) == "1";
}

struct FooterAttribute {
    const char* name;
    SummaryKind kind;
    const char* captionedFormat;
};

// The attribute names, in order, are written by BuildGridLayout and read by ApplyColumn. The
// captioned formats are used when the root's "FooterFormat" is "1".
constexpr FooterAttribute FooterAttributes[] = {
    {"F_Sum", SummaryKind::Sum, "合计(0.######)"},
    {"F_Average", SummaryKind::Average, "平均值(0.######)"},
    {"F_Max", SummaryKind::Max, "最大值(0.######)"},
    {"F_Min", SummaryKind::Min, "最小值(0.######)"},
    {"F_Count", SummaryKind::Count, "共(0)条"},
};

// A footer item belongs to a column by pointer identity, so this only finds items of that very
// column object.
bool HasFooterItem(const GridView& view, const GridColumn& column, SummaryKind kind) {
    for (const auto& item : view.FooterItems())
        if (item.column == &column && item.kind == kind)
            return true;
    return false;
}

/// The kind a footer item really gets: totals that make no sense for the column's values get
/// none (the item stays, empty).
SummaryKind UsableKind(SummaryKind wanted, ValueClass values) {
    // For example, Sum on a text column becomes None, and Max on a date-time column stays Max.
    // Count and any other kind pass through unchanged.
    switch (wanted) {
    case SummaryKind::Sum:
    case SummaryKind::Average:
        return values == ValueClass::Numeric ? wanted : SummaryKind::None;
    case SummaryKind::Max:
    case SummaryKind::Min:
        return values == ValueClass::Numeric || values == ValueClass::DateTime ? wanted
                                                                               : SummaryKind::None;
    default:
        return wanted;
    }
}

void ApplyColumn(GridView& view, GridColumn& column, pugi::xml_node ie, bool autoWidth,
                 bool cellMergeAllowed, bool captionedFooter, bool dataBound) {
    // A missing or non-numeric "ByBox" ungroups the column (-1) instead of keeping its current
    // group.
    column.groupIndex = ToInt(ie.attribute("ByBox").value()).value_or(-1);
    ReadSwitch(ie, "Visible", column.visible);
    column.caption = QString::fromUtf8(ie.attribute("Caption").value());
    // With AutoWidth the stored widths are ignored, because AutoSizeColumns sets them later.
    if (!autoWidth)
        if (const auto width = ToInt(ie.attribute("Width").value()))
            column.width = *width;
    // The IME settings are taken only for columns that have an IME and only for a non-negative
    // mode; "Ime" is read only in that case.
    if (const auto ime = ToInt(ie.attribute("ImeMode").value());
        ime && *ime >= 0 && column.hasIme) {
        column.imeMode = *ime;
        column.imeName = QString::fromUtf8(ie.attribute("Ime").value());
    }
    // Merging needs both the root's "CellMerg" switch and the column's own.
    column.cellMerge = cellMergeAllowed && IsOne(ie, "CellMerg");
    ReadSwitch(ie, "Move", column.moving);
    ReadSwitch(ie, "Sort", column.sorting);
    ReadSwitch(ie, "Filter", column.filtering);
    ReadSwitch(ie, "Sizing", column.sizing);

    const ValueClass values = view.ValueClassOf(column);
    // Every footer switch that is "1" adds its own footer item, so a column can carry several
    // summaries. Its footerKind ends up as the kind of the last one applied.
    for (const FooterAttribute& f : FooterAttributes) {
        if (!IsOne(ie, f.name))
            continue;
        // A column without typed data can only be counted.
        if (dataBound && values == ValueClass::None && f.kind != SummaryKind::Count)
            continue;
        const SummaryKind kind = UsableKind(f.kind, values);
        column.footerKind = kind;
        column.footerFormat = DefaultNumberFormat;
        QString format;
        // The displayed format follows the stored kind f.kind, not the usable kind, so a Sum
        // turned into None still gets the number format.
        if (captionedFooter)
            format = QString::fromUtf8(f.captionedFormat);
        else
            format = f.kind == SummaryKind::Count ? QStringLiteral("0")
                                                  : QString::fromUtf8(DefaultNumberFormat);
        view.AddFooterItem(column, kind, format);
    }
}

// Walks up the parent chain to the first widget, skipping non-widget owners, which
// GridView::parent() may return.
QWidget* OwningWidget(const GridView& view) {
    for (QObject* o = view.parent(); o; o = o->parent())
        if (o->isWidgetType())
            return static_cast<QWidget*>(o);
    return nullptr;
}

// An empty result covers three cases: no bridge, a bridge not bound to a host, and a host that
// refuses the service with VxError. Callers treat all three as "no layouts".
ComPtr<hostapi::IVXGridConfig> GridConfigService() {
    TVxApplication* bridge = AppBridgePtr();
    if (!bridge || !bridge->HostBound())
        return {};
    try {
        return bridge->GetGridConfig().As<hostapi::IVXGridConfig>();
    } catch (const VxError&) {
        return {}; // the host offers no layouts
    }
}

std::string LastErrorOf(hostapi::IVXGridConfig& config) {
    std::string text;
    config.LastError(text);
    return text;
}

// The service's own last error text is preferred; the fixed message is used only when that text is
// empty.
void Check(HRESULT hr, hostapi::IVXGridConfig& config) {
    if (Failed(hr)) {
        const std::string text = LastErrorOf(config);
        throw VxError(text.empty() ? "表格设置服务调用失败." : text);
    }
}

// The three key parts must be set before Layout, EditLayout or DeleteLayout; each failure stops at
// once with Check's error.
void SetKey(hostapi::IVXGridConfig& config, const GridView& view, const std::string& gridName) {
    const GridLayoutKey key = GridLayoutKeyOf(view, gridName);
    Check(config.SetModule(key.module), config);
    Check(config.SetForm(key.form), config);
    Check(config.SetGrid(key.grid), config);
}

/// Reads the stored layout and applies it; false when none is stored.
bool ApplyStored(hostapi::IVXGridConfig& config, GridView& view) {
    ComPtr<hostapi::TVXXMLNode> root;
    // A successful call with no root node means nothing is stored for this key.
    Check(config.Layout(root.Put()), config);
    if (!root)
        return false;
    ApplyGridLayout(view, root->Native(), view.DataBound());
    return true;
}

// A function-local static, shared by every export, which SetExportFileChooser replaces. While it
// is empty, the Qt save dialog is used.
ExportFileChooser& Chooser() {
    static ExportFileChooser chooser;
    return chooser;
}

bool AskForFile(const std::string& title, std::string& path, int& typeIndex) {
    if (Chooser())
        return Chooser()(title, path, typeIndex);
    const QStringList filters = {
        QStringLiteral("文本文件 (*.txt)"), QStringLiteral("网页 (*.html)"),
        QStringLiteral("XML 交换文件 (*.xml)"), QStringLiteral("Excel 表格 (*.xlsx)"),
        QStringLiteral("纯文本文件 (*.csv)")};
    // typeIndex is 1-based, while the list is 0-based; an index outside 1..5 preselects nothing.
    QString selected = filters.value(typeIndex - 1);
    const QString chosen =
        QFileDialog::getSaveFileName(nullptr, QString::fromStdString(title),
                                     QString::fromStdString(path), filters.join(";;"), &selected);
    if (chosen.isEmpty())
        return false;
    path = Utf8(chosen);
    // Maps back to the 1-based index. A selected filter not in the list gives indexOf -1, so
    // typeIndex becomes 0, which ExportKindOfType reports as unknown.
    typeIndex = int(filters.indexOf(selected)) + 1;
    return true;
}

const char* ExtensionOf(widgets::ExportKind kind) {
    switch (kind) {
    case widgets::ExportKind::Text:
        return ".txt";
    case widgets::ExportKind::Html:
        return ".html";
    case widgets::ExportKind::Xml:
        return ".xml";
    case widgets::ExportKind::Excel:
        return ".xlsx";
    case widgets::ExportKind::Csv:
        return ".csv";
    }
    return "";
}

} // namespace

GridLayoutKey GridLayoutKeyOf(const GridView& view, const std::string& gridName) {
    GridLayoutKey key;
    // Each key part stays empty when its source is missing: no bridge gives no module, and no
    // owning widget gives no form.
    if (TVxApplication* bridge = AppBridgePtr())
        key.module = bridge->ModuleName();
    if (const QWidget* owner = OwningWidget(view))
        key.form = DocumentedClassName(*owner->window());
    key.grid = gridName;
    // The grid name falls back from the caller's name to the view's object name, then to the
    // owning widget's object name.
    if (key.grid.empty())
        key.grid = Utf8(view.objectName());
    if (key.grid.empty())
        if (const QWidget* owner = OwningWidget(view))
            key.grid = Utf8(owner->objectName());
    return key;
}

namespace {

/// The name a column is saved under: its field in dataset-bound views; otherwise "Col_" and
/// the model column it shows, which stays the same when the user moves columns about (its
/// place in the view does not).
std::string LayoutName(const GridView& view, const GridColumn& column, int index) {
    // For example, a column showing model column 3 is saved as "Col_3"; a column without a source
    // column at view index 2 becomes "Col_2".
    if (view.DataBound())
        return column.fieldName;
    return "Col_" + std::to_string(column.sourceColumn >= 0 ? column.sourceColumn : index);
}

// Returns the first column whose layout name matches, or nullptr when none does.
GridColumn* ColumnByLayoutName(GridView& view, std::string_view name) {
    for (int i = 0; i < view.ColumnCount(); ++i)
        if (LayoutName(view, view.Column(i), i) == name)
            return &view.Column(i);
    return nullptr;
}

} // namespace

void BuildGridLayout(const GridView& view, pugi::xml_node root, bool fixed,
                     const std::string& filter) {
    const widgets::GridOptions& options = view.Options();
    Set(root, "Indicator", Flag(options.indicator));
    Set(root, "Indicator_Serial", Flag(options.rowNumbers));
    Set(root, "Footer", Flag(options.footer));
    Set(root, "GroupBox", Flag(options.groupByBox));
    Set(root, "Fixed", Flag(fixed));
    Set(root, "ReadOnly", Flag(options.editing));
    root.append_child("CustomFilter").text().set(filter.c_str());
    for (int i = 0; i < view.ColumnCount(); ++i) {
        const GridColumn& column = view.Column(i);
        // Columns without a shown caption are left out of the document, so ApplyGridLayout never
        // finds an element for them.
        if (!column.showCaption)
            continue;
        pugi::xml_node ie = root.append_child("Ie");
        Set(ie, "Name", LayoutName(view, column, i));
        Set(ie, "ByBox", std::to_string(column.groupIndex));
        Set(ie, "Caption", Utf8(column.caption));
        Set(ie, "Visible", Flag(column.visible));
        Set(ie, "Editing", Flag(column.editing));
        if (column.hasIme) {
            Set(ie, "ImeMode", std::to_string(column.imeMode));
            Set(ie, "Ime", Utf8(column.imeName));
        }
        Set(ie, "Sizing", Flag(column.sizing));
        Set(ie, "Width", std::to_string(column.width));
        Set(ie, "Filter", Flag(column.filtering));
        Set(ie, "Sort", Flag(column.sorting));
        Set(ie, "Move", Flag(column.moving));
        Set(ie, "CellMerg", Flag(column.cellMerge));
        // Footer switches are written only for dataset-bound views; other views get "IsNum" "0"
        // and no footer attributes.
        if (view.DataBound()) {
            for (const FooterAttribute& f : FooterAttributes)
                Set(ie, f.name, Flag(HasFooterItem(view, column, f.kind)));
        } else {
            Set(ie, "IsNum", "0");
        }
    }
}

std::string GridLayoutText(const GridView& view, bool fixed, const std::string& filter) {
    pugi::xml_document doc;
    BuildGridLayout(view, doc.append_child("Root"), fixed, filter);
    std::ostringstream out;
    // Raw format with no declaration gives the document as one line of text, in the form
    // EditGridLayout hands to the host.
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

void ApplyGridLayout(GridView& view, pugi::xml_node root, bool dataBound,
                     const std::function<int(const QString&)>& textWidth) {
    const bool serial = IsOne(root, "Indicator_Serial");
    const bool footer = IsOne(root, "Footer");
    const bool groupBox = IsOne(root, "GroupBox");
    // For dataset-bound views a missing "Fixed" counts as fixed, and only "0" turns it off. Views
    // without a dataset are always fixed.
    const bool fixed = dataBound ? std::string_view(root.attribute("Fixed").value()) != "0" : true;
    const bool autoWidth = IsOne(root, "AutoWidth");
    const bool cellMerge = IsOne(root, "CellMerg");
    const bool captionedFooter = IsOne(root, "FooterFormat");

    // Every change happens between BeginUpdate and EndUpdate; the catch ends the update before
    // rethrowing, so an error never leaves the view locked.
    view.BeginUpdate();
    try {
        widgets::GridOptions& options = view.Options();
        options.indicator = serial || IsOne(root, "Indicator");
        options.rowNumbers = serial;
        options.groupByBox = groupBox;
        options.footer = footer;
        options.autoColumnWidth = false;
        options.multipleFooterSummaries = footer;
        options.groupFooters = groupBox;
        options.groupSummaryAligned = groupBox;
        // Existing footer items are removed first, so that ApplyColumn's items replace them
        // instead of adding to them.
        view.ClearFooterItems();

        // Positions count only the elements that found a column: a removed field or a column
        // the document does not name must not push the others onto wrong places.
        int position = 0;
        std::vector<const GridColumn*> placed;
        for (pugi::xml_node ie : root.children("Ie")) {
            // When fixed, reading stops once every column has a position; later elements, even
            // ones naming columns, are ignored.
            if (fixed && position > view.ColumnCount() - 1)
                break;
            GridColumn* column = dataBound ? view.ColumnByField(ie.attribute("Name").value())
                                           : ColumnByLayoutName(view, ie.attribute("Name").value());
            if (!column)
                continue;
            // A column named twice keeps its first position, but the later element's settings
            // still overwrite the earlier ones.
            if (std::find(placed.begin(), placed.end(), column) == placed.end()) {
                view.SetColumnIndex(*column, position);
                placed.push_back(column);
                ++position;
            }
            ApplyColumn(view, *column, ie, autoWidth, cellMerge, captionedFooter, dataBound);
        }
        if (view.Banded())
            view.UpdateBandVisibility();
        if (autoWidth)
            view.AutoSizeColumns(textWidth);
        view.NotifyChanged();
    } catch (...) {
        view.EndUpdate();
        throw;
    }
    view.EndUpdate();
    // Groups are refreshed only after the update has ended, and only when some column is grouped.
    if (!view.GroupColumns().empty())
        view.RefreshGroups();
}

bool LoadGridLayout(GridView& view, const std::string& gridName) {
    ComPtr<hostapi::IVXGridConfig> config = GridConfigService();
    if (!config)
        return false;
    // Any std::exception from the key or the apply is logged, shown to the user and answered with
    // false, so callers never see it.
    try {
        SetKey(*config, view, gridName);
        return ApplyStored(*config, view);
    } catch (const std::exception& error) {
        AppBridge().WriteLog(5, "GridLayout", error.what(), "加载表格设置失败.");
        AppBridge().ShowMessage("加载表格设置失败.", hostapi::MsgStyle::Error);
        return false;
    }
}

void EditGridLayout(GridView& view, bool fixed, const std::string& gridName,
                    const std::string& filter) {
    // Bound views need an assigned, open dataset; otherwise a warning is shown and the host is
    // never called.
    if (view.DataBound()) {
        const char* problem = !view.DataSet() ? "没有指定数据集, 加载表格设置失败."
                              : !view.DataSet()->Active() ? "没有打开数据集, 加载表格设置失败."
                                                          : nullptr;
        if (problem) {
            AppBridge().ShowMessage(problem, hostapi::MsgStyle::Warning);
            return;
        }
    }
    ComPtr<hostapi::IVXGridConfig> config = GridConfigService();
    if (!config)
        return;
    try {
        SetKey(*config, view, gridName);
        // Only dataset-bound views pass the caller's fixed switch; all other views always send
        // fixed as "1".
        const std::string text = GridLayoutText(view, view.DataBound() ? fixed : true, filter);
        const QWidget* owner = OwningWidget(view);
        // The host sets changed to non-zero when the user saved a new layout, which is then read
        // back and applied.
        int changed = 0;
        Check(config->EditLayout(HandleOf(owner ? owner->window() : nullptr), text, changed),
              *config);
        if (changed != 0)
            ApplyStored(*config, view);
    } catch (const std::exception& error) {
        // Every failure in this block, including the service's own message, is rethrown with the
        // fixed prefix in front.
        throw VxError(std::string("设置表格设置失败.") + error.what());
    }
}

void DeleteGridLayout(GridView& view, const std::string& gridName) {
    ComPtr<hostapi::IVXGridConfig> config = GridConfigService();
    if (!config)
        return;
    try {
        SetKey(*config, view, gridName);
        Check(config->DeleteLayout(), *config);
    } catch (const std::exception&) {
        // The cause is replaced by a fixed message, and the success message is shown only when the
        // delete went through.
        throw VxError("删除表格设置失败.");
    }
    AppBridge().ShowMessage("删除表格设置成功.", hostapi::MsgStyle::Information);
}

widgets::ExportKind ExportKindOfType(int typeIndex, bool& known) {
    // 4 and every unknown index fall into the default case and return Excel, so callers must check
    // known rather than the returned kind.
    known = typeIndex >= 1 && typeIndex <= 5;
    switch (typeIndex) {
    case 1:
        return widgets::ExportKind::Text;
    case 2:
        return widgets::ExportKind::Html;
    case 3:
        return widgets::ExportKind::Xml;
    case 5:
        return widgets::ExportKind::Csv;
    default:
        return widgets::ExportKind::Excel;
    }
}

void SetExportFileChooser(ExportFileChooser chooser) {
    Chooser() = std::move(chooser);
}

void ExportGrid(widgets::GridControl& grid, const std::string& baseName) {
    const std::string folder = AppBridge().GetPathInfo().WorkPath + "Export";
    std::error_code ec;
    // The error code form keeps create_directories from throwing; an existing folder is fine, and
    // the check below covers both failure and a non-folder path.
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder))
        throw VxError(
            vx::Format("访问 [%s] 文件夹失败.\r\n该文件夹只读或无权限操作.", {Variant(folder)}));
    std::string path = folder + "/" + baseName;
    // Excel is preselected; AskForFile may change both the path and the type.
    int typeIndex = 4; // Excel
    if (!AskForFile("导出 - " + baseName, path, typeIndex))
        return;
    ExportGridToFile(grid, path, typeIndex);
}

void ExportGridToFile(widgets::GridControl& grid, const std::string& path, int typeIndex) {
    bool known = false;
    const widgets::ExportKind kind = ExportKindOfType(typeIndex, known);
    if (!known)
        throw VxError("导出文件类型错误.");
    std::string target = path;
    const std::string extension = ExtensionOf(kind);
    // The extension is appended whenever it differs: "report" becomes "report.xlsx", and
    // "report.xls" becomes "report.xls.xlsx".
    if (std::filesystem::path(target).extension() != extension)
        target += extension;

    GridView& view = grid.View();
    widgets::GridOptions& options = view.Options();
    const widgets::GridOptions before = options;
    const bool plain = !view.Banded();
    AppBridge().ShowWaitText("正在导出,请稍候...");
    // The destructor runs on return and on exceptions alike, so the wait text is hidden and the
    // options restored even when the export throws.
    struct Restore {
        GridView& view;
        widgets::GridOptions before;
        bool plain;
        ~Restore() {
            try {
                if (AppBridgePtr())
                    AppBridge().HideWaitText();
            } catch (...) { // the wait text of a lost host does not matter here
            }
            // Only plain views had their options changed, so only they are restored.
            if (!plain)
                return;
            // Everything goes back to what the user had, the indicator included.
            widgets::GridOptions& options = view.Options();
            options.header = before.header;
            options.indicator = before.indicator;
            options.rowNumbers = before.rowNumbers;
            options.quickCustomization = before.quickCustomization;
            view.NotifyChanged();
        }
    } restore{view, before, plain};
    // While a plain view is written, the header is shown and the indicator, row numbers and quick
    // customization are hidden.
    if (plain) {
        options.header = true;
        options.indicator = false;
        options.rowNumbers = false;
        options.quickCustomization = false;
        view.NotifyChanged();
    }
    widgets::ExportGridView(view, &grid.DisplayModel(), target, kind);
}

} // namespace vx::module
