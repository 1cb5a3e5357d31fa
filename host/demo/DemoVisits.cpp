// Patients and what happened to them: outpatient registrations with their registration and
// charge bills, inpatient stays with a bill a day, fee details, and the checkouts that settled
// them. Everything is planned in memory first (ids, items, quantities), then written table by
// table in the order the foreign keys need.
#include "demo/DemoCatalog.h"
#include "demo/DemoContext.h"

#include <string>
#include <vector>

namespace vx::host::demo {

namespace {

// Patient counts for the small and large data sets; WritePatients stores the chosen one in
// context.patientCount, which PlanOutpatientVisit draws patient ids from.
constexpr int SmallPatients = 36;
constexpr int LargePatients = 2000;
constexpr int SmallVisits = 60;
// Inpatient stays go to patients 1..stays, the same ids to which WritePatients gives an inpatient
// number.
constexpr int SmallStays = 5;
constexpr int LargeStays = 20;
// The large plan keeps adding outpatient visits until exactly this many fee rows are planned, stay
// fees included.
constexpr int LargeFeeRows = 100000;

// One fee line: a charge item id (a 1-based position in context.items), a dose count and the
// quantity per dose; its amount is price × doses × perDose.
struct FeePlan {
    int item = 0;
    int doses = 1;
    int perDose = 1;
};

// A bill with its fees; checkout stays 0 until MakePlan copies the visit's checkout onto charge
// bills.
struct BillPlan {
    int id = 0;
    int kind = 1; ///< VAI16: 1 charge, 2 registration
    DateTime time;
    std::vector<FeePlan> fees;
    int checkout = 0;
};

BillPlan MakeBill(int id, int kind, DateTime time) {
    BillPlan bill;
    bill.id = id;
    bill.kind = kind;
    bill.time = time;
    return bill;
}

// One visit, outpatient or inpatient. For a stay, queueNumber holds the bed and bills holds one
// charge bill per day; for an outpatient visit, bills holds the registration bill first and then
// at most two charge bills. checkout is 0 for a visit that was not settled.
struct VisitPlan {
    int id = 0;
    int patient = 0;
    bool inpatient = false;
    DateTime start;
    DateTime end; ///< discharge; default while in hospital
    int department = 0;
    int doctor = 0;
    int cashier = 0;
    int queueNumber = 0;
    std::string registrationKind; ///< BCB02
    std::vector<BillPlan> bills;
    int checkout = 0;
    DateTime checkoutTime;
};

// Ids are handed out by pre-incrementing these counters, so each series starts at 1; feeRows
// counts every planned fee line and later serves as the progress total.
struct Plan {
    std::vector<VisitPlan> visits;
    int nextVisit = 0, nextBill = 0, nextCheckout = 0;
    std::int64_t feeRows = 0;
};

const std::string_view Regions[] = {"310104", "310105", "310107", "310112",
                                    "310115", "310106", "320508", "330402"};

// Builds a 17-digit body from the region, the birth date (4-digit year, 2-digit month and day) and
// the last three digits of sequence, then appends one check character.
std::string IdentityNumber(std::string_view region, const DateTime& birth, int sequence,
                           bool male) {
    // Makes the sequence odd for a male and even for a female by stepping it up once; from
    // Between(100, 998) the result stays at most 999.
    if ((sequence % 2 == 1) != male)
        ++sequence;
    std::string body = std::string(region) + Numbered("", birth.Year(), 4) +
                       Numbered("", birth.Month(), 2) + Numbered("", birth.Day(), 2) +
                       Numbered("", sequence % 1000, 3);
    static constexpr int weights[] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    // Weighted digit sum over the body; its remainder mod 11 (0..10) picks one of the 11 check
    // characters, so the body must be exactly 17 digits.
    for (int i = 0; i < 17; ++i)
        sum += (body[i] - '0') * weights[i];
    return body + "10X98765432"[sum % 11];
}

// Whole years, lowered by one when the anniversary has not yet come in the later year: 2000-05-10
// to 2024-05-09 gives 23, to 2024-05-10 gives 24.
int YearsBetween(const DateTime& from, const DateTime& to) {
    int years = to.Year() - from.Year();
    if (to.Month() < from.Month() || (to.Month() == from.Month() && to.Day() < from.Day()))
        --years;
    return years;
}

// Offsets day by minuteOfDay minutes: 8 * 60 gives 480 minutes after day.
DateTime AtMinute(const DateTime& day, int minuteOfDay) {
    return day.AddMs(std::int64_t(minuteOfDay) * 60000);
}

FeePlan DrawFee(DemoContext& context, bool inpatient) {
    DemoRandom& r = context.random;
    // A roll of 0..99 picks the item kind: 0-34 kind 1, 35-49 kind 2, 50-54 kind 3, 55-69 kind 6,
    // 70-79 kind 5, 80-89 kind 4, 90-99 kind 7.
    const int roll = r.Below(100);
    const int kind = roll < 35   ? 1
                     : roll < 50 ? 2
                     : roll < 55 ? 3
                     : roll < 70 ? 6
                     : roll < 80 ? 5
                     : roll < 90 ? 4
                                 : 7;
    FeePlan fee{r.Pick(context.itemsByKind[kind]), 1, 1};
    // Kind 3 is seven doses of 6 to 30 each; kinds 1 and 2 take one unit a dose in a stay and 1 to
    // 3 for an outpatient; kind 7 takes 1 to 4; kinds 4, 5 and 6 stay at one dose of one.
    if (kind == 3) {
        fee.doses = 7;
        fee.perDose = r.Between(6, 30);
    } else if (kind == 1 || kind == 2) {
        fee.perDose = inpatient ? 1 : r.Between(1, 3);
    } else if (kind == 7) {
        fee.perDose = r.Between(1, 4);
    }
    return fee;
}

struct RegistrationKind {
    std::string_view kind; ///< BCB02
    std::string_view item; ///< the fee the number costs
};

// An emergency clinic always gets the first pair; otherwise rolls 0-6 give the second pair, 7-8
// the third and 9 the last. Each item text must be a name ChargeItemNamed can find.
RegistrationKind DrawRegistrationKind(DemoRandom& random, bool emergency) {
    if (emergency)
        return {"急诊号", "急诊诊查费"};
    const int roll = random.Below(10);
    if (roll < 7)
        return {"普通号", "普通门诊挂号费"};
    if (roll < 9)
        return {"副主任号", "副主任医师诊查费"};
    return {"主任号", "主任医师诊查费"};
}

// Stay number index, for patient `patient`; wards are used in turn by index.
void PlanStay(DemoContext& context, Plan& plan, int patient, int index) {
    DemoRandom& r = context.random;
    VisitPlan stay;
    stay.id = ++plan.nextVisit;
    stay.patient = patient;
    stay.inpatient = true;
    stay.department = context.wards[index % context.wards.size()];
    stay.doctor = r.Pick(context.staff.doctorsByDepartment[stay.department]);
    stay.cashier = r.Pick(context.staff.cashiers);
    // Admission 4 to 20 days before today, 480 to 660 minutes into that day.
    const int daysAgo = r.Between(4, 20);
    stay.start = AtMinute(context.today.AddDays(-daysAgo), r.Between(8 * 60, 11 * 60));
    // Two of every five stays are discharged (index 3, 4, 8, 9, ...); with the 5 small stays these
    // are the last two.
    const bool discharged = index % 5 >= 3;
    // A discharged stay lasts 3 to daysAgo-1 days, so discharge falls before today, and daysAgo of
    // at least 4 keeps that range non-empty; a stay still in hospital is billed for each day up to
    // today.
    const int days = discharged ? r.Between(3, daysAgo - 1) : daysAgo;
    if (discharged)
        stay.end = AtMinute(stay.start.DatePart().AddDays(days), 10 * 60);
    stay.queueNumber = r.Between(1, 40); // the bed
    const int bed = ChargeItemNamed("普通病房床位费");
    const int nursing = ChargeItemNamed(r.Chance(50) ? "一级护理" : "二级护理");
    // One charge bill per day, 1200 minutes into that day: the bed and nursing fees plus 1 to 4
    // drawn fees, all counted into feeRows.
    for (int day = 0; day < days; ++day) {
        BillPlan bill =
            MakeBill(++plan.nextBill, 1, AtMinute(stay.start.DatePart().AddDays(day), 20 * 60));
        bill.fees = {{bed, 1, 1}, {nursing, 1, 1}};
        const int extra = r.Between(1, 4);
        for (int i = 0; i < extra; ++i)
            bill.fees.push_back(DrawFee(context, true));
        plan.feeRows += static_cast<std::int64_t>(bill.fees.size());
        stay.bills.push_back(std::move(bill));
    }
    // Only discharged stays get a checkout, two hours after discharge.
    if (discharged) {
        stay.checkout = ++plan.nextCheckout;
        stay.checkoutTime = stay.end.AddMs(2 * 3600000);
    }
    plan.visits.push_back(std::move(stay));
}

// feeLimit caps feeRows: charge bills and their fees stop once it is reached. MakePlan calls this
// only while feeRows is below the limit, so the registration line never passes it, the total ends
// exactly at the limit, and no charge bill is left without a fee.
void PlanOutpatientVisit(DemoContext& context, Plan& plan, std::int64_t feeLimit) {
    DemoRandom& r = context.random;
    VisitPlan visit;
    visit.id = ++plan.nextVisit;
    visit.patient = r.Between(1, context.patientCount);
    visit.department = r.Pick(context.clinics);
    visit.doctor = r.Pick(context.staff.doctorsByDepartment[visit.department]);
    visit.cashier = r.Pick(context.staff.cashiers);
    const int spreadDays = context.Large() ? 180 : 14;
    // Large plans spread visits over 180 days, small ones over 14; the start is 480 to 1020
    // minutes into the day.
    visit.start = AtMinute(context.today.AddDays(-r.Below(spreadDays)), r.Between(8 * 60, 17 * 60));
    visit.queueNumber = r.Between(1, 60);
    // The emergency room is the last clinic.
    const RegistrationKind kind =
        DrawRegistrationKind(r, visit.department == context.clinics.back());
    visit.registrationKind = kind.kind;
    // The registration bill (kind 2) is at the visit start with one fee for the registration item.
    BillPlan registration = MakeBill(++plan.nextBill, 2, visit.start);
    registration.fees = {{ChargeItemNamed(kind.item), 1, 1}};
    plan.feeRows += 1;
    visit.bills.push_back(std::move(registration));

    // One or two charge bills, 20 and 35 minutes after the start.
    const int bills = r.Between(1, 2);
    for (int b = 0; b < bills && plan.feeRows < feeLimit; ++b) {
        BillPlan bill =
            MakeBill(++plan.nextBill, 1, visit.start.AddMs(std::int64_t(20 + 15 * b) * 60000));
        const int fees = r.Between(1, 5);
        for (int f = 0; f < fees && plan.feeRows < feeLimit; ++f) {
            bill.fees.push_back(DrawFee(context, false));
            ++plan.feeRows;
        }
        visit.bills.push_back(std::move(bill));
    }
    // Only a visit with at least one charge bill can be settled, three in four of them, 10 minutes
    // after its last bill.
    if (visit.bills.size() > 1 && r.Chance(75)) {
        visit.checkout = ++plan.nextCheckout;
        visit.checkoutTime = visit.bills.back().time.AddMs(10 * 60000);
    }
    plan.visits.push_back(std::move(visit));
}

// Stays are planned first, so visit ids 1..stays are the stays and outpatient ids follow.
Plan MakePlan(DemoContext& context) {
    Plan plan;
    const int stays = context.Large() ? LargeStays : SmallStays;
    for (int s = 0; s < stays; ++s)
        PlanStay(context, plan, s + 1, s);
    if (context.Large()) {
        while (plan.feeRows < LargeFeeRows)
            PlanOutpatientVisit(context, plan, LargeFeeRows);
    } else {
        for (int v = 0; v < SmallVisits; ++v)
            PlanOutpatientVisit(context, plan, INT64_MAX);
    }
    // Bills of a checked-out visit carry its checkout; a registration bill is paid on its own.
    for (auto& visit : plan.visits) {
        for (auto& bill : visit.bills) {
            if (bill.kind == 1)
                bill.checkout = visit.checkout;
        }
    }
    return plan;
}

// Must run before MakePlan: it sets context.patientCount, which outpatient visits draw their
// patient from. Only patients 1..stays get an inpatient number, matching PlanStay.
void WritePatients(DemoContext& context, int stays) {
    DemoRandom& r = context.random;
    context.patientCount = context.Large() ? LargePatients : SmallPatients;
    BatchInserter patients = context.Inserter(
        "VAA1", {"VAA01", "VAA02", "VAA03", "VAA04", "VAA05", "ABW01", "VAA10", "VAA12", "VAA15",
                 "VAA33", "VAA34", "VAA35", "BDP02", "ABC02", "ABBRP", "VAA20"});
    for (int id = 1; id <= context.patientCount; ++id) {
        std::string initials;
        const std::string name = DrawPersonName(r, &initials);
        const bool male = r.Chance(50);
        // Birth lies 1 to 85 whole years of 365 days back, plus up to 364 more days.
        const DateTime birth = context.today.AddDays(-(r.Between(1, 85) * 365 + r.Below(365)));
        // Draws 0-4, 5-7 and 8-9 split the patients 50%, 30% and 20% over the three insurance
        // kinds.
        const int category = r.Below(10);
        const std::string kind = category < 5   ? "城镇职工医保"
                                 : category < 8 ? "城乡居民医保"
                                                : "自费";
        // Values follow the order of the inserter's column list; the identity sequence is drawn
        // from 100..998 and then adjusted to the drawn sex.
        patients.Add({id, Numbered("31", 60000000 + id, 8), Numbered("MZ", id, 6),
                      id <= stays ? Variant(Numbered("ZY", id, 6)) : Variant(), name,
                      male ? "1" : "2", YearsBetween(birth, context.today), birth,
                      IdentityNumber(r.Pick(std::span<const std::string_view>(Regions)), birth,
                                     r.Between(100, 998), male),
                      std::string(r.Pick(Addresses())), Numbered("021-6", r.Below(10000000), 7),
                      Numbered("13", r.Below(1000000000), 9), kind,
                      kind == "自费" ? "自费" : "医保", initials,
                      context.today.AddDays(-r.Between(30, 2000))});
    }
    context.Finish(patients);
}

void WriteVisitRows(DemoContext& context, const Plan& plan) {
    BatchInserter outpatient =
        context.Inserter("VAC1", {"VAC01", "VAA01", "VAC02", "BCB02", "VAC06", "VAC09", "VAC36",
                                  "VAC45", "VAC70", "BCK01A", "BCE01A", "BCE01"});
    BatchInserter inpatient =
        context.Inserter("VAE1", {"VAE01", "VAA01", "VAE11", "VAE26", "VAE27", "VAE44", "VAE46",
                                  "VAE84", "VAE94", "BCK01A", "BCK01B", "BCE01A", "BCQ04B"});
    for (const VisitPlan& v : plan.visits) {
        if (v.inpatient) {
            // A default end means the patient is still in hospital, so days run to today. Days are
            // whole calendar days between date parts: admitted on the 10th and discharged on the
            // 16th gives 6.
            const bool discharged = v.end != DateTime();
            const DateTime last = discharged ? v.end : context.today;
            const int days = static_cast<int>(
                (last.DatePart().UnixMs() - v.start.DatePart().UnixMs()) / 86400000);
            // State code: 3 when there is a checkout, else 2 when discharged, else 1.
            inpatient.Add({v.id, v.patient, v.start, discharged ? Variant(v.end) : Variant(), days,
                           v.checkout   ? 3
                           : discharged ? 2
                                        : 1,
                           Variant(), 0, Numbered("ZY", v.patient, 6), v.department, v.department,
                           v.doctor, std::to_string(v.queueNumber) + "床"});
        } else {
            // The visit number uses the start date as YYYYMMDD, cut from ToDateText at offsets 0,
            // 5 and 8, as the prefix for the visit id in six places. The Chance(30) flag is drawn
            // here, one draw per outpatient visit.
            outpatient.Add(
                {v.id, v.patient,
                 Numbered(v.start.ToDateText().substr(0, 4) + v.start.ToDateText().substr(5, 2) +
                              v.start.ToDateText().substr(8, 2),
                          v.id, 6),
                 v.registrationKind, context.random.Chance(30) ? 1 : 0, v.queueNumber, v.start, 2,
                 v.checkout ? 1 : 0, v.department, v.doctor, v.cashier});
        }
    }
    context.Finish(outpatient);
    context.Finish(inpatient);
}

Currency FeeAmount(const DemoContext& context, const FeePlan& fee) {
    // Item ids are 1-based positions in context.items. Works on the scaled integer: 7 doses of 10
    // each gives 70 times the price.
    const Currency price = context.items[fee.item - 1].price;
    return Currency::FromScaled(price.Scaled() * fee.doses * fee.perDose);
}

Currency BillAmount(const DemoContext& context, const BillPlan& bill) {
    Currency total;
    for (const auto& fee : bill.fees)
        total += FeeAmount(context, fee);
    return total;
}

// 2 for any inpatient bill, 0 for an outpatient registration bill, 1 for an outpatient charge
// bill.
int BusinessKind(const VisitPlan& visit, const BillPlan& bill) {
    return visit.inpatient ? 2 : bill.kind == 2 ? 0 : 1;
}

// Runs before the bills because each bill row names its checkout. There is one row per settled
// visit; the total sums only the bills carrying that checkout, so an outpatient registration bill
// is left out. The same total fills three amount columns.
void WriteCheckouts(DemoContext& context, const Plan& plan) {
    BatchInserter checkouts =
        context.Inserter("VAK1", {"VAK01", "VAA01", "VAA07", "ACF01", "FAB03", "VAK07", "VAK08",
                                  "VAK13", "VAK17", "VAK21", "VAK23", "BCE01"});
    for (const VisitPlan& v : plan.visits) {
        if (!v.checkout)
            continue;
        Currency total;
        for (const auto& bill : v.bills) {
            if (bill.checkout == v.checkout)
                total += BillAmount(context, bill);
        }
        checkouts.Add({v.checkout, v.patient, v.id, v.inpatient ? 2 : 1,
                       Numbered("FP", v.checkout, 8), Currency(), total, v.checkoutTime,
                       v.inpatient ? Variant("出院结账") : Variant(), total, total, v.cashier});
    }
    context.Finish(checkouts);
}

// All bills are finished before any fee is written, since fee rows refer to bill ids.
void WriteBillsAndFees(DemoContext& context, const Plan& plan) {
    BatchInserter bills =
        context.Inserter("VAI1", {"VAI01", "VAA01", "VAA07", "ACF01", "VAI04", "VAI13", "VAI16",
                                  "VAI18", "VAI22", "BCK01", "BCE01", "VAK01"});
    for (const VisitPlan& v : plan.visits) {
        for (const BillPlan& b : v.bills) {
            bills.Add({b.id, v.patient, v.id, BusinessKind(v, b), Numbered("D", b.id, 9), b.time,
                       b.kind, 1, BillAmount(context, b), v.department, v.doctor,
                       OrNull(b.checkout)});
        }
    }
    context.Finish(bills);

    BatchInserter fees = context.Inserter(
        "VAJ1", {"VAJ01", "VAI01",  "VAA01",  "VAA07",  "ACF01",  "BBY01", "VAJ05", "VAJ23",
                 "VAJ24", "VAJ25",  "VAJ27",  "VAJ33",  "VAJ35",  "VAJ36", "VAJ38", "VAJ39",
                 "VAJ46", "BCE01A", "BCE01B", "BCE01C", "BCK01C", "BCK01D"});
    // Fee ids run from 1 in plan order; the plan counted every fee line, so the progress total
    // equals the number of rows written.
    int feeId = 0;
    for (const VisitPlan& v : plan.visits) {
        for (const BillPlan& b : v.bills) {
            // A registration fee is paid when the number is taken.
            const int state = b.kind == 2 || b.checkout ? 2 : 1;
            for (const FeePlan& f : b.fees) {
                const DemoItem& item = context.items[f.item - 1];
                // Kinds 1 to 3 are performed by the pharmacy, 5 by radiology, 6 by the laboratory,
                // and 4 and 7 by the visit's own department.
                const int performing = item.kind <= 3   ? context.pharmacy
                                       : item.kind == 5 ? context.radiology
                                       : item.kind == 6 ? context.laboratory
                                                        : v.department;
                const Currency amount = FeeAmount(context, f);
                fees.Add({++feeId,
                          b.id,
                          v.patient,
                          v.id,
                          BusinessKind(v, b),
                          f.item,
                          state,
                          Currency::FromInt(f.doses),
                          Currency::FromInt(f.perDose),
                          Currency::FromInt(f.doses * f.perDose),
                          0,
                          item.price,
                          item.unit,
                          amount,
                          amount,
                          item.insuranceClass == 3 ? 1 : 0,
                          b.time,
                          v.cashier,
                          v.doctor,
                          Variant(),
                          v.department,
                          performing});
                // Reports progress every 20000 fee rows.
                if (feeId % 20000 == 0)
                    context.Progress("费用明细 " + std::to_string(feeId) + "/" +
                                     std::to_string(plan.feeRows));
            }
        }
    }
    context.Finish(fees);
}

} // namespace

// Order matters: patients first for patientCount, then the plan, then visits, checkouts, bills and
// fees, each table after the ones it refers to. stays here must match the count MakePlan uses.
void WritePatientsAndVisits(DemoContext& context) {
    const int stays = context.Large() ? LargeStays : SmallStays;
    WritePatients(context, stays);
    const Plan plan = MakePlan(context);
    WriteVisitRows(context, plan);
    WriteCheckouts(context, plan);
    WriteBillsAndFees(context, plan);
}

} // namespace vx::host::demo
