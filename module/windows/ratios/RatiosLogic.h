#pragma once
// What the reimbursement ratio window does, without widgets: the institution's reimbursement
// categories and person categories, the ratio list under the chosen filters and grouping, and
// adding, changing and deleting ratios through the edit dialog (RatioEditor).
//
// Call order: construct with the collaborators, Open, then any operation. Failures are raised
// as vx::VxError with the text the clerk sees.
#include "windows/common/ClerkContext.h"

#include <functional>
#include <memory>
#include <string>

namespace vx::ratios {

inline constexpr const char* Caption = "保险偿付费别与人员类别报销比例信息";
inline constexpr int SqlInstitutions = 2251;
inline constexpr int SqlCategories = 2169;
inline constexpr int SqlPersons = 2263;
inline constexpr int SqlRatios = 2177;
inline constexpr int SqlDelete = 2178;
inline constexpr const char* EmptyListText = "当前没有数据可以操作，请先刷新查询！";

/// What the list shows: business kind (0 all, 1 门诊, 2 住院, 3 综合), person category and
/// reimbursement category (empty: all).
struct RatioFilter {
    int kind = 0;
    std::string person;
    std::string category;
    friend bool operator==(const RatioFilter&, const RatioFilter&) = default;
};

enum class Grouping { ByCategory, ByPerson };

/// Opening the edit dialog.
enum class EditMode { Edit = 2, Add = 3 };

/// Loads statement 2177 into `into`, the texts bound.
void OpenRatios(data::DataPort& data, int kind, int institution, const std::string& person,
                const std::string& category, vx::MemTable& into);

class RatiosLogic final {
public:
    /// Runs the edit dialog; true when it saved something.
    using EditDialog = std::function<bool(EditMode mode)>;

    /// `centre` and `data` must be set; the logic owns them for its lifetime.
    RatiosLogic(windows::ClerkUi clerkUi, EditDialog editDialog,
                std::unique_ptr<windows::InsuranceCentre> centre,
                std::unique_ptr<data::DataPort> data);
    RatiosLogic(const RatiosLogic&) = delete;
    RatiosLogic& operator=(const RatiosLogic&) = delete;

    void SetClerkUi(windows::ClerkUi ui) { m_clerkUi = std::move(ui); }
    void SetEditDialog(EditDialog dialog) { m_editDialog = std::move(dialog); }

    /// The institutions; the only one is chosen, else the default institution of the list.
    void Open();
    int Institution() const { return m_institution; }
    /// The institution's categories and person categories, the category filter cleared, and
    /// the list refreshed (which needs an institution).
    void ChooseInstitution(int institution);
    /// New filters refresh the list; the same filters again run nothing.
    void SetFilter(const RatioFilter& filter);
    const RatioFilter& Filter() const { return m_filter; }
    /// The list under the filters, sorted for the grouping.
    void Refresh();
    void SetGrouping(Grouping grouping);
    Grouping GroupingNow() const { return m_grouping; }

    void Add();
    /// The current row in the dialog.
    void Edit();
    /// Deletes the current row at once; the list keeps it until the next refresh.
    void Delete();

    data::DataPort& Data() { return *m_data; }
    windows::ClerkContext& Context() { return m_context; }

    vx::MemTable kbmIAA1;
    vx::MemTable kbmIAW1;
    vx::MemTable kbmIAK25;
    vx::MemTable kbmIAV1;

private:
    void RequireInstitution();
    void RequireRows() const;
    void Sort();

    windows::ClerkUi m_clerkUi;
    EditDialog m_editDialog;
    std::unique_ptr<windows::InsuranceCentre> m_centre;
    std::unique_ptr<data::DataPort> m_data;
    windows::ClerkContext m_context;
    int m_institution = 0;
    RatioFilter m_filter;
    Grouping m_grouping = Grouping::ByCategory;
};

} // namespace vx::ratios
