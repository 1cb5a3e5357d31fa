// The patients the demo insurance centre knows: four outpatients who were charged and checked
// out get the identities the demo driver's centre holds for them (it seeds the same ID
// numbers), so that reading their cards finds them. The fourth is registered here as "赵小梅"
// while the centre writes "赵晓梅": the settlement window warns about such a difference.
// Chosen by checkout order, they are the same patients every time the database is made.
#include "demo/DemoContext.h"

#include "db/Query.h"

#include <array>

namespace vx::host::demo {

namespace {

struct KnownPerson {
    const char* idNumber;
    const char* name;
    const char* initials;
    const char* sex;
    int year, month, day;
    const char* category; ///< BDP02
};

constexpr std::array<KnownPerson, 4> kKnownPersons{
    KnownPerson{"310104196505123614", "王建国", "WJG", "1", 1965, 5, 12, "城镇职工医保"},
    KnownPerson{"310105195211032022", "李秀英", "LXY", "2", 1952, 11, 3, "城镇职工医保"},
    KnownPerson{"310107199002203017", "陈志强", "CZQ", "1", 1990, 2, 20, "城镇职工医保"},
    KnownPerson{"310112201507084421", "赵小梅", "ZXM", "2", 2015, 7, 8, "城乡居民医保"},
};

int YearsOn(const DateTime& birth, const DateTime& day) {
    int years = day.Year() - birth.Year();
    if (day.Month() < birth.Month() || (day.Month() == birth.Month() && day.Day() < birth.Day()))
        --years;
    return years;
}

} // namespace

void WriteInsuredPatients(DemoContext& context) {
    db::Query pick(context.connection);
    pick.SetText("select VAA01, min(VAK01) from VAK1 where ACF01 = 1 group by VAA01 "
                 "order by min(VAK01)");
    pick.Open();
    std::vector<int> patients;
    while (patients.size() < kKnownPersons.size() && pick.Next())
        patients.push_back(pick.Value(0).AsInt());
    pick.Close();
    for (std::size_t i = 0; i < patients.size(); ++i) {
        const KnownPerson& p = kKnownPersons[i];
        const DateTime birth = DateTime::FromParts(p.year, p.month, p.day);
        db::Query update(context.connection);
        update.SetText("update VAA1 set VAA05 = :VAA05, ABBRP = :ABBRP, ABW01 = :ABW01, "
                       "VAA12 = :VAA12, VAA10 = :VAA10, VAA15 = :VAA15, BDP02 = :BDP02, "
                       "ABC02 = :ABC02 where VAA01 = :VAA01");
        update.SetParam("VAA05", Variant(p.name))
            .SetParam("ABBRP", Variant(p.initials))
            .SetParam("ABW01", Variant(p.sex))
            .SetParam("VAA12", Variant(birth))
            .SetParam("VAA10", Variant(YearsOn(birth, context.today)))
            .SetParam("VAA15", Variant(p.idNumber))
            .SetParam("BDP02", Variant(p.category))
            .SetParam("ABC02", Variant("医保"))
            .SetParam("VAA01", Variant(patients[i]));
        update.ExecSQL();
    }
}

} // namespace vx::host::demo
