/*
 * Runs one patient's insurance commands through the clerk context's insurance centre and turns
 * each result into an upload-log line. UploadFees and UploadStayInfo log Done and Failed and raise
 * on NotProvided. AutoPreCheckout instead logs NotProvided. On Done it hands the answer text to
 * ReadPreCheckoutAnswer, stores the budget when the registration came back, and logs
 * PreCheckoutLine's summary. The xml text serves as both request and answer, so it must hold the
 * request on entry.
 */
#include "windows/inptmanage/PatientCommands.h"

#include "data/RowValues.h"
#include "errors/VxError.h"
#include "records/TInptRegInfo.h"
#include "services/TLogWriter.h"
#include "tables/TIAR1Helper.h"
#include "text/Format.h"
#include "windows/common/InsuranceDocuments.h"
#include "xml/TVXSIMemTable.h"

#include <pugixml.hpp>

namespace vx::inptmanage {

using core::CommandResult;
using core::InsuranceCommand;

// Name first (VAA05), then number (VAA04), matching the order of the two placeholders in every log
// line.
PatientLabel LabelOf(const vx::MemTable& patients) {
    return {data::CurrentText(patients, "VAA05"), data::CurrentText(patients, "VAA04")};
}

CommandResult UploadFees(const windows::ClerkContext& context, int institution,
                         const PatientLabel& patient, UploadLog& log, std::string& xml) {
    windows::InsuranceCentre& centre = context.Centre();
    // The centre overwrites xml with its answer. Any result other than the three handled leaves
    // the log untouched and is just returned.
    const CommandResult result = centre.Execute(InsuranceCommand::UploadFees, institution, xml);
    switch (result) {
    case CommandResult::Done:
        log.Add(
            vx::Format("上传病人(%s), 住院号(%s)住院费用明细成功", {patient.name, patient.number}));
        break;
    case CommandResult::Failed:
        log.Add(vx::Format("上传病人(%s), 住院号(%s)住院费用明细时出错：%s",
                           {patient.name, patient.number, centre.LastError()}));
        break;
    case CommandResult::NotProvided:
        throw VxError("未提供住院费用上传接口！");
    default:
        break;
    }
    return result;
}

CommandResult UploadStayInfo(const windows::ClerkContext& context, int institution,
                             const PatientLabel& patient, UploadLog& log, std::string& xml) {
    windows::InsuranceCentre& centre = context.Centre();
    const CommandResult result =
        centre.Execute(InsuranceCommand::UploadInpatientInfo, institution, xml);
    switch (result) {
    case CommandResult::Done:
        log.Add(vx::Format("上传病人(%s), 住院号(%s)住院信息成功", {patient.name, patient.number}));
        break;
    case CommandResult::Failed:
        log.Add(vx::Format("上传病人(%s), 住院号(%s)住院信息出错：%s",
                           {patient.name, patient.number, centre.LastError()}));
        break;
    case CommandResult::NotProvided:
        throw VxError("未提供住院信息上传接口！");
    default:
        break;
    }
    return result;
}

PreCheckoutAnswer ReadPreCheckoutAnswer(const std::string& xml, TVXSIMemTable& result,
                                        CurrentPatient& patient) {
    ComPtr<hostapi::TVXXMLDocument> answer = windows::ParseAnswer(xml);
    result.ReadXML(*answer, "/Root/");
    PreCheckoutAnswer read;
    read.visitRead = windows::MergeVisitAnswer(patient.Visit(), *answer);
    // Read back only when the answer has the row: reading a missing node would empty the
    // record and SaveBudget would have no stay.
    if (answer->Native().first_element_by_path("Root/RegInfo").child("Ie")) {
        // The stay id is taken before the read, so a registration of another stay can be detected
        // afterwards and the record reloaded for the original stay.
        const int stay = patient.StayId();
        patient.Registration().ReadXML(*answer, std::string());
        // A registration of another stay is not this patient's: its amounts are never stored.
        read.registrationRead = patient.StayId() == stay;
        if (!read.registrationRead)
            patient.Registration().ReloadVAE01(stay);
    }
    return read;
}

InsuranceLog ModuleInsuranceLog() {
    // Each call writes through a freshly made LogWriter.
    return [](const std::string& source, const std::string& title, const std::string& text) {
        LogWriter().WriteEvent(source, title, text);
    };
}

std::string PreCheckoutLine(const PatientLabel& label, CurrentPatient& patient,
                            TVXSIMemTable& result) {
    std::string line = vx::Format("病人(%s), 住院号(%s)住院预算成功，", {label.name, label.number});
    TInptRegInfo& registration = patient.Registration();
    // Amounts are added only when a registration is loaded and either VBM08 or VBM09 differs from
    // the default Currency value. VBM10 is shown but does not decide.
    if (!registration.IsEmpty() &&
        (registration.VBM08() != vx::Currency() || registration.VBM09() != vx::Currency()))
        line += vx::Format("其中：（现金支付=%g, 赔付总额=%g, 医保帐户支付=%g）",
                           {registration.VBM09().ToDouble(), registration.VBM08().ToDouble(),
                            registration.VBM10().ToDouble()});
    line += " 详细预算结果：\r\n";
    // Moves to the first row so the field values below come from it. An empty table still lists
    // every field's caption, each followed by an empty value, as ",caption=".
    if (result.Active() && !result.IsEmpty())
        result.First();
    for (int i = 0; i < result.FieldCount(); ++i) {
        const vx::Field& field = result.Fields(i);
        line +=
            "," + field.DisplayName() + "=" + (result.IsEmpty() ? std::string() : field.AsString());
    }
    return line;
}

CommandResult AutoPreCheckout(const windows::ClerkContext& context, CurrentPatient& patient,
                              const PatientLabel& label, UploadLog& log, TVXSIMemTable& result,
                              const InsuranceLog& insuranceLog, std::string& xml) {
    windows::InsuranceCentre& centre = context.Centre();
    const CommandResult answer =
        centre.Execute(InsuranceCommand::PreCheckout, patient.Institution(), xml);
    switch (answer) {
    case CommandResult::Failed:
        log.Add(vx::Format("病人(%s), 住院号(%s)住院预算出错：%s",
                           {label.name, label.number, centre.LastError()}));
        break;
    case CommandResult::NotProvided:
        log.Add("未提供社保预算接口！");
        break;
    case CommandResult::Done: {
        const PreCheckoutAnswer read = ReadPreCheckoutAnswer(xml, result, patient);
        if (read.registrationRead)
            patient.Registration().SaveBudget();
        log.Add(PreCheckoutLine(label, patient, result));
        break;
    }
    default:
        break;
    }
    // Reached after every handled result, including Failed and NotProvided, so the host log and
    // insuranceLog (when given) always get the closing line with the numeric result.
    const std::string end =
        vx::Format("iRet=%d, Error=%s", {static_cast<int>(answer), centre.LastError()});
    context.Data().WriteLog(0, "AutoPreCheckOut", end, "函数结束");
    if (insuranceLog)
        insuranceLog("AutoPreCheckOut", "函数结束", end);
    return answer;
}

} // namespace vx::inptmanage
