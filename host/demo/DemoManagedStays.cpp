// Insured stays for the inpatient management window, of patients the demo hospital already
// has (not the four the settlement samples use). 900005 is in hospital at the first institution
// with fee rows of every kind: matched items of 甲类, 乙类 and 丙类, items outside the catalogue,
// self-paid rows, rows already uploaded (one of them under a code the match has since changed)
// and one row set not to be uploaded. 900006 (first institution, front sheet uploaded) and
// 900007 (second institution, where nothing is matched) are in hospital with nothing uploaded.
// 900008 was discharged two days ago, checked out, settled and its record archived yesterday.
// The large database adds hundreds of in-hospital stays (901001 on) for the automatic upload.
//
// The stays are registered (IAR32 1, IAR25 "ZY1000001nn"): the demo centre takes such
// registrations and their uploaded rows over from the hospital when it first starts.
#include "demo/DemoCatalog.h"
#include "demo/DemoContext.h"

#include "db/Query.h"

#include <array>

namespace vx::host::demo {

namespace {

constexpr int ManagedStayBase = 900004;
constexpr int LargeStayBase = 901000;
constexpr int LargeStays = 300;

enum class Upload {
    No,
    Yes,
    ChangedCode, ///< uploaded under a code the item's match no longer has
    NotToUpload, ///< marked "不上传"
};

struct FeeLine {
    int day;
    const char* item;
    Upload upload = Upload::No;
    bool selfPaid = false; ///< self-paid though the item's class would not make it so
};

const FeeLine kRichStay[] = {
    {0, "阿莫西林胶囊", Upload::Yes},
    {0, "头孢克肟分散片", Upload::Yes},
    {0, "盐酸左西替利嗪片", Upload::Yes},
    {0, "普通病房床位费", Upload::Yes},
    {0, "血常规", Upload::Yes},
    {1, "阿莫西林胶囊", Upload::ChangedCode},
    {1, "头孢克肟分散片"},
    {1, "党参"},
    {1, "普通病房床位费"},
    {1, "血常规", Upload::NotToUpload},
    {1, "肌肉注射", Upload::No, true},
    {2, "阿莫西林胶囊"},
    {2, "头孢克肟分散片"},
    {2, "盐酸左西替利嗪片"},
    {2, "普通病房床位费"},
    {2, "医用外科口罩"},
};

/// What the other stays get each day.
constexpr std::array kDailyItems{"阿莫西林胶囊", "头孢克肟分散片", "盐酸左西替利嗪片",
                                 "普通病房床位费", "二级护理"};

enum class StayKind { InHospital, Settled };

struct ManagedStay {
    int institution;
    int days;
    StayKind kind;
    const char* personCategory; ///< IAR43
    const char* recordState;    ///< IAR46; null when the front sheet was never uploaded
};

using Rows = std::vector<std::vector<Variant>>;

struct Writers {
    Rows stays, bills, fees, checkouts, registrations, settlements, uploads;
};

struct Ids {
    int bill = 0, fee = 0, checkout = 0, registration = 0, settlement = 0, number = 0;
};

/// Patients without a stay and without an insured identity of the samples, newest first.
std::vector<int> FreePatients(db::Connection& connection, int count) {
    db::Query query(connection);
    query.SetText("select VAA01 from VAA1 where VAA01 not in (select VAA01 from VAE1) "
                  "and coalesce(VAA15, '') not in ('310104196505123614', '310105195211032022', "
                  "'310107199002203017', '310112201507084421') order by VAA01 desc");
    query.Open();
    std::vector<int> patients;
    while (int(patients.size()) < count && query.Next())
        patients.push_back(query.Value(0).AsInt());
    return patients;
}

Currency SelfPayRatio(int insuranceClass, bool matched) {
    if (!matched || insuranceClass == 3)
        return Currency::FromInt(1);
    return insuranceClass == 2 ? Currency::FromScaled(1000) : Currency();
}

/// The upload flags of one uploaded row: the code and the centre's split of the amount.
std::vector<Variant> UploadRow(const DemoItem& item, bool matched, int fee, Currency amount,
                               Upload upload, int settlement) {
    if (upload == Upload::NotToUpload)
        return {fee, 0, "不上传", Variant(), Variant(), Variant(), Variant()};
    const Currency ratio = SelfPayRatio(item.insuranceClass, matched);
    const Currency own = Currency::FromScaled(amount.Scaled() * ratio.Scaled() / 10000).Round(2);
    const Variant code = !matched ? Variant()
                         : upload == Upload::ChangedCode
                             ? Variant("X00000000" + std::to_string(fee))
                             : Variant(item.nationalCode);
    return {fee, 1, code, own, amount - own, ratio, OrNull(settlement)};
}

/// One stay with its bills (one a day) and fee rows; returns the fee total.
Currency WriteFees(DemoContext& context, Writers& w, Ids& ids, const ManagedStay& s, int stay,
                   int patient, int ward, int doctor, const DateTime& admitted,
                   const std::vector<FeeLine>& lines, int checkout, int settlement) {
    DemoRandom& r = context.random;
    Currency total;
    for (int day = 0; day < s.days; ++day) {
        const int bill = ids.bill++;
        const DateTime time = admitted.DatePart().AddDays(day).AddMs(std::int64_t(20) * 3600000);
        Currency billTotal;
        for (const FeeLine& line : lines) {
            if (line.day != day)
                continue;
            const int itemId = ChargeItemNamed(line.item);
            const DemoItem& item = context.items[itemId - 1];
            const bool matched = s.institution == 1 && itemId <= MatchedChargeItems;
            const int quantity = item.kind <= 2 ? r.Between(1, 2) : 1;
            const Currency amount = Currency::FromScaled(item.price.Scaled() * quantity);
            const int fee = ids.fee++;
            billTotal += amount;
            w.fees.push_back({fee,
                              bill,
                              patient,
                              stay,
                              2,
                              itemId,
                              checkout ? 2 : 1,
                              Currency::FromInt(1),
                              Currency::FromInt(quantity),
                              Currency::FromInt(quantity),
                              0,
                              item.price,
                              item.unit,
                              amount,
                              amount,
                              line.selfPaid || item.insuranceClass == 3 ? 1 : 0,
                              time,
                              doctor,
                              doctor,
                              doctor,
                              ward,
                              ward});
            if (line.upload != Upload::No)
                w.uploads.push_back(UploadRow(item, matched, fee, amount, line.upload, settlement));
        }
        w.bills.push_back({bill, patient, stay, 2, Numbered("D", bill, 9), time, 1, 1, billTotal,
                           ward, doctor, OrNull(checkout)});
        total += billTotal;
    }
    return total;
}

/// The daily items of every day, those of the first `uploadedDays` days uploaded.
std::vector<FeeLine> DailyLines(const ManagedStay& s, int uploadedDays) {
    std::vector<FeeLine> lines;
    for (int day = 0; day < s.days; ++day)
        for (const char* item : kDailyItems)
            lines.push_back({day, item, day < uploadedDays ? Upload::Yes : Upload::No});
    return lines;
}

void WriteStay(DemoContext& context, Writers& w, Ids& ids, const ManagedStay& s, int stay,
               int patient, const std::vector<FeeLine>& lines) {
    DemoRandom& r = context.random;
    const int ward = context.wards[std::size_t(stay) % context.wards.size()];
    const int doctor = r.Pick(context.staff.doctorsByDepartment[ward]);
    const bool settled = s.kind == StayKind::Settled;
    const DateTime admitted = context.today.AddDays(-(s.days + (settled ? 2 : 0)))
                                  .AddMs(std::int64_t(8 * 60 + r.Below(180)) * 60000);
    const DateTime left = context.today.AddDays(-2).AddMs(std::int64_t(10) * 3600000);
    const int checkout = settled ? ids.checkout++ : 0;
    const int settlement = settled ? ids.settlement++ : 0;
    const Currency total = WriteFees(context, w, ids, s, stay, patient, ward, doctor, admitted,
                                     lines, checkout, settlement);
    const DateTime archived = context.today.AddDays(-1).AddMs(std::int64_t(15) * 3600000);
    w.stays.push_back({stay, patient, admitted, settled ? Variant(left) : Variant(), s.days,
                       settled ? 3 : 1, settled ? 1 : 0, settled ? Variant(archived) : Variant(),
                       Numbered("ZY", stay, 6), ward, ward, doctor,
                       std::to_string(r.Between(1, 40)) + "床"});
    const int number = ++ids.number;
    const std::string regNo = Numbered("ZY1", 100 + number, 8);
    const std::string centre = s.institution == 1 ? "3101" : "3102";
    const int registration = ids.registration++;
    w.registrations.push_back(
        {registration, 2, patient, stay, s.institution, s.institution == 1 ? "310100" : "310105",
         Numbered("YB" + centre, 500000 + number, 6), Numbered(centre, 50000000 + number, 8), "21",
         OrNull(s.institution == 1 ? "演示市第一机床厂" : ""), regNo, settled ? 4 : 1,
         s.personCategory, s.institution == 1 ? "职工基本医疗保险" : "城乡居民基本医疗保险",
         s.recordState ? Variant(s.recordState) : Variant()});
    if (!settled)
        return;
    w.checkouts.push_back({checkout, patient, stay, 2, Numbered("FP", checkout, 8), Currency(),
                           total, left.AddMs(2 * 3600000), "出院结账", total, total, doctor});
    const Currency fund = Currency::FromScaled((total.Scaled() * 70 / 100 + 50) / 100 * 100);
    w.settlements.push_back({settlement, registration, 2, s.institution, "310100", "21",
                             Numbered(centre, 50000000 + number, 8), regNo, "ZJ0000000002",
                             checkout, left.AddMs(3 * 3600000), 1, total, fund, total - fund, fund,
                             Currency(), 1});
}

} // namespace

void WriteManagedStays(DemoContext& context) {
    db::Connection& connection = context.connection;
    const std::array<ManagedStay, 4> managed{
        ManagedStay{1, 3, StayKind::InHospital, "在职", nullptr},
        ManagedStay{1, 2, StayKind::InHospital, "退休", "1"},
        ManagedStay{2, 2, StayKind::InHospital, "居民", nullptr},
        ManagedStay{1, 2, StayKind::Settled, "在职", "1"},
    };
    const int wanted = int(managed.size()) + (context.Large() ? LargeStays : 0);
    const std::vector<int> patients = FreePatients(connection, wanted);
    Ids ids{NextId(connection, "VAI01", "VAI1", "VAI1_2"),
            NextId(connection, "VAJ01", "VAJ1", "VAJ1_2"),
            NextId(connection, "VAK01", "VAK1", nullptr),
            NextId(connection, "IAR01", "IAR1", nullptr),
            NextId(connection, "IAS01", "IAS1", nullptr),
            0};
    Writers w;
    for (std::size_t i = 0; i < managed.size() && i < patients.size(); ++i) {
        const ManagedStay& s = managed[i];
        const std::vector<FeeLine> lines =
            i == 0 ? std::vector<FeeLine>(std::begin(kRichStay), std::end(kRichStay))
                   : DailyLines(s, s.kind == StayKind::Settled ? s.days : 0);
        WriteStay(context, w, ids, s, ManagedStayBase + int(i) + 1, patients[i], lines);
    }
    const ManagedStay crowd{1, 2, StayKind::InHospital, "在职", nullptr};
    for (std::size_t i = managed.size(); i < patients.size(); ++i)
        WriteStay(context, w, ids, crowd, LargeStayBase + int(i - managed.size()) + 1, patients[i],
                  DailyLines(crowd, context.random.Chance(50) ? 1 : 0));
    WriteRows(context, "VAE1",
              {"VAE01", "VAA01", "VAE11", "VAE26", "VAE27", "VAE44", "VAE84", "VAE85", "VAE94",
               "BCK01A", "BCK01B", "BCE01A", "BCQ04B"},
              w.stays);
    WriteRows(context, "VAK1", InpatientCheckoutColumns, w.checkouts);
    WriteRows(context, "VAI1", InpatientBillColumns, w.bills);
    WriteRows(context, "VAJ1", InpatientFeeColumns, w.fees);
    WriteRows(context, "IAR1",
              {"IAR01", "ACF01", "VAA01", "VAA07", "IAA01", "IAB02", "IAK04", "IAK05", "IAI03",
               "IAR13", "IAR25", "IAR32", "IAR43", "IAR45", "IAR46"},
              w.registrations);
    WriteRows(context, "IAS1", InsuranceSettlementColumns, w.settlements);
    WriteRows(context, "IAQ1", {"VAJ01", "IAQ02", "IAH04", "IAQ07", "IAQ08", "IAQ09", "IAS01"},
              w.uploads);
}

} // namespace vx::host::demo
