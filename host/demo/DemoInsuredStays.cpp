// Inpatient stays of the patients the demo insurance centre knows, for the inpatient
// settlement: each with a bill a day of drugs and services. 王建国 is discharged with the
// hospital's checkout done and his card read (an IAR1 row not yet registered), ready for the
// insurance discharge settlement; 李秀英 was discharged and settled long ago (IAR1, IAS1 and
// uploaded IAQ1 rows, from before the demo centre's own records); 陈志强 and 赵小梅 are in
// hospital, she under the name the centre writes differently. Their ids are fixed
// (InsuredStayBase + n) so that the samples name them; the large database gives the first
// and third thousands of fee rows.
#include "demo/DemoCatalog.h"
#include "demo/DemoContext.h"

#include "db/Query.h"

#include <array>

namespace vx::host::demo {

namespace {

constexpr int InsuredStayBase = 900000;

enum class StayState { InHospital, CheckedOut, Settled };

struct InsuredStay {
    const char* idNumber;
    const char* card;
    const char* insuranceNo;
    const char* personCategory; ///< IAR43
    int institution;
    int days;
    int largeFeesPerDay; ///< fee rows a day in the large database
    StayState state;
};

constexpr std::array<InsuredStay, 4> kStays{
    InsuredStay{"310104196505123614", "YB3101000001", "310100000001", "在职", 1, 7, 400,
                StayState::CheckedOut},
    InsuredStay{"310105195211032022", "YB3101000002", "310100000002", "退休", 1, 5, 6,
                StayState::Settled},
    InsuredStay{"310107199002203017", "YB3101000003", "310100000003", "在职", 1, 6, 500,
                StayState::InHospital},
    InsuredStay{"310112201507084421", "YB3102000004", "310200000004", "居民", 2, 3, 6,
                StayState::InHospital},
};

/// Drugs and services a ward uses, by catalogue kind (BDN01): western and patent drugs,
/// examinations, laboratory tests, treatment.
constexpr std::array kFeeKinds{1, 2, 1, 6, 5, 4};

int Largest(db::Connection& connection, const std::string& column, const std::string& table) {
    db::Query query(connection);
    query.SetText("select coalesce(max(" + column + "), 0) from " + table);
    query.Open();
    return query.Next() ? query.Value(0).AsInt() : 0;
}

int PatientOf(db::Connection& connection, const char* idNumber) {
    db::Query query(connection);
    query.SetText("select VAA01 from VAA1 where VAA15 = :VAA15");
    query.SetParam("VAA15", Variant(idNumber));
    query.Open();
    return query.Next() ? query.Value(0).AsInt() : 0;
}

struct Ids {
    int bill = 0, fee = 0, checkout = 0, registration = 0, settlement = 0;
};

using Rows = std::vector<std::vector<Variant>>;

/// The rows of every table, written once all are planned so that parents come first.
struct StayWriters {
    Rows stays, bills, fees, checkouts, registrations, settlements, uploads;
};

/// One day's fee rows of a stay; returns their total.
Currency WriteDay(DemoContext& context, StayWriters& w, Ids& ids, const InsuredStay& s, int stay,
                  int patient, int ward, int doctor, int day, const DateTime& time, int checkout) {
    DemoRandom& r = context.random;
    const int fees = context.Large() ? s.largeFeesPerDay : 5;
    const int bill = ids.bill++;
    const int state = checkout ? 2 : 1;
    Currency total;
    for (int f = 0; f < fees; ++f) {
        // Every day starts with the bed and the nursing.
        const int item = f == 0 ? ChargeItemNamed("普通病房床位费")
                         : f == 1
                             ? ChargeItemNamed("二级护理")
                             : r.Pick(context.itemsByKind[kFeeKinds[(f + day) % kFeeKinds.size()]]);
        const DemoItem& it = context.items[item - 1];
        const int quantity = it.kind <= 2 ? r.Between(1, 3) : 1;
        const Currency amount = Currency::FromScaled(it.price.Scaled() * quantity);
        total += amount;
        const int fee = ids.fee++;
        w.fees.push_back({fee,
                          bill,
                          patient,
                          stay,
                          2,
                          item,
                          state,
                          Currency::FromInt(1),
                          Currency::FromInt(quantity),
                          Currency::FromInt(quantity),
                          0,
                          it.price,
                          it.unit,
                          amount,
                          amount,
                          it.insuranceClass == 3 ? 1 : 0,
                          time,
                          r.Pick(context.staff.cashiers),
                          doctor,
                          Variant(),
                          ward,
                          ward});
        if (s.state == StayState::Settled)
            w.uploads.push_back({fee, 1, ids.settlement});
    }
    w.bills.push_back({bill, patient, stay, 2, Numbered("D", bill, 9), time, 1, 1, total, ward,
                       doctor, OrNull(checkout)});
    return total;
}

void WriteStay(DemoContext& context, StayWriters& w, Ids& ids, const InsuredStay& s, int stay,
               int patient, int ward) {
    DemoRandom& r = context.random;
    const int doctor = r.Pick(context.staff.doctorsByDepartment[ward]);
    const int cashier = r.Pick(context.staff.cashiers);
    const bool discharged = s.state != StayState::InHospital;
    const DateTime admitted = context.today.AddDays(-(s.days + (discharged ? 1 : 0)))
                                  .AddMs(std::int64_t(9 * 60 + r.Below(120)) * 60000);
    const DateTime left = context.today.AddDays(-1).AddMs(std::int64_t(10) * 3600000);
    const int checkout = discharged ? ids.checkout++ : 0;
    if (s.state == StayState::Settled)
        ids.settlement = NextId(context.connection, "IAS01", "IAS1", nullptr);
    Currency total;
    for (int day = 0; day < s.days; ++day)
        total +=
            WriteDay(context, w, ids, s, stay, patient, ward, doctor, day,
                     admitted.DatePart().AddDays(day).AddMs(std::int64_t(20) * 3600000), checkout);
    w.stays.push_back({stay, patient, admitted, discharged ? Variant(left) : Variant(), s.days,
                       discharged ? 3 : 1, Variant(), 0, Numbered("ZY", stay, 6), ward, ward,
                       doctor, std::to_string(r.Between(1, 40)) + "床"});
    if (checkout)
        w.checkouts.push_back({checkout, patient, stay, 2, Numbered("FP", checkout, 8), Currency(),
                               total, left.AddMs(2 * 3600000), "出院结账", total, total, cashier});
    if (s.state == StayState::InHospital)
        return;
    // 王建国's card was read: a registration row not yet sent to the centre (IAR32 0).
    const bool settled = s.state == StayState::Settled;
    const int registration = ids.registration++;
    const std::string regNo = settled ? "ZY100000001" : "";
    w.registrations.push_back({registration, 2, patient, stay, s.institution, "310100", s.card,
                               s.insuranceNo, "21", OrNull(regNo), settled ? 4 : 0,
                               s.personCategory, "职工基本医疗保险"});
    if (!settled)
        return;
    // Settled before the centre kept its own records: reimbursed 85%, the rest in cash.
    const Currency fund = Currency::FromScaled((total.Scaled() * 85 / 100 + 50) / 100 * 100);
    w.settlements.push_back({ids.settlement, registration, 2, s.institution, "310100", "21",
                             s.insuranceNo, regNo, "ZJ0000000001", checkout,
                             left.AddMs(3 * 3600000), 1, total, fund, total - fund, fund,
                             Currency(), 1});
}

} // namespace

int NextId(db::Connection& connection, const char* column, const char* table, const char* archive) {
    return std::max(Largest(connection, column, table),
                    archive ? Largest(connection, column, archive) : 0) +
           1;
}

const std::vector<std::string> InpatientCheckoutColumns = {"VAK01", "VAA01", "VAA07", "ACF01",
                                                           "FAB03", "VAK07", "VAK08", "VAK13",
                                                           "VAK17", "VAK21", "VAK23", "BCE01"};
const std::vector<std::string> InpatientBillColumns = {"VAI01", "VAA01", "VAA07", "ACF01",
                                                       "VAI04", "VAI13", "VAI16", "VAI18",
                                                       "VAI22", "BCK01", "BCE01", "VAK01"};
const std::vector<std::string> InpatientFeeColumns = {
    "VAJ01", "VAI01",  "VAA01",  "VAA07",  "ACF01",  "BBY01", "VAJ05", "VAJ23",
    "VAJ24", "VAJ25",  "VAJ27",  "VAJ33",  "VAJ35",  "VAJ36", "VAJ38", "VAJ39",
    "VAJ46", "BCE01A", "BCE01B", "BCE01C", "BCK01C", "BCK01D"};
const std::vector<std::string> InsuranceSettlementColumns = {
    "IAS01", "IAR01", "ACF01", "IAA01", "IAB02", "IAI03", "IAK05", "IAR25", "IAS12",
    "VAK01", "IAS28", "IAS31", "IAS37", "IAS39", "IAS40", "IAS45", "IAS46", "IsSuccess"};

void WriteRows(DemoContext& context, const char* table, std::vector<std::string> columns,
               std::vector<std::vector<Variant>>& rows) {
    BatchInserter inserter = context.Inserter(table, std::move(columns));
    for (std::vector<Variant>& row : rows)
        inserter.Add(std::move(row));
    context.Finish(inserter);
}

void WriteInsuredStays(DemoContext& context) {
    db::Connection& connection = context.connection;
    Ids ids{NextId(connection, "VAI01", "VAI1", "VAI1_2"),
            NextId(connection, "VAJ01", "VAJ1", "VAJ1_2"),
            NextId(connection, "VAK01", "VAK1", nullptr),
            NextId(connection, "IAR01", "IAR1", nullptr), 0};
    StayWriters w;
    for (std::size_t i = 0; i < kStays.size(); ++i) {
        const int patient = PatientOf(connection, kStays[i].idNumber);
        if (patient == 0)
            continue;
        WriteStay(context, w, ids, kStays[i], InsuredStayBase + int(i) + 1, patient,
                  context.wards[i % context.wards.size()]);
    }
    // Parents before children: the rows refer to the stays, checkouts and bills.
    WriteRows(context, "VAE1",
              {"VAE01", "VAA01", "VAE11", "VAE26", "VAE27", "VAE44", "VAE46", "VAE84", "VAE94",
               "BCK01A", "BCK01B", "BCE01A", "BCQ04B"},
              w.stays);
    WriteRows(context, "VAK1", InpatientCheckoutColumns, w.checkouts);
    WriteRows(context, "VAI1", InpatientBillColumns, w.bills);
    WriteRows(context, "VAJ1", InpatientFeeColumns, w.fees);
    WriteRows(context, "IAR1",
              {"IAR01", "ACF01", "VAA01", "VAA07", "IAA01", "IAB02", "IAK04", "IAK05", "IAI03",
               "IAR25", "IAR32", "IAR43", "IAR45"},
              w.registrations);
    WriteRows(context, "IAS1", InsuranceSettlementColumns, w.settlements);
    WriteRows(context, "IAQ1", {"VAJ01", "IAQ02", "IAS01"}, w.uploads);
}

} // namespace vx::host::demo
