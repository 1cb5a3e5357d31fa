/*
 * Builds a fresh demo hospital for each test and scripts the insurance centre's answers. SetUp
 * opens the database and stops there when the backend is skipped. Otherwise it runs the three
 * schema files, inserts the demo rows and connects the module at the version that the
 * Core_Settings row records. MakeLogic hands a new ScriptedCentre to the logic and keeps a raw
 * pointer to it in centre. AnswerLikeACentre writes into that centre, so it must follow MakeLogic.
 * Every time in the rows is stamped on today, so the searches, whose date ranges are given from
 * now, find them.
 */
#include "module/windows/outcheckout/OutCheckoutFixture.h"
#include "sql/HostProcedures.h"
#include "sql/SqlRepository.h"

#include "connection/DbConnectionObject.h"
#include "data/CoreDataPort.h"
#include "db/Procedures.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "entry/CoreDataWiring.h"
#include "errors/VxError.h"
#include "records/TVXSIPayments.h"
#include "text/Utf8.h"

#include <pugixml.hpp>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

namespace vx::test {
namespace {

namespace fs = std::filesystem;

// VX_SOURCE_DIR is a compile definition; the schema files are read relative to it.
fs::path SourceRoot() {
    return fs::path(VX_SOURCE_DIR);
}

// Reads the whole file into one string, which the statement splitter then takes apart.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives today's date at the given hour and minute as date-time text, so every demo row falls on
// the day the test runs; Stamp(10, 30) is today at 10:30 and Stamp(9) today at 09:00.
std::string Stamp(int hour, int minute = 0) {
    const DateTime now = DateTime::Now();
    return DateTime::FromParts(now.Year(), now.Month(), now.Day(), hour, minute).ToDateTimeText();
}

} // namespace

// Connecting comes last: the module sees the schema and rows already in place.
void OutCheckoutFixture::SetUp() {
    OpenDatabase();
    if (IsSkipped())
        return;
    CreateSchema();
    InsertRows();
    ConnectModule("2.20.1");
}

// The files run in their numbered order; each is split into single statements, which are executed
// one at a time.
void OutCheckoutFixture::CreateSchema() {
    for (const char* file : {"01_hospital.sql", "02_insurance.sql", "03_host.sql"})
        for (const std::string& statement :
             db::sql::SplitStatements(ReadFile(SourceRoot() / "host" / "demo" / "schema" / file)))
            db->Execute(statement);
}

// Patient 101, visit 201 has registration bill 301 (ACF01 0, 5.00) and three checkouts: 401 (bills
// 311 and 312, 18 + 12 = 30), 402 (bill 313, 20) and 403, whose bill 321 (12.5) and detail sit
// only in the _2 archive tables. Patient 102, visit 202 has checkout 404 (bill 314, 40).
// Institution 1 has two sub-centres and institution 2 has one; the two diseases belong to
// institution 1.
void OutCheckoutFixture::InsertRows() {
    const std::vector<std::string> rows = {
        "insert into Core_Settings values ('DBVer', '2.20.1')",
        "insert into BDN1 values ('4', '治疗'), ('8', '挂号')",
        "insert into ABF1 values ('05', '治疗费', 1), ('08', '挂号费', 2)",
        "insert into BCK1 (BCK01, BCK02, BCK03) values (11, '0101', '内科门诊')",
        "insert into BCE1 (BCE01, BCE02, BCE03, BCK01) values (21, 'D01', '李医生', 11)",
        "insert into BBY1 (BBY01, BBY04, BBY05, BBY08, BDN01, ABF01) "
        "values (31, 'T001', '诊查费', '次', '4', '05'), "
        "(32, 'G001', '普通门诊挂号费', '次', '8', '08')",
        "insert into VAA1 (VAA01, VAA02, VAA03, VAA05, ABW01, VAA10, VAA15, BDP02, ABC02, ABBRP) "
        "values (101, 'K101', 'MZ0001', '王建国', '1', 40, '310104196505123614', '医保', '普通', "
        "'WJG'), (102, 'K102', 'MZ0002', '李四', '2', 35, '310104199001011234', '医保', "
        "'普通', 'LS')",
        "insert into VAC1 (VAC01, VAA01, VAC02, BCB02, VAC36, BCK01A, BCE01A) "
        "values (201, 101, 'JZ0001', '普通号', '" +
            Stamp(9) +
            "', 11, 21), "
            "(202, 102, 'JZ0002', '主任号', '" +
            Stamp(9, 30) + "', 11, 21)",
        "insert into VAK1 (VAK01, VAA01, VAA07, ACF01, VAK08, VAK13) values "
        "(401, 101, 201, 1, 30, '" +
            Stamp(10) + "'), (402, 101, 201, 1, 20, '" + Stamp(10, 30) +
            "'), (403, 101, 201, 1, 12.5, '" + Stamp(11) + "'), (404, 102, 202, 1, 40, '" +
            Stamp(10, 45) + "')",
        "insert into VAI1 (VAI01, VAA01, VAA07, ACF01, VAI04, VAI13, VAI16, VAI18, VAI22, VAK01) "
        "values (301, 101, 201, 0, 'GH301', '" +
            Stamp(9) +
            "', 2, 1, 5, null), "
            "(311, 101, 201, 1, 'SF311', '" +
            Stamp(10) +
            "', 1, 1, 18, 401), "
            "(312, 101, 201, 1, 'SF312', '" +
            Stamp(10) +
            "', 1, 1, 12, 401), "
            "(313, 101, 201, 1, 'SF313', '" +
            Stamp(10) +
            "', 1, 1, 20, 402), "
            "(314, 102, 202, 1, 'SF314', '" +
            Stamp(10) + "', 1, 1, 40, 404)",
        "insert into VAI1_2 (VAI01, VAA01, VAA07, ACF01, VAI04, VAI13, VAI16, VAI18, VAI22, VAK01) "
        "values (321, 101, 201, 1, 'SF321', '" +
            Stamp(11) + "', 1, 1, 12.5, 403)",
        "insert into VAJ1 (VAJ01, VAI01, VAA01, VAA07, ACF01, BBY01, VAJ25, VAJ33, VAJ36, VAJ38, "
        "VAJ46, BCE01A, BCE01B, BCK01C, BCK01D) values "
        "(501, 311, 101, 201, 1, 31, 1, 18, 18, 18, '" +
            Stamp(10) +
            "', 21, 21, 11, 11), "
            "(502, 312, 101, 201, 1, 31, 1, 12, 12, 12, '" +
            Stamp(10) +
            "', 21, 21, 11, 11), "
            "(503, 313, 101, 201, 1, 31, 2, 10, 20, 20, '" +
            Stamp(10) +
            "', 21, 21, 11, 11), "
            "(504, 314, 102, 202, 1, 31, 4, 10, 40, 40, '" +
            Stamp(10) +
            "', 21, 21, 11, 11), "
            "(505, 301, 101, 201, 0, 32, 1, 5, 5, 5, '" +
            Stamp(9) + "', 21, 21, 11, 11)",
        "insert into VAJ1_2 (VAJ01, VAI01, VAA01, VAA07, ACF01, BBY01, VAJ25, VAJ33, VAJ36, VAJ38, "
        "VAJ46, VAJ57) values (521, 321, 101, 201, 1, 31, 1, 12.5, 12.5, 12.5, '" +
            Stamp(11) + "', '归档')",
        "insert into IAA1 (IAA01, IAA02, IAA03, IAA06, ROWNR) values "
        "(1, 'ZG', '城镇职工医保', 'libVXSI_Demo.so', 1), (2, 'JM', '城乡居民医保', "
        "'libVXSI_Demo.so', 2)",
        "insert into IAB1 values (1, '01', '市本级', 1), (2, '02', '开发区', 1), "
        "(3, '09', '居民中心', 2)",
        "insert into IAI1 values (1, 1, '11', '普通门诊', 1, 1), (2, 1, '21', '住院', 2, 0), "
        "(3, 1, '14', '门诊慢病', 3, 0), (4, 2, '11', '居民门诊', 1, 1)",
        "insert into IAD1 (IAD01, IAA01, IAD03, IAD04, ABBRP) values "
        "(1, 1, 'J00', '急性鼻咽炎', 'JXBYY'), (2, 1, 'I10', '原发性高血压', 'YFXGXY')",
    };
    for (const std::string& sql : rows)
        db->Execute(sql);
}

// centre points into the object that the returned logic now owns, so it is valid only while that
// logic lives; each call repoints it to the newest centre.
std::unique_ptr<OutCheckoutLogic> OutCheckoutFixture::MakeLogic() {
    auto scripted = std::make_unique<ScriptedCentre>();
    centre = scripted.get();
    return std::make_unique<OutCheckoutLogic>(TestUi(), std::move(scripted), TestData());
}

void OutCheckoutFixture::AnswerLikeACentre() {
    // Takes the request the logic sent and edits it in place. It sets the person's name, creates
    // IAR1/Ie when the request lacks one and fills the card attributes; IAR33 "88.5" is read back
    // by the tests as 885000 scaled units.
    centre->answers[InsuranceCommand::ReadCard] = [](int, std::string& xml) {
        pugi::xml_document doc;
        doc.load_string(xml.c_str());
        pugi::xml_node root = doc.child("Root");
        root.child("PersonInfo").child("Ie").attribute("PtName").set_value("王建国");
        pugi::xml_node visit = root.child("IAR1").child("Ie");
        if (!visit)
            visit = root.child("IAR1").append_child("Ie");
        for (auto [name, value] : {std::pair{"IAK05", "YB0001"},
                                   {"IAK04", "KA0001"},
                                   {"IAR43", "在职"},
                                   {"IAR33", "88.5"},
                                   {"IAR45", "职工医保"},
                                   {"IAK22", "0"}}) {
            // An attribute is appended only when missing, so a request that already carries it is
            // overwritten rather than given a duplicate.
            if (!visit.attribute(name))
                visit.append_attribute(name);
            visit.attribute(name).set_value(value);
        }
        std::ostringstream out;
        // format_raw writes the answer without indentation or line breaks.
        doc.save(out, "", pugi::format_raw);
        xml = out.str();
        return CommandResult::Done;
    };
    // Registration answer: only adds or overwrites the centre's registration number IAR25 on the
    // visit row.
    centre->answers[InsuranceCommand::OutpatientRegister] = [](int, std::string& xml) {
        pugi::xml_document doc;
        doc.load_string(xml.c_str());
        pugi::xml_node visit = doc.child("Root").child("IAR1").child("Ie");
        if (!visit.attribute("IAR25"))
            visit.append_attribute("IAR25");
        visit.attribute("IAR25").set_value("DJ-0001");
        std::ostringstream out;
        doc.save(out, "", pugi::format_raw);
        xml = out.str();
        return CommandResult::Done;
    };
    // Settlement answer: the reimbursed part is 60 % of IAS37, truncated in scaled units; the
    // account part is a fixed 10.00; cash is the rest. For a total of 50.00, 500000 × 6 / 10 =
    // 300000 gives 30.00 reimbursed, 10.00 from the account and 10.00 cash.
    centre->answers[InsuranceCommand::OutpatientSettle] = [this](int institution,
                                                                 std::string& xml) {
        pugi::xml_document doc;
        doc.load_string(xml.c_str());
        pugi::xml_node pay = doc.child("Root").child("PayInfo").child("Ie");
        const Currency total = Variant(pay.attribute("IAS37").value()).AsCurrency();
        const Currency reimbursed = Currency::FromScaled(total.Scaled() * 6 / 10);
        const Currency account = Currency::FromScaled(100000);
        const Currency cash = total - reimbursed - account;
        for (auto [name, value] :
             {std::pair{"IAS45", reimbursed}, {"IAS46", account}, {"IAS40", cash}}) {
            if (!pay.attribute(name))
                pay.append_attribute(name);
            pay.attribute(name).set_value(Variant(value).AsText().c_str());
        }
        // The driver side keeps the settlement, as a centre's driver does.
        const int registration = Variant(pay.attribute("IAR01").value()).AsInt();
        db::Query next(*db);
        // The next id is the largest IAS01 plus one, or 1 when IAS1 is empty.
        next.SetText("select coalesce(max(IAS01), 0) + 1 from IAS1");
        next.Open();
        next.Next();
        const int id = next.Value(0).AsInt();
        db::Query insert(*db);
        // The institution comes from the call's first argument. VAI01C is copied from the request,
        // so a later refund can send back the same bill list. ACF01 1, IAS31 1, IAK05 and IAS12
        // are fixed values.
        insert.SetText("insert into IAS1 (IAS01, IAR01, ACF01, IAA01, IAK05, IAS28, IAS31, IAS37, "
                       "IAS40, IAS45, IAS46, VAI01C, IAS12) values (:id, :r, 1, :i, 'YB0001', "
                       ":t, 1, :a, :c, :re, :ac, :ids, 'ZX-1')");
        insert.SetParam("id", Variant(id)).SetParam("r", Variant(registration));
        insert.SetParam("i", Variant(institution)).SetParam("t", Variant(DateTime::Now()));
        insert.SetParam("a", Variant(total)).SetParam("c", Variant(cash));
        insert.SetParam("re", Variant(reimbursed)).SetParam("ac", Variant(account));
        insert.SetParam("ids", Variant(std::string(pay.attribute("VAI01C").value())));
        insert.ExecSQL();
        std::ostringstream out;
        doc.save(out, "", pugi::format_raw);
        xml = out.str();
        return CommandResult::Done;
    };
}

} // namespace vx::test
