#include "DemoOutpatient.h"

#include "DemoState.h"

#include "db/Query.h"
#include "errors/VxError.h"

#include <vector>

namespace vx::demo {

namespace {

Currency Yuan(std::int64_t fen) {
    return Currency::FromScaled(fen * 100);
}

void EnsurePersonTable(db::Connection& db) {
    db.Execute("create table if not exists DemoInsured ("
               "IDNumber varchar(20) not null primary key, CardNo varchar(64) not null, "
               "InsuranceNo varchar(50) not null, Name varchar(64) not null, Sex integer, "
               "BirthDay varchar(10), Address varchar(128), Category varchar(40), "
               "Employer varchar(64), IAA01 integer not null, Balance bigint not null)");
    db::Query count(db);
    count.SetText("select count(*) from DemoInsured");
    count.Open();
    count.Next();
    if (count.Value(0).AsInt64() > 0)
        return;
    db::Transaction transaction(db);
    for (const InsuredPerson& p : SeedPersons()) {
        db::Query insert(db);
        insert.SetText("insert into DemoInsured (IDNumber, CardNo, InsuranceNo, Name, Sex, "
                       "BirthDay, Address, Category, Employer, IAA01, Balance) values (:IDNumber, "
                       ":CardNo, :InsuranceNo, :Name, :Sex, :BirthDay, :Address, :Category, "
                       ":Employer, :IAA01, :Balance)");
        insert.SetParam("IDNumber", Variant(p.idNumber))
            .SetParam("CardNo", Variant(p.cardNo))
            .SetParam("InsuranceNo", Variant(p.insuranceNo))
            .SetParam("Name", Variant(p.name))
            .SetParam("Sex", Variant(p.sex))
            .SetParam("BirthDay", Variant(p.birthDay))
            .SetParam("Address", Variant(p.address))
            .SetParam("Category", Variant(p.category))
            .SetParam("Employer", Variant(p.employer))
            .SetParam("IAA01", Variant(p.institution))
            .SetParam("Balance", Variant(p.balance.Scaled()));
        insert.ExecSQL();
    }
    transaction.Commit();
}

} // namespace

const std::vector<InsuredPerson>& SeedPersons() {
    static const std::vector<InsuredPerson> persons = {
        {"310104196505123614", "YB3101000001", "310100000001", "王建国", 1, "1965-05-12",
         "上海市徐汇区漕溪北路88号", "在职", "演示市机械制造有限公司", 1, Yuan(152360)},
        {"310105195211032022", "YB3101000002", "310100000002", "李秀英", 2, "1952-11-03",
         "上海市长宁区愚园路1200弄5号", "退休", "演示市纺织厂(退休)", 1, Yuan(86025)},
        {"310107199002203017", "YB3101000003", "310100000003", "陈志强", 1, "1990-02-20",
         "上海市普陀区真北路3300号", "在职", "演示市软件科技有限公司", 1, Yuan(0)},
        // The hospital registered her as "赵小梅".
        {"310112201507084421", "YB3102000004", "310200000004", "赵晓梅", 2, "2015-07-08",
         "上海市闵行区莘庄镇莘建路18号", "居民", "", 2, Yuan(0)},
    };
    return persons;
}

int FundRatioPermille(const std::string& category) {
    if (category == "在职")
        return 700;
    if (category == "退休")
        return 850;
    if (category == "居民")
        return 600;
    return 500;
}

SettlementSplit SplitSettlement(Currency total, int fundPermille, Currency balance) {
    if (total < Currency())
        throw VxError("结算总额不能为负数: " + total.ToString());
    if (fundPermille < 0 || fundPermille > 1000)
        throw VxError("报销比例超出范围: " + std::to_string(fundPermille));
    // Scaled units are 1/10000 yuan, a fen is 100 of them: total x permille / 1000 / 100 fen.
    const std::int64_t numerator = total.Scaled() * fundPermille;
    const std::int64_t fen = (numerator + 50000) / 100000;
    SettlementSplit split;
    split.fund = Currency::FromScaled(fen * 100);
    const Currency rest = total - split.fund;
    const Currency restInFen = Currency::FromScaled(rest.Scaled() / 100 * 100);
    const Currency available = balance < Currency() ? Currency() : balance;
    split.account = restInFen < available ? restInFen : available;
    split.cash = rest - split.account;
    return split;
}

DemoPersons::DemoPersons(DemoState& state) : m_state(state) {
    EnsurePersonTable(state.Db());
}

std::optional<InsuredPerson> DemoPersons::Find(const char* column, const std::string& value) {
    if (value.empty())
        return std::nullopt;
    db::Query query(m_state.Db());
    query.SetText(std::string("select IDNumber, CardNo, InsuranceNo, Name, Sex, BirthDay, "
                              "Address, Category, Employer, IAA01, Balance from DemoInsured "
                              "where ") +
                  column + " = :Value");
    query.SetParam("Value", Variant(value));
    query.Open();
    if (!query.Next())
        return std::nullopt;
    InsuredPerson p;
    p.idNumber = query.Value(0).AsText();
    p.cardNo = query.Value(1).AsText();
    p.insuranceNo = query.Value(2).AsText();
    p.name = query.Value(3).AsText();
    p.sex = query.Value(4).AsInt();
    p.birthDay = query.Value(5).AsText();
    p.address = query.Value(6).AsText();
    p.category = query.Value(7).AsText();
    p.employer = query.Value(8).AsText();
    p.institution = query.Value(9).AsInt();
    p.balance = Currency::FromScaled(query.Value(10).AsInt64());
    return p;
}

std::optional<InsuredPerson> DemoPersons::ByIdNumber(const std::string& idNumber) {
    return Find("IDNumber", idNumber);
}
std::optional<InsuredPerson> DemoPersons::ByCard(const std::string& cardNo) {
    return Find("CardNo", cardNo);
}
std::optional<InsuredPerson> DemoPersons::ByInsuranceNo(const std::string& insuranceNo) {
    return Find("InsuranceNo", insuranceNo);
}

void DemoPersons::SetBalance(const std::string& idNumber, Currency balance) {
    db::Query update(m_state.Db());
    update.SetText("update DemoInsured set Balance = :Balance where IDNumber = :IDNumber");
    update.SetParam("Balance", Variant(balance.Scaled())).SetParam("IDNumber", Variant(idNumber));
    update.ExecSQL();
}

} // namespace vx::demo
