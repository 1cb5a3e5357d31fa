/*
 * Builds the demo database. GenerateDemoDatabase drops and recreates the schema in one
 * transaction, sets PostgreSQL's foreign keys aside, runs the writers in a fixed order, and adds
 * the keys back before committing. The writers here fill the dictionaries, departments, staff,
 * diseases and charge items. They leave in the shared DemoContext the ids later writers need:
 * clinics, wards, doctors per department, cashiers, the clerk, and every item with its kind and
 * price. All randomness comes from one stream seeded with a constant, so changing the number or
 * order of draws in any writer shifts every row drawn after it. The insurance writers use the code
 * helpers here to derive centre codes from the same item ids.
 */
#include "demo/DemoGenerator.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "demo/DemoCatalog.h"
#include "demo/DemoContext.h"
#include "demo/DemoSchema.h"
#include "errors/VxError.h"

#include <cmath>

namespace vx::host::demo {

namespace {

// Seeds the context's random stream. With the same options, the drawn names, sexes, titles and
// varied prices come out the same, as long as every writer draws in the same order and number.
constexpr std::uint64_t DemoSeed = 20240601;
// The number of charge items in the large database. Ids beyond the base catalogue repeat its
// entries as numbered variants.
constexpr int LargeItemCount = 100000;

} // namespace

// Builds the name and its initials side by side from a drawn surname and one given-name part, or
// two when Chance(60) holds. The number of draws differs from person to person, so every later
// draw depends on the names drawn before it.
std::string DrawPersonName(DemoRandom& random, std::string* initials) {
    const NamePart& surname = random.Pick(Surnames());
    std::string name(surname.text);
    std::string abbreviation(surname.initials);
    const int parts = random.Chance(60) ? 2 : 1;
    for (int i = 0; i < parts; ++i) {
        const NamePart& part = random.Pick(GivenNameParts());
        name += part.text;
        abbreviation += part.initials;
    }
    // Initials are optional: a caller that passes null gets only the name.
    if (initials)
        *initials = abbreviation;
    return name;
}

namespace {

// Department kinds 3 and 4 keep their number as the staff kind. Every other kind gives 1, so a
// ward (kind 2) is staffed with kind-1 staff.
int StaffKindOfDepartment(int departmentKind) {
    return departmentKind == 3 ? 3 : departmentKind == 4 ? 4 : 1;
}

} // namespace

// Searches in writing order and returns the first matching table's count. A table never written
// gives 0, the same as a table written empty.
std::int64_t DemoCounts::Of(const std::string& table) const {
    for (const auto& [name, count] : rows) {
        if (name == table)
            return count;
    }
    return 0;
}

// Left-pads the decimal number with zeros to `digits` characters and never cuts a longer one.
// Numbered("X", 42, 6) gives "X000042", and Numbered("", 12345, 4) gives "12345".
std::string Numbered(std::string_view prefix, std::int64_t number, int digits) {
    std::string text = std::to_string(number);
    // The size is compared as an int, and the padding count is only computed when it is positive.
    if (static_cast<int>(text.size()) < digits)
        text.insert(0, digits - text.size(), '0');
    return std::string(prefix) + text;
}

// Matches exactly and case-sensitively; the thrown message carries the rejected word.
DemoSize ParseDemoSize(const std::string& word) {
    if (word == "small")
        return DemoSize::Small;
    if (word == "large")
        return DemoSize::Large;
    throw VxError("演示数据库规模只能是 small 或 large: " + word);
}

// Writes three flat dictionaries, each finished before the next is opened. Only the receipt
// classes get a row order, counted from 1 in catalogue order.
void WriteDictionaries(DemoContext& context) {
    BatchInserter receipt = context.Inserter("ABF1", {"ABF01", "ABF02", "ROWNR"});
    int order = 0;
    for (const auto& c : ReceiptClasses())
        receipt.Add({std::string(c.code), std::string(c.name), ++order});
    context.Finish(receipt);

    BatchInserter payment = context.Inserter("AAS1", {"AAS01", "AAS02"});
    for (const auto& c : PaymentClasses())
        payment.Add({std::string(c.code), std::string(c.name)});
    context.Finish(payment);

    BatchInserter kinds = context.Inserter("BDN1", {"BDN01", "BDN02"});
    for (const auto& c : ItemKinds())
        kinds.Add({std::string(c.code), std::string(c.name)});
    context.Finish(kinds);
}

// Department ids are 1..N in Departments() order. The context keeps the clinic (kind 1) and ward
// (kind 2) ids, plus the ids of the departments found by name, for the writers that follow. Staff
// ids then follow staff.names, so names[id] is each person's name.
void WriteDepartmentsAndStaff(DemoContext& context) {
    const auto departments = Departments();
    BatchInserter depts =
        context.Inserter("BCK1", {"BCK01", "BCK02", "BCK03", "BCK04", "ABBRP", "ENABL"});
    for (std::size_t i = 0; i < departments.size(); ++i) {
        const Department& d = departments[i];
        const int id = static_cast<int>(i) + 1;
        depts.Add(
            {id, std::string(d.code), std::string(d.name), d.kind, std::string(d.initials), 1});
        if (d.kind == 1)
            context.clinics.push_back(id);
        if (d.kind == 2)
            context.wards.push_back(id);
        // Departments are found by exact name; a name that Departments() lacks leaves that context
        // field as it was.
        if (d.name == "放射科")
            context.radiology = id;
        if (d.name == "检验科")
            context.laboratory = id;
        if (d.name == "药剂科")
            context.pharmacy = id;
    }
    // Departments are finished before any staff row, since staff rows refer to BCK01.
    context.Finish(depts);

    DemoStaff& staff = context.staff;
    // One slot per 1-based department id; slot 0 stays empty.
    staff.doctorsByDepartment.resize(departments.size() + 1);
    // Index 0 holds an empty name, so the first person gets id 1.
    staff.names.resize(1);
    BatchInserter people = context.Inserter(
        "BCE1", {"BCE01", "BCE02", "BCE03", "BCK01", "ABW01", "BCE05", "BCE06", "ABBRP", "ENABL"});
    // Takes the next id from the size of names before appending, so ids are consecutive from 1.
    // The employee number is that id padded to four digits (id 7 gives "0007"). Each call draws
    // once for the sex column.
    auto add = [&](const std::string& name, const std::string& initials, int dept, int kind,
                   const std::string& title) {
        const int id = static_cast<int>(staff.names.size());
        staff.names.push_back(name);
        people.Add({id, Numbered("", id, 4), name, dept, context.random.Chance(50) ? "1" : "2",
                    OrNull(title), kind, initials, 1});
        return id;
    };
    // Departments get ids 1..N, so this is the last department's id.
    const int insuranceOffice = static_cast<int>(departments.size());
    // Staff 1 is the host's demo administrator (employee 0001).
    staff.administrator = add("系统管理员", "XTGLY", insuranceOffice, 5, "");
    for (std::size_t i = 0; i < departments.size(); ++i) {
        const int dept = static_cast<int>(i) + 1;
        const int kind = departments[i].kind;
        // Two people for department kinds 1, 2 and 4; one for every other kind.
        const int count = kind == 1 || kind == 2 ? 2 : kind == 4 ? 2 : 1;
        for (int n = 0; n < count; ++n) {
            std::string initials;
            const std::string name = DrawPersonName(context.random, &initials);
            // A title is drawn only for kind-1 staff, so only those people consume the extra draw.
            const std::string title = StaffKindOfDepartment(kind) == 1
                                          ? std::string(context.random.Pick(StaffTitles()))
                                          : std::string();
            const int id = add(name, initials, dept, StaffKindOfDepartment(kind), title);
            // Only clinics and wards list their doctors; later writers take doctors from these
            // lists.
            if (kind == 1 || kind == 2)
                staff.doctorsByDepartment[dept].push_back(id);
            // If several people fall in that department, each one is a cashier, but the insurance
            // clerk is the last of them.
            if (departments[i].name == "门诊收费处")
                staff.cashiers.push_back(id);
            if (departments[i].name == "医保办公室")
                staff.insuranceClerk = id;
        }
        // Each ward also gets a nurse with staff kind 2 and a fixed title. The nurse is drawn
        // after the ward's doctors and is not listed among them.
        if (kind == 2) {
            std::string initials;
            const std::string name = DrawPersonName(context.random, &initials);
            add(name, initials, dept, 2, "护师");
        }
    }
    context.Finish(people);
}

// Disease ids follow Diseases() order from 1, all with one validity start. The insurance matches
// later refer to the first of these ids.
void WriteDiseases(DemoContext& context) {
    BatchInserter diseases = context.Inserter(
        "BAK1", {"BAK01", "BAK02", "BAK04", "BAK05", "BAK06", "BAF01", "ABBRP", "BAK17", "ENABL"});
    const DateTime validFrom = DateTime::FromParts(2020, 1, 1);
    int id = 0;
    for (const Disease& d : Diseases()) {
        ++id;
        diseases.Add({id, std::string(d.icd), Variant(), std::string(d.name),
                      std::string(d.english), "1", std::string(d.initials), validFrom, 1});
    }
    context.Finish(diseases);
}

namespace {

// Reads only the first character: '1'..'9' pick a letter from the table, and an empty kind, '0' or
// any non-digit gives "Q". For example, "4" gives "T", and "12" is read as 1, giving "X".
std::string_view CodePrefixOfKind(std::string_view kind) {
    static constexpr std::string_view prefixes[] = {"",  "X", "Z", "C", "T",
                                                    "J", "H", "M", "G", "B"};
    const int k = kind.empty() ? 0 : kind[0] - '0';
    return k > 0 && k < 10 ? prefixes[k] : "Q";
}

} // namespace

// The kind's prefix plus the id padded to twelve digits: kind "1" and id 7 give "X000000000007".
std::string ItemStandardCode(std::string_view kind, int id) {
    return Numbered(CodePrefixOfKind(kind), id, 12);
}

// Only kinds "1" and "2" get a number, counted from a fixed base so that id 1 maps to the base
// itself: kind "2" and id 3 give "国药准字Z20060002". Other kinds get an empty string.
std::string ApprovalNumber(std::string_view kind, int id) {
    if (kind == "1")
        return Numbered("国药准字H", 20050000 + id - 1, 8);
    if (kind == "2")
        return Numbered("国药准字Z", 20060000 + id - 1, 8);
    return {};
}

// Every id inside the base catalogue has a same-code counterpart. Beyond it, the last decimal
// digit decides: 0 gives none, 8 gives the approval number only, 9 gives two rows sharing an
// approval number, and anything else gives the same code. With 50 base items, id 130 gets none and
// id 138 gets the approval number only.
CentreCounterpart CounterpartOf(int id) {
    if (id <= static_cast<int>(ChargeItems().size()))
        return CentreCounterpart::SameCode;
    switch (id % 10) {
    case 0:
        return CentreCounterpart::None;
    case 8:
        return CentreCounterpart::ApprovalOnly;
    case 9:
        return CentreCounterpart::RepeatedApproval;
    default:
        return CentreCounterpart::SameCode;
    }
}

namespace {

// Kinds 1 to 3 fill the drug-only columns in WriteChargeItems.
bool IsDrugKind(int kind) {
    return kind >= 1 && kind <= 3;
}

/// A price near the base one, in whole fen, for the large catalogue's variants.
Currency VariedPrice(DemoRandom& random, double base) {
    const double factor = 0.8 + random.Below(41) / 100.0;
    // Rounds the varied price to whole fen first, then multiplies by 100 to reach the 1/10000
    // units FromScaled takes elsewhere. Base 12.5 with factor 1.00 gives 1250 fen, stored as
    // 125000.
    return Currency::FromScaled(std::llround(base * factor * 100.0) * 100);
}

} // namespace

// Writes hospital items 1..total, cycling through the base catalogue. Each item is recorded in
// context.items, and in itemsByKind unless it is one of the small database's extras.
void WriteChargeItems(DemoContext& context) {
    const auto catalogue = ChargeItems();
    const int baseCount = static_cast<int>(catalogue.size());
    // The small hospital also keeps a few drug packages beyond the base list, so that each way
    // of matching finds something there too; the visits draw only on the base list.
    const int total = context.Large() ? LargeItemCount : baseCount + SmallExtraItems;
    BatchInserter items =
        context.Inserter("BBY1", {"BBY01", "BBY04", "BBY05", "BBY06", "BBY08", "BBY10", "BBY25",
                                  "BBY53", "BBY60", "BDN01", "ABF01", "AAS01", "BBX05", "BBE02",
                                  "BAP02", "BCT15", "BCT18", "BCT19", "ABBRP", "ENABL"});
    // Ten slots, one per kind digit, so a kind indexes the vector directly.
    context.itemsByKind.assign(10, {});
    for (int id = 1; id <= total; ++id) {
        // Ids past the base list wrap around. With 50 base items, id 51 reuses entry 0 and is
        // named "(1号)", since (51 − 1) / 50 = 1.
        const std::size_t baseIndex = static_cast<std::size_t>(id - 1) % catalogue.size();
        const ChargeItem& base = catalogue[baseIndex];
        const bool variant = id > baseCount;
        // The first character of the kind, read as a digit, is the index used for itemsByKind.
        const int kind = base.kind[0] - '0';
        // Only variants in the large database draw a varied price. Base items and the small
        // database's extras keep the catalogue price and consume no draws.
        const Currency price = variant && context.Large()
                                   ? VariedPrice(context.random, base.price)
                                   : Currency::FromScaled(std::llround(base.price * 10000));
        std::string name(base.name);
        if (variant)
            name += "(" + std::to_string((id - 1) / catalogue.size()) + "号)";
        // The hospital code is a kind prefix plus the id in six digits; for example, kind "5" and
        // id 12 give "J000012".
        const std::string code = Numbered(CodePrefixOfKind(base.kind), id, 6);
        // Every item has a standard code of its own; the centre's catalogue knows many of them.
        const std::string national = ItemStandardCode(base.kind, id);
        const bool drug = IsDrugKind(kind);
        const std::string approval = ApprovalNumber(base.kind, id);
        // BBY53 holds the base entry's standard code and BBY60 its name, so a variant points back
        // to its base item while BBY10 holds the variant's own code. For base items the two codes
        // are equal.
        items.Add({id,
                   code,
                   name,
                   OrNull(base.standard),
                   std::string(base.unit),
                   national,
                   price,
                   ItemStandardCode(base.kind, static_cast<int>(baseIndex) + 1),
                   std::string(base.name),
                   std::string(base.kind),
                   std::string(base.receiptClass),
                   std::to_string(base.insuranceClass),
                   drug ? Variant(std::string(base.name)) : Variant(),
                   OrNull(base.maker),
                   OrNull(base.form),
                   OrNull(approval),
                   drug ? Variant(std::string(base.unit)) : Variant(),
                   drug ? Variant(Currency::FromInt(1)) : Variant(),
                   std::string(base.initials),
                   1});
        // context.items is appended in id order, so item id n sits at index n − 1.
        context.items.push_back(
            {id, kind, price, std::string(base.unit), base.insuranceClass, national});
        if (!variant || context.Large())
            context.itemsByKind[kind].push_back(id);
        // Reports progress every 20000 ids, which only the large database reaches.
        if (id % 20000 == 0)
            context.Progress("收费项目 " + std::to_string(id) + "/" + std::to_string(total));
    }
    context.Finish(items);
}

namespace {

/// PostgreSQL checks the foreign keys of every arriving row one at a time, which makes a bulk
/// load several times slower; without them during the load and added back afterwards, each is
/// checked in one pass over its table. SQLite checks in process and needs none of this.
class ForeignKeysDeferredToEnd {
public:
    // Does nothing on other backends. On PostgreSQL it reads every foreign key of the current
    // schema with its definition text, then drops them all. It must be built after the schema is
    // created and inside the load's transaction, so a failed load rolls the drops back along with
    // the rows.
    explicit ForeignKeysDeferredToEnd(db::Connection& connection) : m_connection(connection) {
        if (connection.Backend() != db::BackendKind::Postgres)
            return;
        db::Query query(connection, false);
        query.SetText("select conrelid::regclass::text, quote_ident(conname), "
                      "pg_get_constraintdef(oid) from pg_constraint "
                      "where contype = 'f' and connamespace = current_schema()::regnamespace");
        query.Open();
        while (query.Next())
            m_keys.push_back(
                {query.Value(0).AsText(), query.Value(1).AsText(), query.Value(2).AsText()});
        // Drops the keys only after the query has been read to its end.
        for (const auto& key : m_keys)
            connection.Execute("alter table " + key.table + " drop constraint " + key.name);
    }

