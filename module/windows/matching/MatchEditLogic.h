#pragma once
// What the matching editor does, without widgets: the hospital item and its match, the centre
// item found through the picker or the driver's search, the reimbursement categories and their
// ratios, stepping through the hospital list, and saving the match.
//
// Stepping to another item shows that item's own match: what the earlier item showed in the
// price, unit conversion and start date is never carried over to it. A centre code typed by
// hand is a match of its own: it drops the centre item id of an earlier pick.
#include "memtable/MemTable.h"
#include "values/Currency.h"
#include "values/DateTime.h"
#include "windows/common/ClerkContext.h"
#include "windows/matching/MatchingSupport.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace vx::matching {

/// The institution whose layout keeps only the fields it stores: price limit, fee category and
/// claim type; its match stores the hospital item's own code as the centre code.
inline constexpr int ReducedLayoutInstitution = 23;

/// The match row the editor stores, by column name.
using MatchRow = std::map<std::string, vx::Variant>;

/// The window side of the editor.
struct MatchEditUi {
    /// The host's administrator check, with its own question.
    std::function<bool()> isAdministrator;
    /// Stores one match row (the matching record's save).
    std::function<void(const MatchRow& row)> storeMatch;
    /// The operator: Empid and EmpName.
    std::function<int()> operatorId;
    std::function<std::string()> operatorName;
};

/// The match fields of the group "对码"; an empty box is nullopt.
struct MatchFields {
    std::optional<vx::Currency> price;          ///< edtIAM05 中心定价
    std::string hospitalCode, hospitalName;     ///< edtIAM12, edtIAM13
    std::optional<vx::Currency> unitConversion; ///< edtIAM17 中心单位换算
    std::string note;                           ///< edtIAM07 对码说明
    std::optional<vx::DateTime> start;          ///< dtIAM10 对码开始日期
    bool ownHospitalTexts = false;              ///< edtIAM12/13 enabled
};

class MatchEditLogic {
public:
    MatchEditLogic(windows::ClerkUi clerkUi, MatchEditUi ui,
                   std::unique_ptr<windows::InsuranceCentre> centre,
                   std::unique_ptr<data::DataPort> data);
    ~MatchEditLogic();
    MatchEditLogic(const MatchEditLogic&) = delete;
    MatchEditLogic& operator=(const MatchEditLogic&) = delete;

    void SetClerkUi(windows::ClerkUi ui) { m_clerkUi = std::move(ui); }
    void SetUi(MatchEditUi ui) { m_ui = std::move(ui); }

    /// The payment categories (statement 938).
    void Create();
    /// Opening from the matching window: its hospital list (current row first), item type
    /// and institutions; loads everything for `institution`.
    void Show(int institution, vx::MemTable& hospital, ItemType type, vx::MemTable& institutions);
    /// Opening by the host with IAA01, BBY01, IAH01 and ItemType lines; false when there is no
    /// institution (nothing loaded).
    bool OpenForHost(const std::string& text);
    bool OpenedByHost() const { return m_ownHospital != nullptr; }

    int Institution() const { return m_institution; }
    /// Reloads the institution's lists, the hospital item and its match.
    void SetInstitution(int institution);
    bool Reduced() const { return m_institution == ReducedLayoutInstitution; }

    /// The centre search button: the picker or, by parameter, the driver.
    void SearchCentre(const std::string& text);
    /// A centre code typed into edtIAH04.
    void TypeCentreCode(const std::string& code);
    /// The category under the category list's cursor becomes the centre item's.
    void TakeRepayKind();
    /// Moves the category list to `code` (the category box changed).
    void ShowRepayKind(const std::string& code);
    void RepayKindScrolled();

    void First();
    void Prior();
    void Next();
    void Last();
    /// Stores the match. True when the dialog closes (saved, not stepping on); false when it
    /// stays open (the administrator check refused, or it stepped to the next item).
    bool Save(bool stepNext);

    MatchFields fields;
    vx::MemTable kbmBBY1, kbmIAH1, kbmIAW1, kbmIAV1, kbmAAS1;
    /// The IAK25 value list (statement 2263) and the IAE1, IAF1, IAG1 dictionaries.
    vx::MemTable personKinds, payKinds, feeKinds, groups;
    /// The host opening's own institution list.
    vx::MemTable institutions;

    windows::ClerkContext& Context() { return m_context; }
    data::DataPort& Data() { return *m_data; }
    vx::MemTable* HospitalList() const { return m_hospital; }

private:
    void LoadLists();
    void LoadItem();
    void LoadMatch();
    void LoadMatchFields();
    void ClearCentre();
    void ShowCentreRepayKind();
    void CopyCentre(const vx::MemTable& source, bool takeLimitOnlyWhenSet);
    void CentreFromAnswer(const std::string& answer);
    void AfterPick();
    bool Param(const char* name);
    void Trace(const std::string& category, const std::string& text, const std::string& title);
    void Move(const std::function<void(vx::MemTable&)>& step);

    windows::ClerkUi m_clerkUi;
    MatchEditUi m_ui;
    std::unique_ptr<windows::InsuranceCentre> m_centre;
    std::unique_ptr<data::DataPort> m_data;
    windows::ClerkContext m_context;
    int m_institution = 0;
    vx::MemTable* m_hospital = nullptr;
    std::unique_ptr<vx::MemTable> m_ownHospital;
    ItemType m_type = ItemType::Drug;
    int m_presetCentre = 0;
};

/// The 100211 request: one Ie element with the search text and the hospital row's values.
std::string CentreSearchRequest(const std::string& text, const vx::MemTable& hospitalItem);

} // namespace vx::matching
