/*
 * Helpers the module runs over memory tables. WriteDataSetXML only packs its arguments into the
 * shared writer's options. The image-combo path works in three steps: FillImageComboSQL runs
 * statement text into a local table, FillImageCombo refills the combo box from a table, and
 * LoadImageComboItems reads each row's value, description and default flag for it.
 */
#include "data/adapters/DataSetUtils.h"

#include "data/TCoreDM.h"
#include "errors/VxError.h"
#include "xml/DataSetXmlWriter.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace vx {

int WriteDataSetXML(MemTable& table, hostapi::TVXXMLDocument& document, const std::string& path,
                    bool visibleOnly, bool advance, int rowLimit,
                    const std::vector<std::string>& fieldNames, bool asAttributes,
                    const std::string& rowElement) {
    core::DataSetXmlOptions options;
    options.visibleOnly = visibleOnly;
    options.advance = advance;
    options.rowLimit = rowLimit;
    options.fieldNames = fieldNames;
    options.asAttributes = asAttributes;
    options.rowElement = rowElement;
    return core::WriteDataSetXML(table, document, path, options);
}

TImageComboItems LoadImageComboItems(MemTable& table, const std::string& valueField,
                                     const std::string& defaultFlagField,
                                     const std::string& descriptionField) {
    TImageComboItems result;
    const Field& value = table.FieldByName(valueField);
    const Field& description = table.FieldByName(descriptionField);
    // The flag field is optional: an empty name or an unknown field gives no flag. Unknown value
    // and description fields throw through FieldByName instead.
    const Field* flag = defaultFlagField.empty() ? nullptr : table.FindField(defaultFlagField);
    for (table.First(); !table.Eof(); table.Next()) {
        result.items.push_back({description.AsString(), value.AsString()});
        // Each flagged row overwrites the default, so the last flagged row wins. The loop leaves
        // the table past its last row.
        if (flag && flag->AsString() == "1")
            result.defaultValue = value.AsString();
    }
    return result;
}

void FillImageCombo(QComboBox* combo, MemTable& table, const std::string& valueField,
                    std::string& defaultValue, const std::string& defaultFlagField,
                    const std::string& descriptionField) {
    if (!combo)
        throw VxError("无效的下拉列表.");
    // Cleared before loading, so a throw from the table leaves the caller with no stale default.
    defaultValue.clear();
    const TImageComboItems loaded =
        LoadImageComboItems(table, valueField, defaultFlagField, descriptionField);
    combo->setUpdatesEnabled(false);
    {
        // Blocks the combo's signals while it is cleared and refilled, so listeners see none of
        // the passing index changes.
        const QSignalBlocker blocker(combo);
        combo->clear();
        for (const TImageComboItem& item : loaded.items)
            combo->addItem(QString::fromStdString(item.description),
                           QString::fromStdString(item.value));
    }
    combo->setUpdatesEnabled(true);
    defaultValue = loaded.defaultValue;
}

void FillImageComboSQL(QComboBox* combo, const std::string& sqlText, const std::string& valueField,
                       std::string& defaultValue, const std::string& defaultFlagField,
                       const std::string& descriptionField) {
    if (!combo)
        throw VxError("无效的下拉列表.");
    std::unique_ptr<db::Query> query = CoreDM().NewQuery(false);
    query->SetText(sqlText);
    // Opens rather than executes, with detail log and roll back on error, at log level 0 with no
    // remark, and not through the connection's execute.
    CoreDM().ExecuteDataSet(*query, true, 0, {}, true, true, false);
    MemTable rows;
    // Rebuilds a local table from the query so the rows outlive the query, which is freed on
    // return.
    rows.LoadFromRowSource(*query, LoadMode::Rebuild);
    FillImageCombo(combo, rows, valueField, defaultValue, defaultFlagField, descriptionField);
}

} // namespace vx