    /// Adds the keys back; a row that breaks one fails the load here.
    void Restore() {
        for (const auto& key : m_keys)
            m_connection.Execute("alter table " + key.table + " add constraint " + key.name + " " +
                                 key.definition);
        // Clearing the list makes a second Restore add nothing.
        m_keys.clear();
    }

private:
    // Holds the table as regclass text, the quoted constraint name and the pg_get_constraintdef
    // text: enough to recreate the key with add constraint.
    struct Key {
        std::string table, name, definition;
    };
    db::Connection& m_connection;
    std::vector<Key> m_keys;
};

} // namespace

// Runs every writer in one transaction, in an order where each finds the ids earlier writers left
// in the context. Departments and staff come before items, and items and staff before the
// insurance and host tables. Any exception before Commit leaves the transaction uncommitted.
DemoCounts GenerateDemoDatabase(db::Connection& connection, const DemoSchema& schema,
                                const DemoOptions& options) {
    DemoContext context(connection, options, DemoSeed);
    // A default `today` means now; either way, only the date part is kept.
    context.today = (options.today == DateTime() ? DateTime::Now() : options.today).DatePart();

    db::Transaction transaction(connection);
    context.Progress("重建数据库结构...");
    schema.Drop(connection);
    schema.Create(connection);
    // Built after Create, so the keys exist to be read, and before any row is written.
    ForeignKeysDeferredToEnd foreignKeys(connection);
    context.Progress("写入字典、科室、人员、疾病...");
    WriteDictionaries(context);
    WriteDepartmentsAndStaff(context);
    WriteDiseases(context);
    context.Progress("写入收费项目...");
    WriteChargeItems(context);
    context.Progress("写入病人、就诊、单据与费用明细...");
    WritePatientsAndVisits(context);
    WriteArchivedVisit(context);
    WriteInsuredPatients(context);
    WriteInsuredStays(context);
    WriteManagedStays(context);
    WriteOutpatientSettlements(context);
    context.Progress("写入保险机构与医保目录...");
    WriteInsurance(context);
    WriteHostTables(context);
    WriteRegistry(context);
    context.Progress("检查外键...");
    // Re-adding the keys checks every loaded reference; a broken one throws here, before the
    // commit.
    foreignKeys.Restore();
    context.Progress("提交...");
    transaction.Commit();
    return context.counts;
}

} // namespace vx::host::demo
