/*
 * Fills the outpatient database of the settlement tests with two insurance registrations and nine
 * settlements, one for each state the charge-record window treats differently. It also builds the
 * window's logic over a scripted centre. SetUp inserts IAR1 rows 601 and 602, then one IAS1 row
 * per kRows entry, dating each from the server clock it reads once into serverNow.
 * MakeChargeRecLogic gives each repair command an answer that rewrites the named IAS1 row's state,
 * so a query after a repair sees the new state. Listed and MoveTo read the logic's list and
 * position it by settlement id.
 */
#include "module/windows/outchargerec/OutChargeRecFixture.h"

#include "db/Query.h"

#include <pugixml.hpp>

namespace vx::test {

namespace {

// One IAS1 row: registration is IAR01, kind is ACF01, state is IAS31 and checkout is VAK01. An
// empty serial is stored as null.
struct SettlementRow {
    int id, registration, kind, institution, state;
    int checkout; ///< 0: null
    const char* serial;
    int minutesAgo;
};

// The ids match the constants of the header: 701 BothSides through 709 Old.
constexpr SettlementRow kRows[] = {
    {701, 601, 1, 1, 1, 401, "JS701", 60},
    {702, 601, 1, 1, 1, 0, "JS702", 61},
    {703, 601, 0, 1, 1, 0, "", 62},
    {704, 601, 1, 1, 3, 0, "JS704", 63},
    {705, 601, 1, 1, 2, 0, "JS705", 64},
    {706, 602, 1, 1, 0, 0, "JS706", 65},
    {707, 602, 1, 1, 1, 0, "JS707", 2},
    {708, 602, 1, 2, 1, 0, "JS708", 66},
    {709, 601, 1, 1, 1, 0, "JS709", 3 * 24 * 60},
};

/// The request's PayInfo attribute.
std::string PayValue(const std::string& xml, const char* name) {
    return Attr(xml, "Root/PayInfo", name);
}

} // namespace

void OutChargeRecFixture::SetUp() {
    OutCheckoutFixture::SetUp();
    // When the base fixture skipped, nothing is inserted.
    if (IsSkipped())
        return;
    // Every row's time and the logic's dates come from this one reading of the server clock.
    serverNow = TestData()->ServerNow();
    db->Execute("insert into IAR1 (IAR01, ACF01, VAA01, VAA07, IAA01, IAK04, IAK05, IAR25, IAR32) "
                "values (601, 0, 101, 201, 1, 'KA0001', 'YB0001', 'GH601', 4), "
                "(602, 0, 102, 202, 1, 'KA0002', 'YB0002', 'GH602', 4)");
    for (const SettlementRow& r : kRows) {
        db::Query insert(*db);
        insert.SetText("insert into IAS1 (IAS01, IAR01, ACF01, IAA01, IAK05, IAS12, VAK01, IAS28, "
                       "IAS31, IAS37, IAS39, IAS40, IAS45, IAS46) values (:id, :r, :k, :i, "
                       "'YB0001', :s, :c, :t, :st, 1234.5, 1000, 234.5, 800, 200)");
        insert.SetParam("id", Variant(r.id))
            .SetParam("r", Variant(r.registration))
            .SetParam("k", Variant(r.kind))
            .SetParam("i", Variant(r.institution))
            .SetParam("s", *r.serial ? Variant(std::string(r.serial)) : Variant())
            .SetParam("c", r.checkout ? Variant(r.checkout) : Variant())
            .SetParam("t", Variant(serverNow.AddMs(-std::int64_t(r.minutesAgo) * 60000 - 5000)))
            .SetParam("st", Variant(r.state));
        insert.ExecSQL();
    }
}

std::unique_ptr<OutChargeRecLogic> OutChargeRecFixture::MakeChargeRecLogic() {
    auto scripted = std::make_unique<ScriptedCentre>();
    // Each call replaces the scripted centre that `centre` points to.
    centre = scripted.get();
    // What a driver does with the hospital's row of each repair.
    const auto setState = [this](const std::string& xml, int state) {
        db->Execute("update IAS1 set IAS31 = " + std::to_string(state) +
                    " where IAS01 = " + std::to_string(std::stoi(PayValue(xml, "IAS01"))));
    };
    // Refunds and cancelled registrations set state 3; completing an unsubmitted row sets state 1.
    centre->answers[InsuranceCommand::OutpatientRefund] = [setState](int, std::string& xml) {
        setState(xml, 3);
        return CommandResult::Done;
    };
    centre->answers[InsuranceCommand::OutpatientCancelRegistration] = [setState](int,
                                                                                 std::string& xml) {
        setState(xml, 3);
        return CommandResult::Done;
    };
    centre->answers[InsuranceCommand::OutpatientUnsubmitted] = [setState](int, std::string& xml) {
        setState(xml, 1);
        return CommandResult::Done;
    };
    auto logic =
        std::make_unique<OutChargeRecLogic>(TestClerkUi(), std::move(scripted), TestData());
    logic->Open(serverNow);
    // The list starts yesterday, which leaves row 709, three days old, out.
    logic->start = serverNow.AddDays(-1);
    return logic;
}

// Reads the rows by 0-based position without moving the current row. Returns nothing when there is
// no IAS01 column.
std::vector<int> OutChargeRecFixture::Listed(const OutChargeRecLogic& logic) {
    std::vector<int> ids;
    const MemTable& list = logic.kbmOutChargeRec;
    const int column = list.FieldIndex("IAS01");
    for (int row = 0; column >= 0 && row < list.RecordCount(); ++row)
        ids.push_back(list.ValueAt(row, column).AsInt());
    return ids;
}

bool OutChargeRecFixture::MoveTo(OutChargeRecLogic& logic, int id) {
    return logic.kbmOutChargeRec.Locate("IAS01", id);
}

} // namespace vx::test
