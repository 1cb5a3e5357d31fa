#pragma once
// The inpatient registration record ("/Root/RegInfo"): the stay's admission data, loaded from
// the hospital's tables by the visit id VAE01, plus the pre-checkout amounts (VBM08..VBM19)
// that a driver's answer brings and SaveBudget stores. It travels alone (registration, own-pay
// change, fee upload) or inside the checkout and refund requests.
//
// The record never mixes two stays: a load that fails leaves the stay it held, and a load of
// another stay drops the amounts, AAZ02 and AloneCall of the earlier one (set AloneCall after
// SetVAE01).
#include "values/Currency.h"
#include "xml/TVXSIDataSet.h"

#include <memory>
#include <string>

class TIAR1Helper;
class TInptDiagnose;

class TInptRegInfo : public TVXSIDataSet {
public:
    static constexpr const char* NodePath = "/Root/RegInfo";
    /// Databases before this version keep the registration under the old statement.
    static constexpr const char* NewStatementVersion = "2.19.6";
    static constexpr int OldRegistrationSql = 2239;
    static constexpr int NewRegistrationSql = 2468;
    /// The stay's insurance registration (IAR1 row), parameter VAE01.
    static constexpr int InsuranceRegistrationSql = 2229;
    /// Stores the pre-checkout amounts (named parameters, either form of SaveBudget).
    static constexpr int SaveBudgetSql = 2375;
    static constexpr const char* BudgetTable = "VBM2";

    TInptRegInfo();
    ~TInptRegInfo() override;

    /// The current row's VAE01 (0 when there is none).
    int VAE01() const;
    /// Loads the stay unless the record already holds it (then nothing happens, not even a
    /// query; an empty record holds 0). Throws VxError "无效的住院就诊ID，VAE01=%d" when the stay
    /// has no row, and the dataset's missing-field error when the statement lacks a required
    /// column; either way, and on a database error, the row keeps the stay it had.
    void SetVAE01(int id);
    /// As SetVAE01, also for the stay the record holds (the amounts of that stay stay).
    void ReloadVAE01(int id);

    vx::Currency VBM08() const;
    vx::Currency VBM09() const;
    vx::Currency VBM10() const;
    vx::Currency VBM15() const;
    vx::Currency VBM16() const;
    vx::Currency VBM17() const;
    vx::Currency VBM18() const;
    std::string VBM19() const;

    void SetAloneCall(int v);

    /// Hands VAE01 and VBM08..VBM10 to statement 2375, with VBM15..VBM19 too when the
    /// database's VBM2 has VBM15. Database errors reach the caller.
    void SaveBudget();

    /// Reloads `registration` for `visitId` even when it holds that stay, then copies the
    /// stay's insurance registration (statement 2229) into `insurance`; no such row leaves
    /// `insurance` as it was.
    static void LoadWithInsuranceRegistration(int visitId, TInptRegInfo& registration,
                                              TIAR1Helper& insurance);

    /// The stay's diagnoses: closed, and emptied and closed again by every load. Not written
    /// into documents by this record.
    TInptDiagnose& Diagnoses() { return *m_diagnoses; }

protected:
    /// Opened empty; the first load (or setter) appends the row.
    void CreateFields() override;

private:
    void LoadRegistration(int id);
    vx::Currency Amount(const char* name) const;

    std::unique_ptr<TInptDiagnose> m_diagnoses;
};
