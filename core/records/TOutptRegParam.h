#pragma once
// The outpatient registration request (commands 100401 and 100403): one row describing the
// hospital registration (patient, visit, department, doctor). SetVAC01 creates the row and
// fills it from the database; the plain setters fill it by hand.
#include "xml/TVXSIDataSet.h"

#include <string>

class TOutptRegParam : public TVXSIDataSet {
public:
    static constexpr const char* NodePath = "/Root/RegInfo";
    /// Databases before this version keep the registration under the old statement.
    static constexpr const char* NewStatementVersion = "2.19.6";
    static constexpr int OldRegistrationSql = 2282;
    static constexpr int NewRegistrationSql = 2467;

    /// Loading goes through the installed table store and record services.
    TOutptRegParam() : TVXSIDataSet(NodePath) {}

    /// The current row's VAC01 (0 when there is none).
    int VAC01() const;
    /// Creates the row on first use, sets VAC01 (re-posting only a changed id) and loads the
    /// registration for a non-zero id (also for the same id again). Columns the statement
    /// lacks among the optional ones (BCE01A..VAC78) are set null; a missing required column
    /// or a database error throws, and the row keeps what it had before the load.
    void SetVAC01(int id);

    void SetABW01(const std::string& v);
    void SetAloneCall(int v);
    void SetBCE01A(int v);
    void SetBCE02A(const std::string& v);
    void SetBCE03A(const std::string& v);
    void SetBDP02(const std::string& v);
    void SetBillNo(const std::string& v);
    void SetVAA01(int v);
    void SetVAA03(const std::string& v);
    void SetVAA05(const std::string& v);
    void SetVAA10(int v);
    /// Plain setter: no loading.
    void SetVAC01Value(int v);
    void SetVAC02(const std::string& v);

protected:
    /// Opened empty; the first SetVAC01 (or setter) appends the row.
    void CreateFields() override;

private:
    void LoadRegistration(int id);
};
