#pragma once
// What the generic code mapping window does, without widgets: the interface platforms, the
// mapping categories of the chosen one, the hospital records of a category with their
// mappings, the edit strip that maps the current record, deleting mappings and categories,
// and the categories' export script.
//
// The record statements are built from the category's own table, column and statement texts
// (checked as names when the category was stored); what the clerk types reaches the database
// only as bound values.
#include "memtable/MemTable.h"
#include "values/DateTime.h"
#include "windows/codematch/CodeMatchCategory.h"
#include "windows/common/ClerkContext.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vx::codematch {

inline constexpr const char* Caption = "编码对照";
inline constexpr const char* CategoryCaption = "对照分类编辑";

inline constexpr int SqlPlatforms = 13403, SqlCategories = 13407, SqlDeleteCategories = 13408,
                     SqlRecords = 13409, SqlDeleteMappings = 13410, SqlExternalPicker = 13411,
                     SqlCategoryUse = 13412;

enum class CategoryMode { Edit = 2, New = 3 };

/// The edit strip: the external item the current record is mapped to.
struct MappingStrip {
    std::string name;    ///< edtZAM08 第三方项目名称
    std::string code;    ///< edtZAM04 第三方项目编码
    std::string explain; ///< edtZAM07 第三方项目说明
    std::optional<vx::DateTime> from, until;
};

/// The window side; unset answers: Yes, nothing chosen, nothing shown.
struct CodeMatchUi {
    /// A message with its own title; `warning` for the warning icon, else information.
    std::function<void(const std::string& text, const std::string& title, bool warning)> tell;
    /// A yes/no question with its own title.
    std::function<bool(const std::string& text, const std::string& title)> ask;
    std::function<void(const std::string& text)> busy;
    /// The category dialog: `store` keeps what the clerk confirmed and answers its id (raising
    /// when it refuses); true when the dialog closed with OK.
    std::function<bool(CategoryMode mode, CategoryDraft& draft,
                       const std::function<int(const CategoryDraft&)>& store)>
        editCategory;
    /// The file to export to, proposed `name`; empty when cancelled.
    std::function<std::string(const std::string& name)> savePath;
    /// Writes the export file.
    std::function<void(const std::string& path, const std::string& text)> writeFile;
};

class CodeMatchLogic {
public:
    CodeMatchLogic(windows::ClerkUi clerkUi, CodeMatchUi ui,
                   std::unique_ptr<windows::InsuranceCentre> centre,
                   std::unique_ptr<data::DataPort> data);
    ~CodeMatchLogic();
    CodeMatchLogic(const CodeMatchLogic&) = delete;
    CodeMatchLogic& operator=(const CodeMatchLogic&) = delete;

    void SetClerkUi(windows::ClerkUi ui) { m_clerkUi = std::move(ui); }
    void SetUi(CodeMatchUi ui) { m_ui = std::move(ui); }

    /// The enabled platforms; the first chosen and its categories loaded.
    void Open();
    int Platform() const { return m_platform; }
    std::string PlatformName() const;
    void SetPlatform(int platform);

    /// The category under the cursor changed (or the list closed): no records, a clear strip.
    void CategoryChanged();
    /// The record under the cursor changed: a clear strip.
    void RecordChanged();
    bool HasCategory() const;
    bool HasRecord() const;

    void QueryMatched();
    void QueryUnmatched();
    /// Opening by the host with "Query=Matched" or "Query=Unmatched": that list of the first
    /// category, without a message.
    void OpenWithText(const std::string& text);
    /// The category's records whose code or name holds `text`, with their mappings.
    void SearchRecords(const std::string& text);
    /// The picker over the external codes the category knows, with `text`.
    void SearchExternal(const std::string& text);

    void SaveMapping();
    void DeleteMapping();

    void NewCategory(bool child);
    void EditCategory();
    void DeleteCategory();
    void ExportCategories();

    void ClearStrip();

    MappingStrip strip;
    vx::MemTable kbmEAA1, kbmZAL1, kbmZAM1;

    windows::ClerkContext& Context() { return m_context; }

private:
    void LoadCategories();
    /// "ZAL01 = '<id>'" for the current category.
    std::string CategoryCondition() const;
    std::string SelectList() const;
    /// The records of the category left-joined to their mappings.
    std::string JoinedSource() const;
    void LoadRecords(const std::string& source, const std::string& condition);
    void LoadMatched();
    void LoadUnmatched();
    void Tell(const std::string& text, const std::string& title, bool warning);
    bool Ask(const std::string& text, const std::string& title);
    void Busy(const std::string& text);
    void Focus(const char* control);

    windows::ClerkUi m_clerkUi;
    CodeMatchUi m_ui;
    std::unique_ptr<windows::InsuranceCentre> m_centre;
    std::unique_ptr<data::DataPort> m_data;
    windows::ClerkContext m_context;
    int m_platform = 0;
    bool m_loading = false;
};

/// What the record grid's state column shows for ZAM13: "已对照" or "未对照".
std::string MappingStateText(const vx::Variant& state);

} // namespace vx::codematch
