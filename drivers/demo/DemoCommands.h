#pragma once
// The demo driver's command table. Commands come in groups, one source file per group
// (DemoBaseCommands.cpp, ...); each group file defines one Add...Commands function that puts
// its commands into the table, and DemoCommandGroups.cpp calls every group's function.
//
// To add a command: write `int MyCommand(DemoCall& call)` in the group's file (it reads and
// rewrites call.xml, may use call.driver.State(call.institution) and
// call.driver.Settings(call.institution), throws VxError with a Chinese message to fail), and
// add it to the table in the group's Add...Commands function:
// table.Add(InsuranceCommand::OutpatientSettle, &MyCommand). The driver hands every entry to
// its base (driver/TVXSIBaseObj.h), so IsImplemented then answers IsImplement="1" for it, and
// the failure setting applies to it.
#include "commands/InsuranceCommands.h"

#include <functional>
#include <map>
#include <string>

namespace vx::demo {

using core::InsuranceCommand;

class DemoDriver;

/// One call as a command sees it.
struct DemoCall {
    DemoDriver& driver;
    int code;
    int institution;  ///< IAA01 the module passed
    std::string& xml; ///< request in, answer out
};

/// Returns the result code: 1 done, 0 nothing to do; throws VxError to fail (result 3).
using DemoCommand = std::function<int(DemoCall& call)>;

class CommandTable {
public:
    /// Adds or replaces the command's entry.
    void Add(InsuranceCommand code, DemoCommand command) {
        m_commands[core::CodeOf(code)] = std::move(command);
    }
    const DemoCommand* Find(int code) const {
        const auto found = m_commands.find(code);
        return found == m_commands.end() ? nullptr : &found->second;
    }
    bool Contains(int code) const { return m_commands.contains(code); }
    const std::map<int, DemoCommand>& Entries() const { return m_commands; }

private:
    std::map<int, DemoCommand> m_commands;
};

/// Outpatient card reading, registration, checkout and refund (DemoOutpatientCommands.cpp).
void AddOutpatientCommands(CommandTable& table);

/// Inpatient registration, fee upload, pre-checkout, discharge settlement and their undoing
/// (DemoInpatientCommands.cpp).
void AddInpatientCommands(CommandTable& table);

/// The inpatient management window's fee commands: upload again, the centre's fee list and
/// withdrawing fees (DemoInpatientFeeCommands.cpp).
void AddInpatientFeeCommands(CommandTable& table);

/// Change to self-paying, orders, stay information and front sheet uploads, the driver's menu
/// methods (DemoInpatientRecordCommands.cpp).
void AddInpatientRecordCommands(CommandTable& table);

/// Hospital item reports, match uploads and their review, and the centre catalogue search
/// (DemoMatchingCommands.cpp).
void AddMatchingCommands(CommandTable& table);
/// The centre's charge catalogue download (DemoCatalogueCommands.cpp).
void AddCatalogueCommands(CommandTable& table);
/// The centre's disease catalogue download (DemoDiseaseCommands.cpp).
void AddDiseaseCommands(CommandTable& table);

/// The centre's base dictionaries download (DemoDictionaryCommands.cpp).
void AddDictionaryCommands(CommandTable& table);

/// The centre's money transactions by request id: query, reversal, one day's totals and details
/// (DemoTransactionCommands.cpp).
void AddTransactionCommands(CommandTable& table);

/// Every group's commands; the one place that lists the groups.
void AddAllCommandGroups(CommandTable& table);

} // namespace vx::demo
