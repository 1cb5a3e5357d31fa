// The insurance side of the demo database (two institutions served by the demo driver, with
// their parameters, dictionaries, catalogues, matches and ratios) and the host's own tables
// (settings, users and rights); the component registry is DemoRegistry's.
#include "demo/DemoCatalog.h"
#include "demo/DemoContext.h"

#include <array>
#include <cmath>
#include <tuple>

namespace vx::host::demo {

namespace {

// The number of institutions with full data; the driverless third institution is added only to
// IAA1. This count also fixes where WriteMatches expects the centre catalogue's extra rows to
// start.
constexpr int InstitutionCount = 2;
// Disease matches refer to disease ids 1..20 on both sides, so Diseases() needs at least this many
// entries.
constexpr int MatchedDiseases = 20;

// The id serves alike as IAA01, the row order, the sub-centre id and the insurance kind id.
struct Institution {
    int id;
    std::string_view code;
    std::string_view name;
    std::string_view subCentreCode;
    std::string_view subCentreName;
    std::string_view insuranceKindCode;
    std::string_view insuranceKindName;
};

constexpr std::array<Institution, InstitutionCount> kInstitutions{
    Institution{1, "3101", "城镇职工基本医疗保险", "310100", "市医保中心", "310",
                "职工基本医疗保险"},
    Institution{2, "3102", "城乡居民基本医疗保险", "310105", "区医保分中心", "390",
                "城乡居民基本医疗保险"},
};

struct Parameter {
    std::string_view category;
    std::string_view name;
    std::string_view value;
    int kind; ///< RONLY: 1 reserved, 2 global, 3 this workstation
    std::string_view description;
};

// Written in full for each institution; ids run on across both institutions, while the row order
// restarts.
constexpr std::array kParameters{
    Parameter{"系统设置", "是否启动医保接口", "是", 1, "“否”时禁用该保险业务"},
    Parameter{"系统设置", "定点医院编码", "H31010500123", 2, "中心分配的定点医院编码"},
    Parameter{"保险收费项目对应", "是否允许上传未对码项目", "否", 2, ""},
    Parameter{"保险收费项目对应", "保存对码是否验证管理员密码", "否", 2, ""},
    Parameter{"保险疾病目录对应", "保存对码是否验证管理员密码", "否", 2, ""},
    Parameter{"计划任务", "住院费用上传设置", "", 3, "本机自动上传住院费用的时间设置"},
    Parameter{"住院费用上传", "当前正在上传费用的病人列表", ",", 1,
              "正在上传费用的住院病人(住院登记ID，以逗号分隔)，上传结束自动清除；"
              "上传中断留下的请用“病人费用上传解锁”解除"},
    Parameter{"演示接口", "失败命令", "", 2,
              "演示接口按此设置让命令失败，如“100407:中心网络中断;100210:读卡失败”"},
    Parameter{"演示接口", "读卡器端口", "USB", 3, "本机读卡器所在端口"},
    Parameter{"演示接口", "中心数据库", "", 2,
              "演示医保中心的数据位置，全院各工作站共用：空为默认(SQLite时为医院数据库旁的"
              "VXSI_Demo.db，PostgreSQL时在医院数据库中)；SQLite时可填文件名或路径，PostgreSQL"
              "时可填医院数据库中的模式名"},
};

// Each entry holds a code, a name, a service (ACF01) and a default flag. Each service has one
// default: 11 for service 1 and 21 for service 2.
constexpr std::array kMedicalCategories{
    std::tuple{"11", "普通门诊", 1, 1},
    std::tuple{"14", "门诊慢特病", 1, 0},
    std::tuple{"21", "普通住院", 2, 1},
    std::tuple{"52", "生育住院", 2, 0},
};

// Indexed by insurance class − 1 wherever an item's class becomes a claim type or reimbursement
// class, so classes run from 1 to 3.
constexpr std::array kClaimTypes{CodeName{"01", "甲类全额"}, CodeName{"02", "乙类部分"},
                                 CodeName{"03", "丙类自费"}};
constexpr std::array kReimbursementClasses{CodeName{"A", "甲类"}, CodeName{"B", "乙类"},
                                           CodeName{"C", "丙类"}};
constexpr std::array kFeeClasses{CodeName{"G01", "药品"}, CodeName{"G02", "诊疗项目"},
                                 CodeName{"G03", "医用材料"}};
constexpr std::array kDrugSubClasses{CodeName{"G0101", "西药及中成药"},
                                     CodeName{"G0102", "中药饮片"}};

struct FeeCategory {
    std::string_view code;
    std::string_view name;
    std::string_view feeClass;
};

// Index: the hospital item kind (BDN01).
constexpr std::array kFeeCategories{
    FeeCategory{"", "", ""},
    FeeCategory{"11", "西药费", "G01"},
    FeeCategory{"12", "中成药费", "G01"},
    FeeCategory{"13", "中草药费", "G01"},
    FeeCategory{"23", "治疗费", "G02"},
    FeeCategory{"21", "检查费", "G02"},
    FeeCategory{"22", "化验费", "G02"},
    FeeCategory{"31", "材料费", "G03"},
    FeeCategory{"42", "挂号费", "G02"},
    FeeCategory{"41", "床位费", "G02"},
};

// Returns an index into kFeeClasses. Kinds up to 3 give 0 (G01), kind 7 gives 2 (G03), and every
// other kind gives 1 (G02), agreeing with kFeeCategories' third column. Adding 1 gives the first
// institution's IAG01.
int FeeClassOfKind(int kind) {
    return kind <= 3 ? 0 : kind == 7 ? 2 : 1;
}

// Equals ItemStandardCode(kind, index + 1), so base entry n carries the code WriteChargeItems gave
// hospital item n + 1. That shared code is what lets a same-code match find it.
std::string NationalCode(const ChargeItem& item, std::size_t index) {
    return ItemStandardCode(item.kind, static_cast<int>(index) + 1);
}

/// Hospital items 41 and 42 are matched to centre items the catalogue no longer has, 43 and 44
/// to centre items whose validity has ended.
constexpr int FirstWrongMatch = MatchedChargeItems + 1;
constexpr int FirstStoppedMatch = MatchedChargeItems + 3;
// Each odd group holds two items, and FirstStoppedMatch = FirstWrongMatch + OddMatches keeps the
// groups back to back.
constexpr int OddMatches = 2;
/// Centre-only catalogue rows of the first institution: enough in the large database to pass
/// the hospital's count.
constexpr int SmallCentreOnlyItems = 5;
// The number of centre-only rows in the large database.
constexpr int LargeCentreOnlyItems = 3000;

// Rounds to the nearest 1/10000: 0.1 becomes 1000, and 12.5 becomes 125000.
Currency Money(double value) {
    return Currency::FromScaled(std::llround(value * 10000));
}

// Class 1 pays nothing itself (a default Currency), class 2 pays a tenth, and any other class pays
// all of it.
Currency SelfPayRatio(int insuranceClass) {
    return insuranceClass == 1 ? Currency() : insuranceClass == 2 ? Money(0.1) : Money(1);
}

// Institutions are top-level rows (IAA01A −1). Sub-centres reuse the institution ids. Parameter
// ids run on across institutions, while their row order restarts at 1 for each.
void WriteInstitutions(DemoContext& context) {
    BatchInserter institutions =
        context.Inserter("IAA1", {"IAA01", "IAA02", "IAA03", "IAA04", "IAA05", "IAA06", "IAA07",
                                  "IAA08", "IAA09", "ROWNR", "IAA01A", "ENABL", "RONLY"});
    for (const Institution& i : kInstitutions) {
        institutions.Add({i.id, std::string(i.code), std::string(i.name), "H31010500123", 1,
                          DemoDriverFile, "1.0.0", "演示医保开发商",
                          "演示用保险机构：由演示接口驱动模拟医保中心", i.id, -1, 1, 0});
    }
    // An institution whose driver is not installed: its commands answer that the file is missing.
    institutions.Add({int(kInstitutions.size()) + 1, "3199", "异地就医直接结算", "H31010500123", 1,
                      "libVXSI_Remote.so", "1.0.0", "演示医保开发商",
                      "演示用保险机构：驱动文件未安装", int(kInstitutions.size()) + 1, -1, 1, 0});
    // Parents are complete before a child row can reach the database.
    context.Finish(institutions);
    BatchInserter subCentres = context.Inserter("IAB1", {"IAB01", "IAB02", "IAB03", "IAA01"});
    for (const Institution& i : kInstitutions)
        subCentres.Add({i.id, std::string(i.subCentreCode), std::string(i.subCentreName), i.id});
    context.Finish(subCentres);

    BatchInserter parameters = context.Inserter(
        "IAJ1", {"IAJ01", "IAA01", "IAJ03", "IAJ04", "IAJ05", "ROWNR", "RONLY", "IAJ08"});
    int id = 0;
    for (const Institution& i : kInstitutions) {
        int order = 0;
        for (const Parameter& p : kParameters) {
            parameters.Add({++id, i.id, std::string(p.category), std::string(p.name),
                            std::string(p.value), ++order, p.kind, OrNull(p.description)});
        }
    }
    context.Finish(parameters);
}

// All six inserters stay open while the loop fills them institution by institution, and they are
// finished in the listed order at the end. Ids come from per-table counters that run on across
// institutions, so institution i's fee classes G01–G03 get ids (i − 1) × 3 + 1 to (i − 1) × 3 + 3.
// WriteCatalogue uses the same formula.
void WriteInsuranceDictionaries(DemoContext& context) {
    BatchInserter categories =
        context.Inserter("IAI1", {"IAI01", "IAA01", "IAI03", "IAI04", "ACF01", "ISDEF"});
    BatchInserter claims = context.Inserter("IAE1", {"IAE01", "IAA01", "IAE03", "IAE04", "IAE05"});
    BatchInserter classes = context.Inserter("IAW1", {"IAW01", "IAA01", "IAW03", "IAW04"});
    BatchInserter feeClasses =
        context.Inserter("IAG1", {"IAG01", "IAA01", "IAG03", "IAG04", "IAG01A", "LVLNR"});
    BatchInserter fees = context.Inserter("IAF1", {"IAF01", "IAA01", "IAF03", "IAF04", "IAG03"});
    BatchInserter kinds = context.Inserter("IAY1", {"IAY01", "IAA01", "IAY03", "IAY04"});
    int categoryId = 0, claimId = 0, classId = 0, feeClassId = 0, feeId = 0;
    for (const Institution& i : kInstitutions) {
        for (const auto& [code, name, service, isDefault] : kMedicalCategories)
            categories.Add({++categoryId, i.id, code, name, service, isDefault});
        for (const auto& c : kClaimTypes)
            claims.Add({++claimId, i.id, std::string(c.code), std::string(c.name), 0});
        for (const auto& c : kReimbursementClasses)
            classes.Add({++classId, i.id, std::string(c.code), std::string(c.name)});
        for (const auto& c : kFeeClasses)
            feeClasses.Add(
                {++feeClassId, i.id, std::string(c.code), std::string(c.name), Variant(), 1});
        // Slot 0 of kFeeCategories is the empty entry that keeps indexing by kind, so it is
        // skipped.
        for (std::size_t k = 1; k < kFeeCategories.size(); ++k) {
            const FeeCategory& f = kFeeCategories[k];
            fees.Add(
                {++feeId, i.id, std::string(f.code), std::string(f.name), std::string(f.feeClass)});
        }
        // One insurance kind per institution, with the institution's id as its own.
        kinds.Add({i.id, i.id, std::string(i.insuranceKindCode), std::string(i.insuranceKindName)});
    }
    // A second level under the drugs, so the class tree has depth; the ids follow the first
    // level's, which other rows point to.
    int firstDrugClass = 1;
    for (const Institution& i : kInstitutions) {
        for (const auto& c : kDrugSubClasses)
            feeClasses.Add(
                {++feeClassId, i.id, std::string(c.code), std::string(c.name), firstDrugClass, 2});
        // The parent moves on by one institution's first-level count: institution 1's sub-classes
        // (ids 7 and 8) hang under id 1, and institution 2's (ids 9 and 10) under id 4.
        firstDrugClass += int(kFeeClasses.size());
    }
    for (auto* inserter : {&categories, &claims, &classes, &feeClasses, &fees, &kinds})
        context.Finish(*inserter);
}

/// The centre item id of the expired item a stopped match points to (hospital item `item`).
int StoppedCentreItem(int firstExtraId, int item) {
    return firstExtraId + item - FirstStoppedMatch;
}

/// The first institution's catalogue beyond the base items: the counterparts of the other
/// hospital items (CounterpartOf), the expired items of the stopped matches and centre-only
/// items. Ids follow `lastId`; the expired items come first.
void WriteCentreCounterparts(DemoContext& context, BatchInserter& items, int lastId) {
    // Every row goes to institution 1 and its first-level fee class ids. Ids continue from lastId,
    // one per row written.
    const auto catalogue = ChargeItems();
    const DateTime start = DateTime::FromParts(2024, 1, 1);
    int id = lastId;
    // Builds one IAH1 row with a fresh id. The second price is the ceiling of 120% of the base
    // price: 10.3 gives 12.36, stored as 13.
    auto add = [&](const ChargeItem& base, const std::string& code, const std::string& name,
                   const std::string& approval, const Variant& expiry) {
        const int kind = base.kind[0] - '0';
        const int classIndex = base.insuranceClass - 1;
        items.Add({++id,
                   FeeClassOfKind(kind) + 1,
                   1,
                   code,
                   name,
                   std::string(kFeeCategories[kind].code),
                   std::string(kClaimTypes[classIndex].code),
                   std::string(base.initials),
                   OrNull(base.standard),
                   OrNull(base.form),
                   std::string(base.unit),
                   Money(base.price),
                   Money(std::ceil(base.price * 1.2)),
                   SelfPayRatio(base.insuranceClass),
                   1,
                   OrNull(base.maker),
                   3,
                   context.today.AddDays(-30),
                   std::string(kReimbursementClasses[classIndex].code),
                   start,
                   code,
                   name,
                   OrNull(approval),
                   expiry});
    };
    // The expired rows come first, so StoppedCentreItem can compute their ids. Their "S" codes
    // match the ones WriteMatches gives the stopped matches, and their validity ended ten days
    // before today.
    for (int item = FirstStoppedMatch; item < FirstStoppedMatch + OddMatches; ++item) {
        const ChargeItem& base = catalogue[item - 1];
        add(base, Numbered("S", item, 12), std::string(base.name), {}, context.today.AddDays(-10));
    }
    // These are the hospital items past the base list: the small database's extras, or up to the
    // large count. Their names carry the same "(k号)" suffix WriteChargeItems gives them.
    const int hospitalItems = static_cast<int>(context.items.size());
    for (int item = static_cast<int>(catalogue.size()) + 1; item <= hospitalItems; ++item) {
        const ChargeItem& base = catalogue[(item - 1) % catalogue.size()];
        const std::string name =
            std::string(base.name) + "(" + std::to_string((item - 1) / catalogue.size()) + "号)";
        const std::string approval = ApprovalNumber(base.kind, item);
        // SameCode reuses the hospital item's standard code. ApprovalOnly writes a "K" code with
        // the base name, so only the approval number links the two. RepeatedApproval writes two
        // rows that share one approval number. None writes nothing.
        switch (CounterpartOf(item)) {
        case CentreCounterpart::SameCode:
            // Now and then the centre has ended an item's validity.
            add(base, ItemStandardCode(base.kind, item), name, approval,
                item % 97 == 0 ? Variant(context.today.AddDays(-60)) : Variant());
            break;
        case CentreCounterpart::ApprovalOnly:
            add(base, Numbered("K", item, 12), std::string(base.name), approval, Variant());
            break;
        case CentreCounterpart::RepeatedApproval:
            add(base, Numbered("K", item, 12), std::string(base.name), approval, Variant());
            add(base, Numbered("L", item, 12), std::string(base.name) + "(进口)", approval,
                Variant());
            break;
        case CentreCounterpart::None:
            break;
        }
    }
    // Centre-only rows get "Y" codes and names numbered from 1, reusing the base entries in turn.
    const int centreOnly = context.Large() ? LargeCentreOnlyItems : SmallCentreOnlyItems;
    for (int n = 1; n <= centreOnly; ++n) {
        const ChargeItem& base = catalogue[(n - 1) % catalogue.size()];
        add(base, Numbered("Y", n, 12), std::string(base.name) + "(中心" + std::to_string(n) + ")",
            {}, Variant());
    }
}

// Writes the whole base catalogue once per institution. With a catalogue of C entries, base entry
// n has IAH01 n + 1 for institution 1 and C + n + 1 for institution 2; WriteMatches relies on the
// first of these.
void WriteCatalogue(DemoContext& context) {
    const auto catalogue = ChargeItems();
    BatchInserter items = context.Inserter(
        "IAH1", {"IAH01", "IAG01", "IAA01", "IAH04", "IAH05", "IAF03", "IAE03", "ABBRP",
                 "IAH14", "IAH15", "IAH16", "IAH17", "IAH18", "IAH25", "IAH31", "IAH32",
                 "ACF01", "IAH45", "IAW03", "IAH49", "IAH63", "IAH66", "IAH36", "IAH46"});
    const DateTime start = DateTime::FromParts(2024, 1, 1);
    int id = 0;
    for (const Institution& i : kInstitutions) {
        for (std::size_t n = 0; n < catalogue.size(); ++n) {
            const ChargeItem& item = catalogue[n];
            const int kind = item.kind[0] - '0';
            const std::string code = NationalCode(item, n);
            const int classIndex = item.insuranceClass - 1;
            // The fee class id: institution 2's drug rows, for example, get (2 − 1) × 3 + 0 + 1 =
            // 4.
            items.Add({++id,
                       (i.id - 1) * int(kFeeClasses.size()) + FeeClassOfKind(kind) + 1,
                       i.id,
                       code,
                       std::string(item.name),
                       std::string(kFeeCategories[kind].code),
                       std::string(kClaimTypes[classIndex].code),
                       std::string(item.initials),
                       OrNull(item.standard),
                       OrNull(item.form),
                       std::string(item.unit),
                       Money(item.price),
                       Money(std::ceil(item.price * 1.2)),
                       SelfPayRatio(item.insuranceClass),
                       1,
                       OrNull(item.maker),
                       3,
                       context.today.AddDays(-30),
                       std::string(kReimbursementClasses[classIndex].code),
                       start,
                       code,
                       std::string(item.name),
                       OrNull(ApprovalNumber(item.kind, static_cast<int>(n) + 1)),
                       Variant()});
        }
    }
    // The extra rows continue the ids after both institutions' base rows and share this inserter,
    // so they are finished with it.
    WriteCentreCounterparts(context, items, id);
    context.Finish(items);

    // Payment rules by person treatment class for the first institution's first items.
    BatchInserter rules =
        context.Inserter("IBP1", {"IBP01", "IAH01", "IBP03", "IBP04", "IBP05", "IBP06", "IBP07"});
    int ruleId = 0;
    // Rules go to IAH01 1..3, the first institution's first items. The second bound covers a
    // catalogue shorter than three.
    for (int item = 1; item <= 3 && item <= int(catalogue.size()); ++item) {
        rules.Add({++ruleId, item, "在职", "乙类", Money(0.1), "在职职工自付一成", start});
        rules.Add({++ruleId, item, "退休", "乙类", Money(0.05), "退休人员自付半成", start});
    }
    context.Finish(rules);
}

/// Review state of base match n (from 0): most approved, some in every other state.
int ReviewState(int n) {
    switch (n % 10) {
    case 9:
        return 0;
    case 2:
        return 1;
    case 5:
        return 3;
    default:
        return 2;
    }
}

/// The first institution has most base items and diseases matched; its history holds them too,
/// with an earlier match of the first items that was deleted. Two more items are matched to
/// centre items the catalogue no longer has and two to centre items that have expired.
void WriteMatches(DemoContext& context) {
    // Current matches and history share one column list, so each row vector can be written to
    // both.
    const auto catalogue = ChargeItems();
    const std::vector<std::string> columns = {"IAM01", "IAA01", "BBY01", "IAH01", "IAH04", "IAM06",
                                              "IAM07", "IAF03", "IAE03", "IAW03", "IAM10", "IAM12",
                                              "IAM13", "BCE01", "BCE03", "IAM16", "IAM17"};
    BatchInserter matches = context.Inserter("IAM1", columns);
    BatchInserter history = context.Inserter("IAM2", columns);
    const int clerk = context.staff.insuranceClerk;
    // Ten hours (in milliseconds) into the day thirty days before today.
    const DateTime matchedAt = context.today.AddDays(-30).AddMs(10 * 3600000);
    // Builds a first-institution match of hospital item `item`, taking the fee category, claim
    // type and reimbursement class from the base entry. `item` must lie within the base catalogue.
    auto row = [&](int id, int item, const Variant& centreId, const std::string& centreCode,
                   int state, const Variant& note, const DateTime& at) {
        const ChargeItem& base = catalogue[item - 1];
        const int kind = base.kind[0] - '0';
        const int classIndex = base.insuranceClass - 1;
        return std::vector<Variant>{id,
                                    1,
                                    item,
                                    centreId,
                                    centreCode,
                                    state,
                                    note,
                                    std::string(kFeeCategories[kind].code),
                                    std::string(kClaimTypes[classIndex].code),
                                    std::string(kReimbursementClasses[classIndex].code),
                                    DateTime::FromParts(2024, 1, 1),
                                    Numbered(std::string_view(), item, 6),
                                    std::string(base.name),
                                    clerk,
                                    context.staff.names[clerk],
                                    at,
                                    Currency::FromInt(1)};
    };
    int matchId = 0;
    // Hospital item n + 1 is matched to centre row n + 1, the first institution's copy of the same
    // entry, with review states spread by ReviewState.
    for (int n = 0; n < MatchedChargeItems && n < int(catalogue.size()); ++n) {
        std::vector<Variant> match = row(++matchId, n + 1, n + 1, NationalCode(catalogue[n], n),
                                         ReviewState(n), {}, matchedAt);
        // The copy goes to history before the vector is moved into the current matches.
        history.Add(match);
        matches.Add(std::move(match));
    }
    // WriteCatalogue wrote the base catalogue once per institution, so the first extra centre row
    // follows 2 × C.
    const int firstExtraCentreItem = InstitutionCount * static_cast<int>(catalogue.size()) + 1;
    for (int item = FirstWrongMatch; item < FirstWrongMatch + OddMatches; ++item) {
        std::vector<Variant> match =
            row(++matchId, item, 900000 + item, Numbered("W", item, 12), 2, {}, matchedAt);
        history.Add(match);
        matches.Add(std::move(match));
    }
    // Stopped matches point to the expired rows, using the same arithmetic and "S" codes that
    // WriteCentreCounterparts used.
    for (int item = FirstStoppedMatch; item < FirstStoppedMatch + OddMatches; ++item) {
        std::vector<Variant> match =
            row(++matchId, item, StoppedCentreItem(firstExtraCentreItem, item),
                Numbered("S", item, 12), 2, {}, matchedAt);
        history.Add(match);
        matches.Add(std::move(match));
    }
    // Earlier matches of the first items that the administrator deleted.
    const DateTime earlier = matchedAt.AddDays(-60);
    // Deleted matches go to history only, with state 4 and no centre id. Their note names the
    // deletion, one day after the match time, and the clerk.
    for (int item = 1; item <= 3; ++item) {
        history.Add(row(++matchId, item, Variant(), Numbered("W", item, 12), 4,
                        "中心目录变更 删除时间：" + earlier.AddDays(1).ToDateTimeText() +
                            ", 删除人：" + context.staff.names[clerk],
                        earlier));
    }
    context.Finish(matches);
    context.Finish(history);

    // The centre's disease catalogue: ordinary diseases, every tenth a chronic one the centre
    // pays for apart, updated a few days apart within the last months.
    BatchInserter diseases = context.Inserter(
        "IAD1", {"IAD01", "IAA01", "IAD03", "IAD04", "ABBRP", "BAK02", "IAD09", "IAD13", "ENABL"});
    // Disease ids run on across institutions, and initials are cut to their first ten characters.
    // Every tenth disease is flagged "2". The update date moves back n mod 90 days, so disease 95
    // is dated five days before today.
    int id = 0;
    for (const Institution& i : kInstitutions) {
        int n = 0;
        for (const Disease& d : Diseases()) {
            ++n;
            diseases.Add({++id, i.id, std::string(d.icd), std::string(d.name),
                          std::string(d.initials.substr(0, 10)), std::string(d.icd),
                          n % 10 == 0 ? "2" : "1", context.today.AddDays(-(n % 90)), 1});
        }
    }
    context.Finish(diseases);

    BatchInserter diseaseMatches = context.Inserter(
        "IBO1", {"IBO01", "IAA01", "BAK01", "IAD01", "IBO05", "BCE01", "BCE03", "IBO15"});
    // The hospital's disease n is matched to institution 1's disease row n. IBO05 is 0 for every
    // third match and 2 otherwise.
    for (int n = 1; n <= MatchedDiseases; ++n)
        // Every third match still waits for its upload.
        diseaseMatches.Add(
            {n, 1, n, n, n % 3 == 0 ? 0 : 2, clerk, context.staff.names[clerk], matchedAt});
    context.Finish(diseaseMatches);
}

// Writes eight ratio rows (two institutions × two services × two person classes), scaled by
// institution id. Institution 2 therefore has 0.2 for in-service staff and 0.1 for retired staff.
void WriteRatiosAndCodes(DemoContext& context) {
    BatchInserter ratios =
        context.Inserter("IAV1", {"IAV01", "ACF01", "IAK25", "IAW03", "IAV05", "IAV06", "IAA01"});
    int id = 0;
    for (const Institution& i : kInstitutions) {
        for (int service : {1, 2}) {
            for (const auto& [person, ratio] : {std::pair{"在职", 0.1}, std::pair{"退休", 0.05}}) {
                ratios.Add({++id, service, person, "B", Money(ratio * i.id), Variant(), i.id});
            }
        }
    }
    context.Finish(ratios);

    BatchInserter staffCodes =
        context.Inserter("IAN1", {"IAN01", "IAA01", "BCE01", "IAN04", "IAN06"});
    BatchInserter deptCodes =
        context.Inserter("IAO1", {"IAO01", "IAA01", "BCK01", "IAO04", "IAO06"});
    int staffId = 0;
    // Codes go only to clinic doctors: "YS" plus the staff id in six digits. Departments get "KS"
    // plus the department id in four digits.
    for (int clinic : context.clinics) {
        for (int doctor : context.staff.doctorsByDepartment[clinic])
            staffCodes.Add({++staffId, 1, doctor, Numbered("YS", doctor, 6), 0});
    }
    for (std::size_t n = 0; n < context.clinics.size(); ++n)
        deptCodes.Add(
            {int(n) + 1, 1, context.clinics[n], Numbered("KS", context.clinics[n], 4), 0});
    context.Finish(staffCodes);
    context.Finish(deptCodes);

    // A base dictionary tree: the centre's department codes under one category.
    // IAX10 is the category value the pickers ask for: 2 staff, 3 departments.
    BatchInserter dictionary =
        context.Inserter("IAX1", {"IAX01", "IAX01A", "IAA01", "IAX04", "IAX05", "ROWNR", "IAX10"});
    // The department category is row 1, clinic rows follow from id 2, and the staff category takes
    // the next free id. With five clinics, departments use ids 2–6 and the staff category id 7.
    dictionary.Add({1, 0, 1, "KSZD", "中心科室字典", 1, 3});
    int order = 0;
    for (int clinic : context.clinics) {
        ++order;
        // Departments()[clinic − 1] finds the clinic because department ids are index + 1.
        dictionary.Add({order + 1, 1, 1, Numbered("KS", clinic, 4),
                        std::string(Departments()[clinic - 1].name), order, 3});
    }
    const int staffCategory = order + 2;
    dictionary.Add({staffCategory, 0, 1, "RYZD", "中心人员字典", 2, 2});
    int staffOrder = 0;
    for (int clinic : context.clinics) {
        for (int doctor : context.staff.doctorsByDepartment[clinic]) {
            ++staffOrder;
            dictionary.Add({staffCategory + staffOrder, staffCategory, 1, Numbered("YS", doctor, 6),
                            context.staff.names[doctor], staffOrder, 2});
        }
    }
    // A category every institution shares (IAA01 0); its items are kept per institution.
    const int commonCategory = staffCategory + staffOrder + 1;
    dictionary.Add({commonCategory, 0, 0, "XBZD", "性别字典", 3, 0});
    int sexOrder = 0;
    for (const auto& [code, name] : {std::pair{"1", "男"}, {"2", "女"}, {"9", "未说明"}}) {
        ++sexOrder;
        dictionary.Add(
            {commonCategory + sexOrder, commonCategory, 1, code, std::string(name), sexOrder, 0});
    }
    context.Finish(dictionary);

    BatchInserter platforms = context.Inserter("EAA1", {"EAA01", "EAA03", "EAA11"});
    platforms.Add({1, "区域卫生信息平台", 1});
    context.Finish(platforms);
    BatchInserter mappings =
        context.Inserter("ZAL1", {"ZAL01", "ZAL01A", "ZAL02", "ZAL03", "ZAL06", "ZAL07", "EAA01",
                                  "ZAL13", "ZAL14", "ZAL15"});
    // Mapping 2 hangs under mapping 1 (ZAL01A) and narrows it to clinics (BCK04 = 1). The doctors'
    // mapping keeps only BCE06 = 1 staff.
    mappings.Add({1, Variant(), "BCK1", "科室对照", "BCK1.BCK01", "BCK02", 1, "BCK03", Variant(),
                  "select BCK01, BCK02, BCK03 from BCK1 where ENABL = 1"});
    mappings.Add({2, 1, "BCK1", "临床科室对照", "BCK1.BCK01", "BCK02", 1, "BCK03", "ABBRP",
                  "select BCK01, BCK02, BCK03, ABBRP from BCK1 where ENABL = 1 and BCK04 = 1"});
    mappings.Add({3, Variant(), "BCE1", "医生对照", "BCE1.BCE01", "BCE02", 1, "BCE03", "BCE05",
                  "select BCE01, BCE02, BCE03, BCE05 from BCE1 where ENABL = 1 and BCE06 = 1"});
    context.Finish(mappings);
    // The platform's codes of the first clinics, so the category opens with some of its
    // records mapped and the code picker has codes to offer.
    BatchInserter mapped = context.Inserter(
        "ZAM1", {"ZAM01", "ZAL01", "ZAM03", "ZAM04", "ZAM05", "ZAM06", "ZAM07", "ZAM08", "ZAM13"});
    const DateTime from = context.today.AddDays(-90);
    const DateTime until = DateTime::FromParts(9999, 12, 31);
    // Covers at most the first four clinics, each keyed by its department id as text. Each gets a
    // "PT" code and validity from ninety days ago to a far end date.
    for (std::size_t n = 0; n < context.clinics.size() && n < 4; ++n) {
        const int clinic = context.clinics[n];
        mapped.Add({int(n) + 1, 1, std::to_string(clinic), Numbered("PT", clinic, 4), from, until,
                    "区域平台科室", std::string(Departments()[clinic - 1].name), 1});
    }
    context.Finish(mapped);
}

struct WindowRight {
    int command;
    std::string_view caption;
    bool clerk; ///< granted to the demo clerk too
};

// Right ids are positions in this array (1..17), not the command numbers, which jump to 100 at the
// end.
constexpr std::array kWindowRights{
    WindowRight{1, "医疗保险机构", false},
    WindowRight{2, "保险收费目录", false},
    WindowRight{3, "保险偿付费别与人员类别报销比例信息", false},
    WindowRight{4, "保险收费项目对应", false},
    WindowRight{5, "保险参数配置", false},
    WindowRight{6, "保险疾病目录", false},
    WindowRight{7, "人员信息对应", false},
    WindowRight{8, "科室信息对应", false},
    WindowRight{9, "保险基础字典", false},
    WindowRight{10, "保险(纵表)数据列定义", false},
    WindowRight{11, "医疗保险住院病人公共管理", true},
    WindowRight{12, "医疗保险门诊病人收费记录查询", true},
    WindowRight{13, "通用编码对照", false},
    WindowRight{14, "医保门诊独立结算窗口", true},
    WindowRight{15, "医保住院独立结算窗口", true},
    WindowRight{16, "保险疾病目录对应", false},
    WindowRight{100, "医保目录对码", false},
};

} // namespace

// Institutions come first because the dictionaries, catalogue and matches refer to their ids. The
// catalogue follows the fee classes and precedes the matches, which refer to its ids.
void WriteInsurance(DemoContext& context) {
    WriteInstitutions(context);
    WriteInsuranceDictionaries(context);
    WriteCatalogue(context);
    WriteMatches(context);
    WriteRatiosAndCodes(context);
}

// Users are tied to staff: user 1 to the administrator and user 2 to the first cashier. The staff
// writer must therefore have found at least one cashier.
void WriteHostTables(DemoContext& context) {
    BatchInserter settings = context.Inserter("Core_Settings", {"SettingName", "SettingValue"});
    settings.Add({"DBVer", DemoDatabaseVersion});
    settings.Add({"HospitalName", "演示市第一人民医院"});
    settings.Add({"HospitalCode", "H31010500123"});
    context.Finish(settings);

    const int clerkStaff = context.staff.cashiers.front();
    BatchInserter users = context.Inserter(
        "Core_Users", {"UserID", "LoginCode", "UserName", "BCE01", "IsAdmin", "ENABL"});
    users.Add({1, "admin", context.staff.names[context.staff.administrator],
               context.staff.administrator, 1, 1});
    users.Add({2, "clerk", context.staff.names[clerkStaff], clerkStaff, 0, 1});
    context.Finish(users);

    BatchInserter rights =
        context.Inserter("Core_Rights", {"RightID", "Module", "Command", "RightName", "Caption"});
    int rightId = 0;
    for (const WindowRight& right : kWindowRights)
        rights.Add(
            {++rightId, "Vx.Insurance", right.command, Variant(), std::string(right.caption)});
    context.Finish(rights);
    // The administrator holds every right, the clerk those of the settlement windows.
    BatchInserter grants = context.Inserter("Core_UserRights", {"UserID", "RightID"});
    // Restarting the counter re-derives, in the same array order, the right ids that the rights
    // loop assigned.
    rightId = 0;
    for (const WindowRight& right : kWindowRights) {
        grants.Add({1, ++rightId});
        if (right.clerk)
            grants.Add({2, rightId});
    }
    context.Finish(grants);
}

} // namespace vx::host::demo
