#pragma once
// The fee side of the inpatient management window: the fee query and the item search over the
// current patient's stay, and the local fee flags (own pay, not to upload, upload again).
#include "windows/common/ClerkContext.h"
#include "windows/inptmanage/FeeCondition.h"
#include "windows/inptmanage/InptCurrentPatient.h"
#include "windows/inptmanage/InptManagePatients.h"

#include <map>
#include <string>

namespace vx::inptmanage {

class Fees {
public:
    Fees(const windows::ClerkContext& context, const InptManageUi& ui, Patients& patients,
         CurrentPatient& patient, vx::MemTable& institutions, const bool& busy);

    /// The hospital's fee rows of one stay (kbmFeeList), with IsEdit: own pay changed since
    /// the load.
    vx::MemTable kbmFeeList;
    /// The fee search panel as the clerk set it.
    FeeQuery search;

    /// 费用查询(&Q).
    void Query();
    /// The current patient's fees by the search panel, without the message.
    void LoadCurrent();
    /// The 检索 button of 按项目直接检索.
    void SearchItem(const std::string& text);
    /// The list again for the current patient with the last condition.
    void Reload();
    /// The list for a stay: the institution's fee institution, the stay, the condition.
    void Load(int institution, int stay, const SqlCondition& condition);
    /// The institution whose catalogue prices the stay's fees: its IAA01A when set, else
    /// itself (also when the institution is no longer listed).
    int FeeInstitution(int institution) const;

    /// The 自费 box of row `recNo` set to `ownPay`; IsEdit follows.
    void SetOwnPay(int recNo, bool ownPay);
    /// 设置费用自费(&Z).
    void SaveOwnPay();
    /// 设置费用不上传(&N).
    void SetNotUploaded();
    /// 设置费用上传.
    void SetUploadAgain();

    /// "请先查询出病人费用明细，然后再进行该操作！" unless the list holds rows.
    void NeedList() const;

private:
    const windows::ClerkContext& m_context;
    const InptManageUi& m_ui;
    Patients& m_patients;
    CurrentPatient& m_patient;
    vx::MemTable& m_institutions;
    const bool& m_busy;
    SqlCondition m_last;
    std::map<std::int64_t, bool> m_loadedOwnPay; ///< VAJ01 to VAJ39 as loaded
};

} // namespace vx::inptmanage
