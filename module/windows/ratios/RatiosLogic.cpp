/*
 * Keeps the ratio window's data and rules apart from its widgets. Open loads the institutions and
 * picks one. ChooseInstitution loads that institution's reimbursement categories and person
 * categories. Each Refresh reloads kbmIAV1 under m_filter and sorts it for m_grouping. Add and
 * Edit hand over to the edit dialog callback and reload only when it reports a save. Delete
 * removes the current row without reloading. Operations that need an institution or loaded rows
 * throw VxError before any query runs.
 */
#include "windows/ratios/RatiosLogic.h"

#include "data/RowValues.h"
#include "errors/VxError.h"

namespace vx::ratios {

void OpenRatios(data::DataPort& data, int kind, int institution, const std::string& person,
                const std::string& category, MemTable& into) {
    // The four values are bound by name: business kind, institution, person category and
    // reimbursement category. Kind 0 and empty texts are passed unchanged.
    data.BoundRows(SqlRatios,
                   {{"ACF01", Variant(kind)},
                    {"IAA01", Variant(institution)},
                    {"IAK25", Variant(person)},
                    {"IAW03", Variant(category)}},
                   into, "报销比例");
}

// m_context takes *m_data and *m_centre, so centre and data must be non-null. This works only
// because m_centre and m_data are declared before m_context and are therefore initialized first.
RatiosLogic::RatiosLogic(windows::ClerkUi clerkUi, EditDialog editDialog,
                         std::unique_ptr<windows::InsuranceCentre> centre,
                         std::unique_ptr<data::DataPort> data)
    : m_clerkUi(std::move(clerkUi)), m_editDialog(std::move(editDialog)),
      m_centre(std::move(centre)), m_data(std::move(data)),
      m_context(*m_data, *m_centre, m_clerkUi, Caption) {}

void RatiosLogic::Open() {
    // If nothing loads, m_institution stays 0 and any later Refresh or Add throws in
    // RequireInstitution.
    m_data->Rows(SqlInstitutions, {}, kbmIAA1);
    if (!data::Loaded(kbmIAA1))
        return;
    // The only institution, else the list's default one, so the window opens with ratios.
    int institution = 0;
    // With one row, that row's IAA01 is used; with three rows, the centre chooses. A result of 0
    // means no choice, so no refresh is run, because a refresh would throw.
    if (kbmIAA1.RecordCount() == 1) {
        kbmIAA1.First();
        institution = data::CurrentInt(kbmIAA1, "IAA01");
    } else {
        institution = m_centre->DefaultInstitution(kbmIAA1);
    }
    if (institution != 0)
        ChooseInstitution(institution);
}

void RatiosLogic::ChooseInstitution(int institution) {
    // This is set before Refresh, whose RequireInstitution check reads it.
    m_institution = institution;
    const SqlArg args[] = {SqlArg(institution)};
    m_data->Rows(SqlCategories, args, kbmIAW1);
    m_data->Rows(SqlPersons, args, kbmIAK25);
    // A category code belongs to the previous institution, so it is cleared. The kind and person
    // filters are kept.
    m_filter.category.clear();
    Refresh();
}

void RatiosLogic::SetFilter(const RatioFilter& filter) {
    // The typed category counts once it is entered: an unchanged filter loads nothing again.
    if (filter == m_filter)
        return;
    m_filter = filter;
    Refresh();
}

void RatiosLogic::RequireInstitution() {
    if (m_institution == 0) {
        m_context.Focus("cmbIAA01");
        throw VxError("请先选择保险机构！");
    }
}

void RatiosLogic::RequireRows() const {
    if (!data::Loaded(kbmIAV1))
        throw VxError(EmptyListText);
}

void RatiosLogic::Refresh() {
    RequireInstitution();
    OpenRatios(*m_data, m_filter.kind, m_institution, m_filter.person, m_filter.category, kbmIAV1);
    Sort();
}

// A grouping change only re-sorts the loaded rows and never queries again.
void RatiosLogic::SetGrouping(Grouping grouping) {
    m_grouping = grouping;
    Sort();
}

void RatiosLogic::Sort() {
    // An inactive table, as before the first refresh, is left unsorted. ByCategory sorts by IAW04
    // and then IAK25; ByPerson uses the reverse order.
    if (kbmIAV1.Active())
        kbmIAV1.SortOn(m_grouping == Grouping::ByCategory ? "IAW04;IAK25" : "IAK25;IAW04");
}

void RatiosLogic::Add() {
    RequireInstitution();
    // With no dialog set, Add does nothing. Without a save, the list is not reloaded.
    if (m_editDialog && m_editDialog(EditMode::Add))
        Refresh();
}

void RatiosLogic::Edit() {
    RequireRows();
    if (m_editDialog && m_editDialog(EditMode::Edit))
        Refresh();
}

void RatiosLogic::Delete() {
    RequireRows();
    // The row is identified by its IAV01. kbmIAV1 is not reloaded afterwards.
    const SqlArg args[] = {SqlArg(data::CurrentInt(kbmIAV1, "IAV01"))};
    m_data->Execute(SqlDelete, args);
}

} // namespace vx::ratios
