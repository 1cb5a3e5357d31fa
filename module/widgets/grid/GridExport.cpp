/*
 * Writes a grid's visible columns and rows to a file as tab-separated text, CSV, HTML, XML or an
 * Excel workbook. ExportGridView first gathers a Sheet of columns, an optional band row, the
 * source rows in order and the footer texts. Each writer then renders that same Sheet, asking the
 * view for each cell's display text. Each writer puts the output somewhere other than the target
 * first, through QSaveFile or a temp file that is renamed, and throws VxError when writing or
 * replacing fails.
 */
#include "grid/GridExport.h"

#include "errors/VxError.h"
#include "grid/GridProxyModel.h"
#include "memtable/FieldDef.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <pugixml.hpp>
#include <xlsxwriter.h>

#include <sstream>

namespace vx::widgets {

namespace {

/// The cells to write, collected once for every format.
struct Sheet {
    // Visible columns bound to a source column, in the view's column order.
    std::vector<const GridColumn*> columns;
    std::vector<QString> bandRow; ///< empty unless banded
    bool header = true;
    std::vector<int> rows; ///< source rows
    // One text per column, holding that column's footer items joined by newlines; it is used only
    // when hasFooter is set.
    std::vector<QString> footer;
    bool hasFooter = false;
};

Sheet Collect(const GridView& view, const GridProxyModel* display) {
    Sheet sheet;
    for (int i = 0; i < view.ColumnCount(); ++i) {
        const GridColumn& column = view.Column(i);
        if (column.visible && column.sourceColumn >= 0)
            sheet.columns.push_back(&column);
    }
    sheet.header = view.Options().header;
    // Columns without a valid band get an empty band caption, so the band row stays aligned with
    // the columns.
    if (view.Banded()) {
        for (const GridColumn* column : sheet.columns)
            sheet.bandRow.push_back(column->band >= 0 && column->band < view.BandCount()
                                        ? view.Band(column->band).caption
                                        : QString());
    }
    // With a display model, the proxy's row order is exported and rows that map to no source row
    // are skipped; without one, every source row is exported in source order.
    if (display) {
        for (int r = 0; r < display->rowCount(); ++r)
            if (const int source = display->SourceRow(r); source >= 0)
                sheet.rows.push_back(source);
    } else {
        for (int r = 0; r < view.SourceRowCount(); ++r)
            sheet.rows.push_back(r);
    }
    // A footer is written only when the view shows one and has items; columns without items get an
    // empty text.
    if (view.Options().footer && !view.FooterItems().empty()) {
        sheet.hasFooter = true;
        for (const GridColumn* column : sheet.columns) {
            QStringList texts;
            for (const QString& text : view.FooterTexts(*column))
                texts << text;
            sheet.footer.push_back(texts.join('\n'));
        }
    }
    return sheet;
}

std::string Utf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

QString CsvCell(const QString& text, QChar separator) {
    // Quotes only when needed. With a comma separator, a"b becomes "a""b" and a,b becomes "a,b",
    // while plain text passes through unchanged.
    if (!text.contains(separator) && !text.contains('"') && !text.contains('\n') &&
        !text.contains('\r'))
        return text;
    QString quoted = text;
    quoted.replace("\"", "\"\"");
    return '"' + quoted + '"';
}

void WriteDelimited(const GridView& view, const Sheet& sheet, const std::string& path,
                    QChar separator) {
    QSaveFile file(QString::fromStdString(path));
    // Text mode writes each line end as the platform's line end.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw VxError("无法写入文件: " + path);
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    auto line = [&](const std::vector<QString>& cells) {
        QStringList parts;
        for (const QString& cell : cells)
            parts << CsvCell(cell, separator);
        out << parts.join(separator) << '\n';
    };
    // The band row is written only together with the captions, and above them.
    if (!sheet.bandRow.empty() && sheet.header)
        line(sheet.bandRow);
    if (sheet.header) {
        std::vector<QString> captions;
        for (const GridColumn* column : sheet.columns)
            captions.push_back(column->caption);
        line(captions);
    }
    std::vector<QString> cells(sheet.columns.size());
    for (int row : sheet.rows) {
        for (std::size_t c = 0; c < sheet.columns.size(); ++c)
            cells[c] = view.DisplayText(row, *sheet.columns[c]);
        line(cells);
    }
    if (sheet.hasFooter)
        line(sheet.footer);
    out.flush();
    // QSaveFile replaces the target only on commit, so a failed write leaves any earlier file in
    // place.
    if (!file.commit())
        throw VxError("无法写入文件: " + path);
}

void WriteHtml(const GridView& view, const Sheet& sheet, const std::string& path) {
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        throw VxError("无法写入文件: " + path);
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    // All captions and cells are HTML-escaped, so text such as <b> appears literally.
    out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n"
           "<table border=\"1\" cellspacing=\"0\">\n";
    if (sheet.header) {
        if (!sheet.bandRow.empty()) {
            out << "<tr>";
            for (const QString& band : sheet.bandRow)
                out << "<th>" << band.toHtmlEscaped() << "</th>";
            out << "</tr>\n";
        }
        out << "<tr>";
        for (const GridColumn* column : sheet.columns)
            out << "<th>" << column->caption.toHtmlEscaped() << "</th>";
        out << "</tr>\n";
    }
    for (int row : sheet.rows) {
        out << "<tr>";
        for (const GridColumn* column : sheet.columns)
            out << "<td>" << view.DisplayText(row, *column).toHtmlEscaped() << "</td>";
        out << "</tr>\n";
    }
    if (sheet.hasFooter) {
        out << "<tr>";
        for (const QString& text : sheet.footer)
            out << "<td><b>" << text.toHtmlEscaped() << "</b></td>";
        out << "</tr>\n";
    }
    out << "</table>\n</body></html>\n";
    out.flush();
    if (!file.commit())
        throw VxError("无法写入文件: " + path);
}

void WriteXml(const GridView& view, const Sheet& sheet, const std::string& path) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Grid");
    pugi::xml_node columns = root.append_child("Columns");
    for (std::size_t c = 0; c < sheet.columns.size(); ++c) {
        pugi::xml_node column = columns.append_child("Column");
        // Columns without a field name are named Col_ plus their view index, for example Col_3.
        column.append_attribute("Name").set_value(
            sheet.columns[c]->fieldName.empty()
                ? ("Col_" + std::to_string(view.IndexOf(*sheet.columns[c]))).c_str()
                : sheet.columns[c]->fieldName.c_str());
        column.append_attribute("Caption").set_value(Utf8(sheet.columns[c]->caption).c_str());
        if (!sheet.bandRow.empty())
            column.append_attribute("Band").set_value(Utf8(sheet.bandRow[c]).c_str());
    }
    pugi::xml_node rows = root.append_child("Rows");
    for (int row : sheet.rows) {
        pugi::xml_node r = rows.append_child("Row");
        for (const GridColumn* column : sheet.columns)
            r.append_child("Cell").text().set(Utf8(view.DisplayText(row, *column)).c_str());
    }
    if (sheet.hasFooter) {
        pugi::xml_node footer = root.append_child("Footer");
        for (const QString& text : sheet.footer)
            footer.append_child("Cell").text().set(Utf8(text).c_str());
    }
    // The document is saved to path.tmp first; the old file is removed and the temp file renamed
    // only after that save succeeds.
    const std::string temp = path + ".tmp";
    if (!doc.save_file(temp.c_str(), "  ", pugi::format_default, pugi::encoding_utf8))
        throw VxError("无法写入文件: " + path);
    QFile::remove(QString::fromStdString(path));
    if (!QFile::rename(QString::fromStdString(temp), QString::fromStdString(path)))
        throw VxError("无法写入文件: " + path);
}

void Check(lxw_error error, const std::string& path) {
    if (error != LXW_NO_ERROR)
        throw VxError("导出Excel文件失败: " + path + " (" + lxw_strerror(error) + ")");
}

void WriteXlsx(const GridView& view, const Sheet& sheet, const std::string& path) {
    // The temp name keeps the .xlsx ending; workbook_close writes the file, and the target is
    // replaced only after that.
    const std::string temp = path + ".tmp.xlsx";
    lxw_workbook* book = workbook_new(temp.c_str());
    if (!book)
        throw VxError("无法写入文件: " + path);
    lxw_worksheet* ws = workbook_add_worksheet(book, nullptr);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    // Typed values are read only from a bound MemTable; otherwise the source model's EditRole data
    // is checked.
    MemTable* table = view.DataBound() ? view.DataSet() : nullptr;
    lxw_row_t r = 0;
    const auto cols = sheet.columns.size();
    // Empty texts leave the cell blank instead of writing an empty string.
    auto text = [&](lxw_row_t row, std::size_t c, const QString& value, lxw_format* format) {
        if (!value.isEmpty())
            worksheet_write_string(ws, row, lxw_col_t(c), Utf8(value).c_str(), format);
    };
    if (sheet.header) {
        if (!sheet.bandRow.empty()) {
            for (std::size_t c = 0; c < cols; ++c)
                text(r, c, sheet.bandRow[c], bold);
            ++r;
        }
        for (std::size_t c = 0; c < cols; ++c) {
            text(r, c, sheet.columns[c]->caption, bold);
            worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c),
                                 std::max(6.0, sheet.columns[c]->width / 7.0), nullptr);
        }
        ++r;
    }
    for (int row : sheet.rows) {
        for (std::size_t c = 0; c < cols; ++c) {
            const GridColumn& column = *sheet.columns[c];
            // A source column beyond the table's fields falls through to display text, and so does
            // a field that is not numeric.
            if (table && column.sourceColumn < table->FieldCount()) {
                const FieldType type = table->Def(column.sourceColumn).type;
                const Variant& value = table->ValueAt(row, column.sourceColumn);
                // Null values leave the cell empty.
                if (value.IsNull())
                    continue;
                // Fields that IsNumericField accepts, except Boolean, are written as numbers;
                // booleans and all other types go out as display text.
                if (IsNumericField(type) && type != FieldType::Boolean) {
                    worksheet_write_number(ws, r, lxw_col_t(c), value.AsDouble(), nullptr);
                    continue;
                }
            } else if (!table) {
                const QVariant value =
                    view.SourceModel()->index(row, column.sourceColumn).data(Qt::EditRole);
                const int id = value.typeId();
                // Only integer and floating variants become numbers; any other variant falls back
                // to display text.
                if (id == QMetaType::Int || id == QMetaType::Double || id == QMetaType::LongLong ||
                    id == QMetaType::UInt || id == QMetaType::Float) {
                    worksheet_write_number(ws, r, lxw_col_t(c), value.toDouble(), nullptr);
                    continue;
                }
            }
            text(r, c, view.DisplayText(row, column), nullptr);
        }
        ++r;
    }
    if (sheet.hasFooter) {
        for (std::size_t c = 0; c < cols; ++c)
            text(r, c, sheet.footer[c], bold);
    }
    // Closing writes the workbook, and a failure is thrown with libxlsxwriter's error text.
    Check(workbook_close(book), path);
    QFile::remove(QString::fromStdString(path));
    if (!QFile::rename(QString::fromStdString(temp), QString::fromStdString(path)))
        throw VxError("无法写入文件: " + path);
}

} // namespace

void ExportGridView(const GridView& view, const GridProxyModel* rows, const std::string& path,
                    ExportKind kind) {
    const Sheet sheet = Collect(view, rows);
    // Each kind picks its writer; text and CSV share one writer and differ only in the separator.
    switch (kind) {
    case ExportKind::Text:
        WriteDelimited(view, sheet, path, '\t');
        break;
    case ExportKind::Csv:
        WriteDelimited(view, sheet, path, ',');
        break;
    case ExportKind::Html:
        WriteHtml(view, sheet, path);
        break;
    case ExportKind::Xml:
        WriteXml(view, sheet, path);
        break;
    case ExportKind::Excel:
        WriteXlsx(view, sheet, path);
        break;
    }
}

} // namespace vx::widgets
