// Fee commands of the inpatient management window at the simulated centre: upload again
// (100607), the centre's fee list (100608), withdrawing chosen rows (100609) or all of them
// (100610). Fee lists travel as exchange tables with their own field list under
// "/Root/FeeItems/" (FieldDefs and Data); a settled stay's fees are left alone.
#include "DemoCommands.h"
#include "DemoDriver.h"
#include "DemoExchange.h"
#include "DemoInpatient.h"

#include "db/Query.h"
#include "errors/VxError.h"

#include <pugixml.hpp>

#include <optional>

namespace vx::demo {

namespace {

constexpr const char* FeeItems = "FeeItems";

struct FeeField {
    const char* name;
    const char* caption;
    int type; ///< field-type code of exchange documents: 1 text, 3 integer, 7 currency
    int size;
};

constexpr FeeField CentreFeeFields[] = {
    {"VAJ01", "记账流水号", 3, 0},     {"BBY04", "项目编码", 1, 20}, {"BBY05", "项目名称", 1, 128},
    {"VAJ25", "数量", 7, 0},           {"Amount", "金额", 7, 0},     {"VAJ46", "记账时间", 1, 20},
    {"UploadTime", "上传时间", 1, 20},
};

int UploadFeesAgain(DemoCall& call) {
    return UploadStayFees(call, true);
}

void AddFieldDefs(pugi::xml_node feeItems) {
    pugi::xml_node defs = feeItems.append_child("FieldDefs");
    int number = 0;
    for (const FeeField& field : CentreFeeFields) {
        pugi::xml_node row = defs.append_child("Ie");
        Set(row, "RecordID", ++number);
        Set(row, "Name", field.name);
        Set(row, "Caption", field.caption);
        Set(row, "Type", field.type);
        Set(row, "Size", field.size);
    }
}

/// The rows the centre holds of the stay, with the hospital's item and time when it reaches
/// the hospital.
void AddCentreRows(DemoState& state, int institution, int stay, pugi::xml_node data) {
    db::Query rows(state.Db());
    if (state.ReachesHospital())
        rows.SetText(state.Sql("select f.VAJ01, y.BBY04, y.BBY05, j.VAJ25, f.Amount, j.VAJ46, f.At "
                               "from {DemoInptFee} f left join V_VAJ_FULL j on j.VAJ01 = f.VAJ01 "
                               "left join BBY1 y on y.BBY01 = j.BBY01 "
                               "where f.IAA01 = :IAA01 and f.VAE01 = :VAE01 order by f.VAJ01"));
    else
        rows.SetText(
            state.Sql("select VAJ01, null, null, null, Amount, null, At from {DemoInptFee} "
                      "where IAA01 = :IAA01 and VAE01 = :VAE01 order by VAJ01"));
    rows.SetParam("IAA01", Variant(institution)).SetParam("VAE01", Variant(stay));
    rows.Open();
    int number = 0;
    while (rows.Next()) {
        pugi::xml_node row = data.append_child("Ie");
        Set(row, "RecordID", ++number);
        Set(row, "VAJ01", rows.Value(0).AsInt());
        if (!rows.Value(1).IsNull())
            Set(row, "BBY04", rows.Value(1).AsText());
        if (!rows.Value(2).IsNull())
            Set(row, "BBY05", rows.Value(2).AsText());
        if (!rows.Value(3).IsNull())
            Set(row, "VAJ25", rows.Value(3).AsCurrency().Round(4));
        Set(row, "Amount", Currency::FromScaled(rows.Value(4).AsInt64()));
        if (!rows.Value(5).IsNull())
            Set(row, "VAJ46", rows.Value(5).AsDateTime().ToDateTimeText());
        Set(row, "UploadTime", rows.Value(6).AsText());
    }
}

/// The centre's rows of the stay, replacing any "/Root/FeeItems" of the request.
int DownloadFees(DemoCall& call) {
    Exchange request(call.xml);
    DemoState& state = InpatientState(call);
    const int stay = RegisteredStay(call, state, request);
    pugi::xml_node root = request.Root();
    root.remove_child(FeeItems);
    pugi::xml_node feeItems = root.append_child(FeeItems);
    AddFieldDefs(feeItems);
    AddCentreRows(state, call.institution, stay, feeItems.append_child("Data"));
    call.xml = request.Text();
    return hostapi::ExecResult::Done;
}

/// Rows settled by the hospital keep their place at the centre.
bool SettledInHospital(DemoState& state, int fee) {
    if (!state.ReachesHospital())
        return false;
    db::Query settled(state.Db());
    settled.SetText("select count(*) from IAQ1 where VAJ01 = :VAJ01 and coalesce(IAS01, 0) > 0");
    settled.SetParam("VAJ01", Variant(fee));
    settled.Open();
    return settled.Next() && settled.Value(0).AsInt64() > 0;
}

/// Removes the requested rows the centre holds and the hospital has not settled; the answer's
/// "/Root/FeeItems/Data" keeps the request's rows that remain, in their order, with their key.
int WithdrawChosenFees(DemoCall& call) {
    Exchange request(call.xml);
    const pugi::xml_node feeItems = request.Section(FeeItems);
    if (!feeItems.child("FieldDefs") || !feeItems.child("Data"))
        throw VxError("请求缺少要撤销的费用明细(/Root/FeeItems/FieldDefs与Data)");
    DemoState& state = InpatientState(call);
    const int stay = RegisteredStay(call, state, request);
    db::Transaction transaction(state.Db());
    RefuseSettledStay(state, call.institution, stay);
    const StayFees held = UploadedStayFees(state, call.institution, stay);
    std::vector<int> chosen;
    std::vector<pugi::xml_node> removed;
    pugi::xml_node data = feeItems.child("Data");
    for (pugi::xml_node row : data.children("Ie")) {
        const std::string text = Attr(row, "VAJ01");
        std::optional<int> fee;
        try {
            fee = IdText(text, "记账流水号(VAJ01)");
        } catch (const VxError&) {
        }
        if (fee && held.contains(*fee) && !SettledInHospital(state, *fee)) {
            chosen.push_back(*fee);
            removed.push_back(row);
        }
    }
    if (!chosen.empty())
        WithdrawStayFees(state, call.institution, stay, chosen);
    transaction.Commit();
    for (pugi::xml_node row : removed)
        data.remove_child(row);
    int number = 0;
    for (pugi::xml_node row : data.children("Ie"))
        Set(row, "RecordID", ++number);
    call.xml = request.Text();
    return hostapi::ExecResult::Done;
}

int WithdrawAllFees(DemoCall& call) {
    Exchange request(call.xml);
    DemoState& state = InpatientState(call);
    const int stay = RegisteredStay(call, state, request);
    db::Transaction transaction(state.Db());
    RefuseSettledStay(state, call.institution, stay);
    WithdrawStayFees(state, call.institution, stay, {});
    transaction.Commit();
    return hostapi::ExecResult::Done;
}

} // namespace

void AddInpatientFeeCommands(CommandTable& table) {
    table.Add(InsuranceCommand::UploadFeesAgain, &UploadFeesAgain);
    table.Add(InsuranceCommand::DownloadCentreFees, &DownloadFees);
    table.Add(InsuranceCommand::DeleteCentreFees, &WithdrawChosenFees);
    table.Add(InsuranceCommand::ClearCentreFees, &WithdrawAllFees);
}

} // namespace vx::demo
