#pragma once
// What the institution window (window 1) does, without widgets: the insurance institutions as
// a tree with the sub-centres of the selected one, their edit dialogs' checks and saves, the
// deletes, the import of institutions from the host's component registry, and on the
// development database the developer's exports.
//
// Call order: construct with the collaborators, Open, then any operation. Failures are raised
// as vx::VxError with the text the administrator sees; nothing is half saved or half deleted.
#include "memtable/MemTable.h"
#include "windows/common/ClerkContext.h"
#include "windows/registry/InstitutionTree.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vx {

namespace registry {

inline constexpr const char* Caption = "医疗保险机构";
inline constexpr const char* InstitutionCaption = "保险机构信息";
inline constexpr const char* SubCentreCaption = "保险分中心(分管机构)";
inline constexpr int SqlInstitutions = 2154, SqlDeleteInstitution = 2155, SqlReadInstitution = 2156,
                     SqlSaveInstitution = 2157, SqlSubCentres = 2158, SqlSaveSubCentre = 2159,
                     SqlDeleteSubCentre = 2160;
/// The database the developer's actions belong to (the name, never a part of it).
inline constexpr const char* DevelopmentDatabase = "Vantorix_Dev";
inline constexpr const char* ImportPrompt =
    "请输入要生成保险机构的产品ID(Core_Components.ID), "
    "如果要生成多个保险机构，输入格式：起始产品ID-结束产品ID";

/// Whether `name` is the development database; letter case does not count, as on its server.
bool IsDevelopmentDatabase(const std::string& name);

/// The import's answer as the first and last component ID: "12" is 12 to 12, "12-15" 12 to
/// 15, a second part that is no number repeats the first. Raises "输入错误！ " when the first
/// part is no positive number.
std::pair<int, int> ParseImportRange(const std::string& answer);

/// A driver file as the host loads it: a bare file name, without "/", "\" or "..".
bool IsBareFileName(const std::string& file);

/// One institution as its dialog edits it; the ID as typed.
struct InstitutionDraft {
    std::string id;
    std::string code, name, hospitalCode, driver, version, developer, description;
    bool useInterface = true;
    int order = 0;
    int parent = NoParent;
    bool enabled = true;
    bool readOnly = false;
};

/// One sub-centre as its dialog edits it; id 0 for a new one.
struct SubCentreDraft {
    int id = 0;
    std::string code, name;
    int institution = 0;
};

} // namespace registry

class RegistryLogic {
public:
    static constexpr const char* Caption = registry::Caption;

    /// `data` must be set; the logic owns it. The registry window sends no insurance
    /// commands: its centre is only there for the shared clerk context.
    RegistryLogic(windows::ClerkUi ui, std::unique_ptr<data::DataPort> data,
                  std::unique_ptr<windows::InsuranceCentre> centre = {});
    ~RegistryLogic();
    RegistryLogic(const RegistryLogic&) = delete;
    RegistryLogic& operator=(const RegistryLogic&) = delete;

    void SetUi(windows::ClerkUi ui) { m_ui = std::move(ui); }
    data::DataPort& Data() { return *m_data; }

    /// Recognises the development database and loads both lists.
    void Open();
    bool Development() const { return m_development; }

    /// 刷新(&R): both lists again, "刷新完毕！".
    void Refresh();
    /// Both lists again without a message, the selection kept on `institution` when listed.
    void Reload(int institution);
    /// 刷新(&L): the sub-centres again when an institution is selected.
    void RefreshSubCentres();

    /// The tree of kbmIAA1's rows in display order.
    const std::vector<registry::TreeNode>& Tree() const { return m_tree; }
    /// Changes whenever the list is loaded again.
    int TreeVersion() const { return m_treeVersion; }
    /// Selects the institution; its sub-centres are loaded. 0 or an unknown id: nothing changes.
    void SelectInstitution(int institution);
    /// The selected institution's IAA01, 0 when the list is empty.
    int CurrentInstitution() const;

    /// The dialog's start: a new institution (add) or the selected one (edit). Edit of an
    /// empty list raises "当前没有数据可以编辑！".
    registry::InstitutionDraft NewInstitution() const;
    registry::InstitutionDraft EditInstitution() const;
    /// The dialog's OK: checks in the dialog's order (focus on the field), in add mode refuses
    /// an ID that exists, saves, "保存数据完毕！", reloads both lists with the saved row
    /// selected.
    void SaveInstitution(const registry::InstitutionDraft& draft, bool adding);
    /// 删除(&D): asks, then deletes the sub-centres and the institution as one transaction.
    void DeleteInstitution();

    /// The sub-centre dialog's start; add raises when there is no institution, edit when
    /// there is no sub-centre.
    registry::SubCentreDraft NewSubCentre() const;
    registry::SubCentreDraft EditSubCentre() const;
    void SaveSubCentre(registry::SubCentreDraft draft);
    void DeleteSubCentre();

    /// 从产品列表中导入保险机构 with the administrator's answer (the window asks, and calls
    /// nothing when the question is cancelled); "生成完毕！" and both lists again.
    void Import(const std::string& answer);

    /// An information box with `title` (the exports' completion messages).
    void Inform(const std::string& text, const std::string& title) const;

    /// Insurance institutions (statement 2154).
    vx::MemTable kbmIAA1;
    /// The selected institution's sub-centres (statement 2158).
    vx::MemTable kbmIAB1;

private:
    void LoadInstitutions();
    void LoadSubCentres();
    void RebuildTree();
    void RequireInstitutionRow(const char* emptyText) const;

    windows::ClerkUi m_ui;
    std::unique_ptr<data::DataPort> m_data;
    std::unique_ptr<windows::InsuranceCentre> m_centre;
    windows::ClerkContext m_context;
    std::vector<registry::TreeNode> m_tree;
    int m_treeVersion = 0;
    bool m_development = false;
    bool m_loading = false;
};

} // namespace vx
