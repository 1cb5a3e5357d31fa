#pragma once
// The insurance commands that act on one patient of the inpatient management window and write
// to its upload log, shared by the clerk's commands and the automatic upload: fee upload
// (100604), stay information upload (100615) and the reading of a pre-checkout answer
// (100606). Each receives the request text and leaves the centre's answer in it, so a caller
// may pass one text from command to command.
#include "commands/InsuranceCommands.h"
#include "windows/common/ClerkContext.h"
#include "windows/inptmanage/InptCurrentPatient.h"
#include "windows/inptmanage/UploadLog.h"

#include <functional>
#include <string>

class TVXSIMemTable;

namespace vx::inptmanage {

/// How the log lines name a patient: VAA05 and VAA04 of the patient's row.
struct PatientLabel {
    std::string name;
    std::string number;
};
/// The label of the current row of a patient list.
PatientLabel LabelOf(const vx::MemTable& patients);

/// 100604 for `institution`. Done logs "上传病人(%s), 住院号(%s)住院费用明细成功", Failed logs
/// the failure with the centre's reason; NotProvided raises "未提供住院费用上传接口！". Returns
/// the result (the caller goes on with the next patient after a failure).
core::CommandResult UploadFees(const windows::ClerkContext& context, int institution,
                               const PatientLabel& patient, UploadLog& log, std::string& xml);

/// 100615 for `institution`: Done and Failed logged, NotProvided raises
/// "未提供住院信息上传接口！". Returns the result.
core::CommandResult UploadStayInfo(const windows::ClerkContext& context, int institution,
                                   const PatientLabel& patient, UploadLog& log, std::string& xml);

/// What a pre-checkout answer held besides its result table.
struct PreCheckoutAnswer {
    bool visitRead = false;
    bool registrationRead = false;
};
/// Reads a 100606 answer: `result` gets the table with its own field list ("/Root/FieldDefs",
/// "/Root/Data"); the patient's visit and registration records are read back when the answer
/// holds their rows (the visit merged, never its window-owned columns). VxError when the
/// answer is not XML or has no field list.
PreCheckoutAnswer ReadPreCheckoutAnswer(const std::string& xml, TVXSIMemTable& result,
                                        CurrentPatient& patient);

/// One line for an insurance log (source, title, text).
using InsuranceLog = std::function<void(const std::string& source, const std::string& title,
                                        const std::string& text)>;
/// The module's insurance log file.
InsuranceLog ModuleInsuranceLog();

/// The automatic pre-checkout of the current patient (100606): Failed and NotProvided are
/// logged; Done reads the answer, stores the amounts (SaveBudget) when the registration came
/// back and logs the amounts and the result table's first row. Ends with "iRet=%d, Error=%s"
/// to the host log and `insuranceLog`. Returns the result.
core::CommandResult AutoPreCheckout(const windows::ClerkContext& context, CurrentPatient& patient,
                                    const PatientLabel& label, UploadLog& log,
                                    TVXSIMemTable& result, const InsuranceLog& insuranceLog,
                                    std::string& xml);

/// The log line of a successful automatic pre-checkout (registration amounts and result table).
std::string PreCheckoutLine(const PatientLabel& label, CurrentPatient& patient,
                            TVXSIMemTable& result);

} // namespace vx::inptmanage
