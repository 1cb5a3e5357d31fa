#pragma once
// The insurance command codes that travel between the host, the module and the drivers, with
// the request sections each carries, and the result of a command entry. The numbers are on the
// wire: drivers built elsewhere answer to them, so they never change.
#include "hostapi/Interfaces.h"

#include <array>
#include <span>
#include <string_view>

namespace vx::core {

/// Codes of 100000 and above given to an extension's Execute.
enum class InsuranceCommand : int {
    First = 100000,            ///< the first insurance code; answers 0 by itself
    InterfaceCount = 100001,   ///< answered by the module: enabled institutions (ROOT/COUNT)
    InterfaceParams = 100002,  ///< answered by the module: parameters (/Root/IAJ1)
    DriverCheck = 100003,      ///< forwarded to the driver
    IsImplemented = 100004,    ///< does the driver implement /Root/Param@NamingServices
    FirstHostCommand = 100101, ///< 100101 … 100199: the host's own, forwarded unread
    LastHostCommand = 100199,
    ReportItem = 100201,
    UndoReportItem = 100202,
    DownloadCatalogue = 100203,
    UploadMatching = 100204,
    UndoUploadMatching = 100205,
    QueryMatching = 100206,
    DownloadDiseases = 100207,
    DownloadDictionaries = 100208,
    ReadCard = 100210,
    SearchCatalogue = 100211,
    OutpatientRegister = 100401,
    OutpatientCancelRegistration = 100403,
    OutpatientSettle = 100407,
    OutpatientRefund = 100408,
    OutpatientSettled = 100409, ///< notice after a settlement the module has stored
    OutpatientUnsubmitted = 100416,
    InpatientRegister = 100601,
    InpatientCancelRegistration = 100603,
    UploadFees = 100604,
    ToSelfPaying = 100605,
    PreCheckout = 100606,
    UploadFeesAgain = 100607,
    DownloadCentreFees = 100608,
    DeleteCentreFees = 100609,
    ClearCentreFees = 100610,
    UploadOrders = 100611,
    UploadMedicalRecord = 100612,
    InpatientSettle = 100613,
    InpatientRefund = 100614,
    UploadInpatientInfo = 100615,
    ListMethods = 100616,
    RunMethod = 100617,
    UndoMedicalRecord = 100618,
    // Settlement safety: optional for a driver; the module works on without them.
    QueryTransaction = 100700,   ///< what the centre did with a money request, by request id
    ReverseTransaction = 100701, ///< undo a settlement the centre holds, by request id
    DailyTotals = 100702,        ///< the centre's totals of one day
    DailyDetails = 100703,       ///< the centre's money transactions of one day
};

/// The commands that move money: each is journalled around its driver call.
inline constexpr std::array<InsuranceCommand, 4> MoneyCommands = {
    InsuranceCommand::OutpatientSettle, InsuranceCommand::OutpatientRefund,
    InsuranceCommand::InpatientSettle, InsuranceCommand::InpatientRefund};

/// A money command's name as clerks read it: "门诊结算", "门诊退费", "住院结算", "住院退费";
/// empty for any other code.
constexpr std::string_view MoneyCommandName(int code) {
    switch (static_cast<InsuranceCommand>(code)) {
    case InsuranceCommand::OutpatientSettle:
        return "门诊结算";
    case InsuranceCommand::OutpatientRefund:
        return "门诊退费";
    case InsuranceCommand::InpatientSettle:
        return "住院结算";
    case InsuranceCommand::InpatientRefund:
        return "住院退费";
    default:
        return {};
    }
}

constexpr bool IsMoneyCommand(int code) {
    for (InsuranceCommand command : MoneyCommands)
        if (static_cast<int>(command) == code)
            return true;
    return false;
}

constexpr int CodeOf(InsuranceCommand command) {
    return static_cast<int>(command);
}

/// The result of a command entry (Execute's out value).
enum class CommandResult : int {
    NotProvided = hostapi::ExecResult::NothingToDo, ///< nothing to do, or no such command
    Done = hostapi::ExecResult::Done,
    NotHandled = hostapi::ExecResult::NotHandled, ///< the starting value: nobody answered
    Failed = hostapi::ExecResult::Failed,         ///< the reason is the last-error text
};

constexpr CommandResult ResultOf(int value) {
    return static_cast<CommandResult>(value);
}

/// The request sections of a command, in the order they stand in the document.
struct CommandSections {
    InsuranceCommand command;
    std::array<std::string_view, 3> sections;
    std::size_t count;
};

inline constexpr std::array<CommandSections, 13> RequestLayouts = {{
    {InsuranceCommand::IsImplemented, {"/Root/Param"}, 1},
    {InsuranceCommand::ReadCard, {"/Root/PersonInfo", "/Root/IAR1"}, 2},
    {InsuranceCommand::OutpatientRegister, {"/Root/RegInfo", "/Root/PayInfo", "/Root/IAR1"}, 3},
    {InsuranceCommand::OutpatientCancelRegistration, {"/Root/RegInfo", "/Root/IAR1"}, 2},
    {InsuranceCommand::OutpatientSettle, {"/Root/CheckoutInfo", "/Root/PayInfo", "/Root/IAR1"}, 3},
    {InsuranceCommand::OutpatientRefund, {"/Root/RefundInfo", "/Root/IAR1", "/Root/PayInfo"}, 3},
    {InsuranceCommand::OutpatientSettled, {"/Root/CheckoutInfo", "/Root/PayInfo", "/Root/IAR1"}, 3},
    {InsuranceCommand::InpatientRegister, {"/Root/RegInfo", "/Root/IAR1"}, 2},
    {InsuranceCommand::InpatientCancelRegistration, {"/Root/RegInfo", "/Root/IAR1"}, 2},
    // The management window writes the insurance visit before the registration.
    {InsuranceCommand::UploadFees, {"/Root/IAR1", "/Root/RegInfo"}, 2},
    {InsuranceCommand::PreCheckout, {"/Root/IAR1", "/Root/RegInfo"}, 2},
    // The checkout and refund records each write their own row and the registration.
    {InsuranceCommand::InpatientSettle, {"/Root/RegInfo", "/Root/CheckoutInfo", "/Root/IAR1"}, 3},
    {InsuranceCommand::InpatientRefund, {"/Root/RefundInfo", "/Root/RegInfo", "/Root/IAR1"}, 3},
}};

/// The sections a request of `command` carries; empty for commands whose request is not fixed
/// here (the driver's or another record's business).
constexpr std::span<const std::string_view> RequestSections(InsuranceCommand command) {
    for (const CommandSections& layout : RequestLayouts)
        if (layout.command == command)
            return std::span<const std::string_view>(layout.sections.data(), layout.count);
    return {};
}

} // namespace vx::core
