// Outpatient insurance settlements in every state, for the charge-record window: the patients
// the demo centre knows each got visits of today settled at the centre, one as the hospital
// completed it (with its checkout), others the hospital never completed, refunded, reversed
// or never submitted; a registration settled and one never submitted; one never submitted
// the centre never saw (no serial). The demo centre takes over those with a serial on first
// use, so voiding and completing them works against it. The large database adds a settlement
// for each of its first outpatient checkouts, spread over their months.
#include "demo/DemoContext.h"

#include "db/Query.h"

#include <algorithm>
#include <array>

namespace vx::host::demo {

namespace {

constexpr int KindRegistration = 0, KindCharge = 1;
constexpr int NotSubmitted = 0, Settled = 1, Reversed = 2, Refunded = 3;
constexpr int LargeSettledCheckouts = 3000;

struct PlannedSettlement {
    const char* idNumber; ///< the person, as the centre knows them
    int kind;             ///< ACF01
    int state;            ///< IAS31
    bool withCheckout;    ///< the hospital completed it: its latest checkout, VAK01 set
    bool knownToCentre;   ///< a serial (IAS12) the centre answered with
    double total;
};

constexpr const char* Wang = "310104196505123614";
constexpr const char* Li = "310105195211032022";
constexpr const char* Chen = "310107199002203017";
constexpr const char* Zhao = "310112201507084421";

constexpr std::array kPlanned{
    PlannedSettlement{Wang, KindCharge, Settled, true, true, 86.50},
    PlannedSettlement{Wang, KindCharge, Settled, false, true, 128.00},
    PlannedSettlement{Wang, KindRegistration, Settled, false, true, 12.00},
    PlannedSettlement{Li, KindCharge, Refunded, false, true, 45.30},
    PlannedSettlement{Li, KindCharge, Reversed, false, true, 60.00},
    PlannedSettlement{Li, KindCharge, NotSubmitted, false, true, 73.20},
    PlannedSettlement{Chen, KindCharge, NotSubmitted, false, false, 35.00},
    PlannedSettlement{Chen, KindRegistration, NotSubmitted, false, true, 8.00},
    PlannedSettlement{Zhao, KindCharge, Settled, false, true, 52.00},
};

/// What the patient's visits have in common: the patient, a clinic and its doctor.
struct Person {
    int patient = 0;
    int institution = 1;
    int department = 0, doctor = 0;
    int latestCheckout = 0, checkoutVisit = 0;
    std::string card, insuranceNo, category;
};

Person FindPerson(db::Connection& connection, const char* idNumber) {
    Person person;
    db::Query query(connection);
    query.SetText("select a.VAA01, v.BCK01A, v.BCE01A, k.VAK01, k.VAA07 from VAA1 a "
                  "join VAK1 k on k.VAA01 = a.VAA01 and k.ACF01 = 1 "
                  "join VAC1 v on v.VAC01 = k.VAA07 "
                  "where a.VAA15 = :VAA15 order by k.VAK01 desc");
    query.SetParam("VAA15", Variant(idNumber));
    query.Open();
    if (!query.Next())
        return person;
    person.patient = query.Value(0).AsInt();
    person.department = query.Value(1).AsInt();
    person.doctor = query.Value(2).AsInt();
    person.latestCheckout = query.Value(3).AsInt();
    person.checkoutVisit = query.Value(4).AsInt();
    return person;
}

/// The identities the demo centre holds for its persons (DemoInsuredPatients gives the same).
void Identify(Person& person, const char* idNumber) {
    const std::string id = idNumber;
    const int n = id == Wang ? 1 : id == Li ? 2 : id == Chen ? 3 : 4;
    person.institution = n == 4 ? 2 : 1;
    person.card = Numbered(n == 4 ? "YB3102" : "YB3101", n, 6);
    person.insuranceNo = Numbered(n == 4 ? "3102" : "3101", n, 8);
    person.category = n == 2 ? "退休" : n == 4 ? "居民" : "在职";
}

/// Times of today before the generation, spread over up to three hours and ending a quarter of
/// an hour before it, so that the settlements are old enough to be repaired; just after
/// midnight they crowd into the minutes of today there are.
DateTime TimeOfToday(const DemoContext& context, int index, int count) {
    const DateTime now = DateTime::Now();
    const DateTime end =
        now.DatePart() == context.today ? now : context.today.AddMs(std::int64_t(12) * 3600000);
    const std::int64_t quarter = std::int64_t(15) * 60000;
    const std::int64_t sinceMidnight = end.UnixMs() - context.today.UnixMs();
    const std::int64_t last = sinceMidnight > quarter ? sinceMidnight - quarter : sinceMidnight;
    const std::int64_t span = std::min<std::int64_t>(last, std::int64_t(3) * 3600000);
    return context.today.AddMs(last - span + span * index / (count + 1));
}

struct Rows {
    std::vector<std::vector<Variant>> visits, registrations, settlements;
};

struct Ids {
    int visit = 0, registration = 0, settlement = 0, serial = 0;
};

std::vector<Variant> SettlementRow(int id, int registration, int kind, int institution,
                                   const std::string& insuranceNo, const std::string& regNo,
                                   const std::string& serial, int checkout, DateTime at, int state,
                                   Currency total) {
    // The fund pays 70 %, the rest is cash.
    const Currency fund = Currency::FromScaled((total.Scaled() * 70 / 100 + 50) / 100 * 100);
    return {id,
            registration,
            kind,
            institution,
            institution == 2 ? "310105" : "310100",
            "11",
            insuranceNo,
            regNo,
            OrNull(serial),
            OrNull(checkout),
            at,
            state,
            total,
            fund,
            total - fund,
            fund,
            Currency(),
            state == NotSubmitted ? 0 : 1};
}

void PlanTodays(DemoContext& context, Rows& rows, Ids& ids) {
    for (std::size_t i = 0; i < kPlanned.size(); ++i) {
        const PlannedSettlement& plan = kPlanned[i];
        Person person = FindPerson(context.connection, plan.idNumber);
        if (person.patient == 0)
            continue;
        Identify(person, plan.idNumber);
        const DateTime at = TimeOfToday(context, int(i) + 1, int(kPlanned.size()));
        int visit = person.checkoutVisit;
        if (!plan.withCheckout) {
            visit = ids.visit++;
            rows.visits.push_back({visit, person.patient, Numbered("JZ", visit, 6), "普通号",
                                   at.AddMs(-std::int64_t(20) * 60000), person.department,
                                   person.doctor});
        }
        const int registration = ids.registration++;
        const std::string regNo = Numbered("GH", 200000000 + registration, 9);
        rows.registrations.push_back({registration, 0, person.patient, visit, person.institution,
                                      person.institution == 2 ? "310105" : "310100", person.card,
                                      person.insuranceNo, "11", regNo, 4, person.category});
        const std::string serial =
            plan.knownToCentre ? Numbered("JS", 2000000000 + ids.serial++, 10) : "";
        rows.settlements.push_back(SettlementRow(ids.settlement++, registration, plan.kind,
                                                 person.institution, person.insuranceNo, regNo,
                                                 plan.kind == KindRegistration ? "" : serial,
                                                 plan.withCheckout ? person.latestCheckout : 0, at,
                                                 plan.state, Currency::FromDouble(plan.total)));
    }
}

/// The large database's history: its first outpatient checkouts settled when they were made.
void PlanHistory(DemoContext& context, Rows& rows, Ids& ids) {
    db::Query query(context.connection);
    query.SetText("select k.VAK01, k.VAA01, k.VAA07, k.VAK08, k.VAK13 from VAK1 k "
                  "where k.ACF01 = 1 and k.VAK13 < :Today "
                  "and not exists (select 1 from IAS1 s where s.VAK01 = k.VAK01) "
                  "order by k.VAK01");
    query.SetParam("Today", Variant(context.today));
    query.Open();
    for (int n = 0; n < LargeSettledCheckouts && query.Next(); ++n) {
        const int registration = ids.registration++;
        const std::string regNo = Numbered("GH", 300000000 + registration, 9);
        const std::string insuranceNo = Numbered("3101", 500000 + query.Value(1).AsInt(), 8);
        rows.registrations.push_back({registration, 0, query.Value(1).AsInt(),
                                      query.Value(2).AsInt(), 1, "310100",
                                      Numbered("YB3101", 500000 + query.Value(1).AsInt(), 8),
                                      insuranceNo, "11", regNo, 4, "在职"});
        rows.settlements.push_back(
            SettlementRow(ids.settlement++, registration, KindCharge, 1, insuranceNo, regNo,
                          Numbered("JS", 3000000000LL + n, 10), query.Value(0).AsInt(),
                          query.Value(4).AsDateTime(), n % 50 == 49 ? Refunded : Settled,
                          query.Value(3).AsCurrency()));
    }
}

} // namespace

void WriteOutpatientSettlements(DemoContext& context) {
    db::Connection& connection = context.connection;
    Ids ids{NextId(connection, "VAC01", "VAC1", nullptr),
            NextId(connection, "IAR01", "IAR1", nullptr),
            NextId(connection, "IAS01", "IAS1", nullptr), 1};
    Rows rows;
    PlanTodays(context, rows, ids);
    if (context.Large())
        PlanHistory(context, rows, ids);
    WriteRows(context, "VAC1", {"VAC01", "VAA01", "VAC02", "BCB02", "VAC36", "BCK01A", "BCE01A"},
              rows.visits);
    WriteRows(context, "IAR1",
              {"IAR01", "ACF01", "VAA01", "VAA07", "IAA01", "IAB02", "IAK04", "IAK05", "IAI03",
               "IAR25", "IAR32", "IAR43"},
              rows.registrations);
    WriteRows(context, "IAS1", InsuranceSettlementColumns, rows.settlements);
}

} // namespace vx::host::demo
