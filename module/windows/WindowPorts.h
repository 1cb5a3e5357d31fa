#pragma once
// The collaborators a window's logic receives instead of reaching for the module's singletons:
// the insurance centre (commands through the module's adapter) and the data port (statements
// through CoreDM, the host's picker and log). A window builds the production ones here and hands
// them to its logic; tests hand their own.
#include "commands/InsuranceCommands.h"
#include "data/DataPort.h"
#include "insurance/TIAJ1Reader.h"
#include "memtable/MemTable.h"

#include <memory>
#include <string>

namespace vx::windows {

/// Where a window's insurance commands go.
class InsuranceCentre {
public:
    virtual ~InsuranceCentre() = default;
    /// One command for `institution`; `xml` carries the request in and the answer out.
    /// Failed leaves the reason in LastError().
    virtual core::CommandResult Execute(core::InsuranceCommand command, int institution,
                                        std::string& xml) = 0;
    virtual std::string LastError() const = 0;
    /// The default institution of the list, 0 when there is none.
    virtual int DefaultInstitution(vx::MemTable& institutions) = 0;
    /// Whether the institution's driver offers `command`; any failure is false.
    virtual bool Implements(core::InsuranceCommand command, int institution) = 0;
    /// The institution's interface parameters, null when the driver cannot give them. The
    /// reader belongs to the centre and the next call may replace its rows.
    virtual TIAJ1Reader* Params(int institution) = 0;
};

/// The module's insurance adapter (SIAdapter()).
std::unique_ptr<InsuranceCentre> MakeAdapterCentre();
/// CoreDM with the host's data picker (VxDataPicker()).
std::unique_ptr<data::DataPort> MakeHostDataPort();

} // namespace vx::windows
