// The other commands of the inpatient management window at the simulated centre: change to
// self-paying (100605), orders (100611) and stay information (100615) uploads, the
// medical-record front sheet and its withdrawal (100612, 100618), and the driver's own menu
// methods (100616 lists them, 100617 runs one).
//
// Methods: "DemoCheckFees" (main tool bar) compares what the centre holds of the stay with the
// hospital's rows and names the result in "/Root/Method"@Result; "DemoCountFees" (fee tool bar)
// reads the chosen rows of "/Root/FeeItems/" and names how many it got.
#include "DemoCommands.h"
#include "DemoDriver.h"
#include "DemoExchange.h"
#include "DemoInpatient.h"

#include "db/Query.h"
#include "errors/VxError.h"
#include "text/Format.h"
#include "xml/XmlDocument.h"

#include <pugixml.hpp>

namespace vx::demo {

namespace {

constexpr const char* UploadedRecord = "1";
constexpr const char* WithdrawnRecord = "0";

struct DemoMethod {
    const char* name;
    const char* path;
    const char* caption;
    int type; ///< 0 main tool bar, 1 fee tool bar
};

constexpr DemoMethod Methods[] = {
    {"DemoCheckFees", "演示接口", "核对中心费用", 0},
    {"DemoCountFees", "演示接口", "统计所选费用", 1},
};

/// Cancels the stay's registration with every fee row the centre holds of it; refused while
/// the stay has a settlement.
int ToSelfPaying(DemoCall& call) {
    Exchange request(call.xml);
    DemoState& state = InpatientState(call);
    const int stay = StayOf(request);
    db::Transaction transaction(state.Db());
    const StayRegistration registration = RegistrationOf(state, call.institution, stay, request);
    RefuseSettledStay(state, call.institution, stay);
    WithdrawStayFees(state, call.institution, stay, {});
    db::Query cancel(state.Db());
    cancel.SetText(state.Sql("update {DemoInptReg} set State = 2 where RegNo = :RegNo and "
                             "State = 1"));
    cancel.SetParam("RegNo", Variant(registration.regNo));
    if (cancel.ExecSQL() != 1)
        throw VxError("该住院登记(" + registration.regNo + ")已在医保中心取消，不能转自费！");
    transaction.Commit();
    pugi::xml_node iar1 = request.AnswerRow("IAR1");
    Set(iar1, "IAR25", registration.regNo);
    Set(iar1, "IAR32", 2);
    call.xml = request.Text();
    return hostapi::ExecResult::Done;
}

/// Orders and stay information: the centre takes them for a registered stay.
int AcceptForRegisteredStay(DemoCall& call) {
    Exchange request(call.xml);
    RegisteredStay(call, InpatientState(call), request);
    return hostapi::ExecResult::Done;
}

/// Keeps the hospital's IAR1.IAR46 of the stay in step with the centre, as the upload keeps
/// IAQ1: the request's registration row, or the stay's latest one that is not cancelled.
void StoreHospitalRecordState(DemoState& state, int stay, const Exchange& request,
                              const std::string& value) {
    if (!state.ReachesHospital())
        return;
    const std::optional<int> registration =
        OptionalId(request.Row("IAR1"), "IAR01", "医保登记ID(IAR01)");
    db::Query update(state.Db());
    if (registration && *registration > 0) {
        update.SetText("update IAR1 set IAR46 = :IAR46 where IAR01 = :IAR01 and VAA07 = :VAE01");
        update.SetParam("IAR01", Variant(*registration));
    } else {
        update.SetText("update IAR1 set IAR46 = :IAR46 where IAR01 = (select max(IAR01) from "
                       "IAR1 where VAA07 = :VAE01 and ACF01 = 2 and IAR32 <> 2)");
    }
    update.SetParam("IAR46", Variant(value)).SetParam("VAE01", Variant(stay));
    update.ExecSQL();
}

int StoreRecordState(DemoCall& call, const char* value) {
    Exchange request(call.xml);
    DemoState& state = InpatientState(call);
    const int stay = RegisteredStay(call, state, request);
    db::Transaction transaction(state.Db());
    db::Query store(state.Db());
    store.SetText(state.Sql("insert into {DemoInptRecord} (IAA01, VAE01, IAR46, At) values "
                            "(:IAA01, :VAE01, :IAR46, :At) on conflict (IAA01, VAE01) do update "
                            "set IAR46 = excluded.IAR46, At = excluded.At"));
    store.SetParam("IAA01", Variant(call.institution))
        .SetParam("VAE01", Variant(stay))
        .SetParam("IAR46", Variant(value))
        .SetParam("At", Variant(NowText()));
    store.ExecSQL();
    StoreHospitalRecordState(state, stay, request, value);
    transaction.Commit();
    Set(request.AnswerRow("IAR1"), "IAR46", value);
    call.xml = request.Text();
    return hostapi::ExecResult::Done;
}

int UploadRecord(DemoCall& call) {
    return StoreRecordState(call, UploadedRecord);
}

int WithdrawRecord(DemoCall& call) {
    return StoreRecordState(call, WithdrawnRecord);
}

int ListMethods(DemoCall& call) {
    pugi::xml_document document;
    pugi::xml_node list = document.append_child("Root").append_child("MethodList");
    for (const DemoMethod& method : Methods) {
        pugi::xml_node item = list.append_child("Method");
        Set(item, "MenuItemName", method.name);
        Set(item, "MenuPath", method.path);
        Set(item, "MenuItemCaption", method.caption);
        Set(item, "MethodType", method.type);
    }
    call.xml = core::XmlText(document);
    return hostapi::ExecResult::Done;
}

std::string CheckFees(DemoCall& call, DemoState& state, int stay) {
    const FeeComparison fees = CompareStayFees(state, call.institution, stay);
    if (fees.missing == 0 && fees.stale == 0)
        return Format("中心费用与医院一致，共%d条", {fees.held});
    return Format("中心已有%d条，未上传或已变更%d条，医院已退费%d条",
                  {fees.held, fees.missing, fees.stale});
}

std::string CountFees(const Exchange& request) {
    const pugi::xml_node data = request.Section("FeeItems").child("Data");
    if (!request.Section("FeeItems").child("FieldDefs") || !data)
        throw VxError("请求缺少所选费用明细(/Root/FeeItems/FieldDefs与Data)");
    int rows = 0;
    for (pugi::xml_node row : data.children("Ie")) {
        (void)row;
        ++rows;
    }
    return Format("收到%d条费用明细", {rows});
}

int RunMethod(DemoCall& call) {
    Exchange request(call.xml);
    pugi::xml_node method = request.Section("Method");
    const std::string name = Attr(method, "MenuItemName");
    if (name.empty())
        throw VxError("请求没有指明要执行的方法(/Root/Method@MenuItemName)");
    DemoState& state = InpatientState(call);
    const int stay = RegisteredStay(call, state, request);
    std::string result;
    if (name == Methods[0].name)
        result = CheckFees(call, state, stay);
    else if (name == Methods[1].name)
        result = CountFees(request);
    else
        throw VxError("演示接口没有方法(" + name + ")");
    Set(method, "Result", result);
    call.xml = request.Text();
    return hostapi::ExecResult::Done;
}

} // namespace

void AddInpatientRecordCommands(CommandTable& table) {
    table.Add(InsuranceCommand::ToSelfPaying, &ToSelfPaying);
    table.Add(InsuranceCommand::UploadOrders, &AcceptForRegisteredStay);
    table.Add(InsuranceCommand::UploadInpatientInfo, &AcceptForRegisteredStay);
    table.Add(InsuranceCommand::UploadMedicalRecord, &UploadRecord);
    table.Add(InsuranceCommand::UndoMedicalRecord, &WithdrawRecord);
    table.Add(InsuranceCommand::ListMethods, &ListMethods);
    table.Add(InsuranceCommand::RunMethod, &RunMethod);
}

} // namespace vx::demo
