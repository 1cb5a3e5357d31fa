#pragma once
// The module's extension object: the window registry plus the insurance dispatch. Every
// command of 100000 or more is an insurance command; most go unchanged to the driver of the
// institution named by the parameter, two are answered here.
//
// Lifecycle: Initialize (second construction phase) builds one TVXSIInterface per institution
// unless the user is the host administrator; Finalize releases them and their drivers. The
// manager owns the interfaces; the host owns the drivers.
// Errors: no error leaves the dispatch; it answers result 3 with the reason as LastError (a
// driver's own LastError when the driver answered 3). An institution whose driver failed keeps
// failing with the same reason (TVXSIInterface) while the others go on working.
#include "commands/InsuranceCommands.h"
#include "data/DataPort.h"
#include "frame/TCasePackage.h"
#include "insurance/JournalResolver.h"
#include "insurance/TVXSIInterface.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vx {

class TVXSIManager : public TCasePackage {
public:
    static constexpr int FirstInsuranceCode = CodeOf(vx::core::InsuranceCommand::First);
    static constexpr int CountCode = CodeOf(vx::core::InsuranceCommand::InterfaceCount);
    static constexpr int ParamsCode = CodeOf(vx::core::InsuranceCommand::InterfaceParams);
    /// Answered here: the journal's uncertain money requests (/Root/Journal rows).
    static constexpr int UncertainListCode = 100020;
    /// Answered here: resolves the uncertain requests with their centres; the request may name
    /// those to reverse (/Root/Reverse rows, RequestId); /Root/Journal rows tell the outcomes.
    static constexpr int ResolveCode = 100021;
    static constexpr int InstitutionStatement = 2251;

    TVXSIManager() = default;

    void Initialize() override;
    void Finalize() override;
    void OpenCommand(int& result, int code, std::string& text, int param) override;

    /// Builds the interface list from the institutions of statement 2251.
    void LoadInterfaces();
    /// Frees every interface and the list.
    void ReleaseInterfaces();
    /// Interfaces in the list, enabled or not; 0 when there is no list.
    int InterfaceCount() const;
    /// Makes a list index current; -1 means none. Throws VxError when out of range.
    void SetCurrentIndex(int index);
    int CurrentIndex() const { return m_currentIndex; }
    /// The first interface of the institution. Throws VxError when there is none.
    TVXSIInterface& FindInterface(int institution);
    /// Whether the list was built (it is not for the host administrator).
    bool InterfacesLoaded() const { return m_interfaces.has_value(); }

protected:
    void BeforeDestroy() override;

private:
    using InterfaceList = std::vector<std::unique_ptr<TVXSIInterface>>;

    void DispatchInsurance(int& result, int code, std::string& text, int param);
    void RequireInterfaces() const;
    std::string CountAnswer() const;
    std::string LoadFailureText() const;
    std::string ParamsAnswer(int institution);
    int Forward(int code, int institution, std::string& text);
    /// A money command: journalled before it goes out, its answer recorded after.
    int ForwardJournalled(TVXSIInterface& item, int code, int institution, std::string& text);
    data::DataPort& JournalData();
    /// Tells the clerk and the log when earlier money requests are still uncertain.
    void NoticeUncertain();
    std::string UncertainAnswer(int institution);
    std::string ResolveAnswer(int institution, const std::string& request);
    void ReadInstitutions();

    std::optional<InterfaceList> m_interfaces;
    int m_currentIndex = -1;
    std::string m_loadError; ///< why the institution list could not be read, if it could not
    std::unique_ptr<data::DataPort> m_journalData;
};

/// The module-wide reference to the extension object, null when there is none.
TVXSIManager* SIManager();
void SetSIManager(TVXSIManager* manager);

} // namespace vx
