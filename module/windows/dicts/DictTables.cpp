/*
 * Builds the list of dictionaries once and looks entries up by kind. Each entry gives, in
 * aggregate order, its kind, table, id, code and name columns, tree node, list and delete
 * statements, dialog caption, save message, list columns and dialog fields. The code and name
 * fields are made from two templates, each given a column and a length by Named.
 */
#include "windows/dicts/DictTables.h"

#include <stdexcept>

namespace vx::dicts {

namespace {

constexpr const char* SavedAndOnShort = "保存成功，继续新增下一条！";
constexpr const char* SavedAndOn = "保存完毕，继续新增！";

const EditField Code{"", "编码", FieldKind::Text, 20};
const EditField Name{"", "名称", FieldKind::Text, 64};

// Copies a template and sets its column and text length; the caption and kind stay.
EditField Named(const EditField& field, const char* column, int size) {
    EditField named = field;
    named.column = column;
    named.size = size;
    return named;
}

// The five fixed tables give their list and delete statements by number. The class and extended
// tables have no node of their own and use the named statement constants.
std::vector<DictTable> MakeTables() {
    // These are the shared input code fields; IAG1 reuses them with length 10 instead of 20.
    const EditField pinyin{"ABBRP", "拼音", FieldKind::Text, 20};
    const EditField fiveStroke{"ABBRW", "五笔", FieldKind::Text, 20};
    // Service and check fields keep size 0, since size is a text's length. IAG1 lists no columns
    // because its rows appear as tree nodes.
    return {
        {DictKind::MedicalCategory,
         "IAI1",
         "IAI01",
         "IAI03",
         "IAI04",
         "医疗类别",
         2200,
         2205,
         "医疗类别编辑",
         SavedAndOn,
         {{"IAI03", "编码", 100},
          {"IAI04", "名称", 160},
          {"ACF02", "医疗服务范围", 200},
          {"ISDEF", "默认", 60, true}},
         {Named(Code, "IAI03", 10),
          Named(Name, "IAI04", 30),
          {"ACF01", "医疗服务", FieldKind::Service},
          {"ISDEF", "默认", FieldKind::Check}}},
        {DictKind::ClaimType,
         "IAE1",
         "IAE01",
         "IAE03",
         "IAE04",
         "赔付类型(费用等级)",
         2167,
         2213,
         "赔付类型编辑",
         SavedAndOnShort,
         {{"IAE03", "编码", 100}, {"IAE04", "名称", 160}, {"IAE05", "自费标志", 100, true}},
         {Named(Code, "IAE03", 10), Named(Name, "IAE04", 20)}},
        {DictKind::ReimbursementClass,
         "IAW1",
         "IAW01",
         "IAW03",
         "IAW04",
         "保险偿付费别(报销比例类别)",
         2169,
         2214,
         "保险偿付费别编辑",
         SavedAndOnShort,
         {{"IAW03", "编码", 100}, {"IAW04", "名称", 160}},
         {Named(Code, "IAW03", 10), Named(Name, "IAW04", 30)}},
        {DictKind::FeeCategory,
         "IAF1",
         "IAF01",
         "IAF03",
         "IAF04",
         "保险费别",
         2211,
         2215,
         "保险费别编辑",
         SavedAndOn,
         {{"IAF03", "编码", 100}, {"IAF04", "名称", 160}},
         {Named(Code, "IAF03", 10), Named(Name, "IAF04", 30), pinyin, fiveStroke}},
        {DictKind::InsuranceKind,
         "IAY1",
         "IAY01",
         "IAY03",
         "IAY04",
         "保险种类（险种类别）",
         2218,
         2220,
         "保险类别(险种类别)编辑",
         SavedAndOnShort,
         {{"IAY03", "编码", 100}, {"IAY04", "名称", 160}},
         {Named(Code, "IAY03", 20), Named(Name, "IAY04", 50)}},
        {DictKind::FeeClass,
         "IAG1",
         "IAG01",
         "IAG03",
         "IAG04",
         "",
         SqlClasses,
         SqlDeleteClass,
         "保险费别分类编辑",
         SavedAndOn,
         {},
         {Named(Code, "IAG03", 20), Named(Name, "IAG04", 64), Named(pinyin, "ABBRP", 10),
          Named(fiveStroke, "ABBRW", 10)}},
        {DictKind::Extended,
         "IAX1",
         "IAX01",
         "IAX04",
         "IAX05",
         "",
         SqlExtendedItems,
         SqlDeleteExtended,
         "保险字典编辑",
         SavedAndOn,
         {{"IAX04", "编码", 100},
          {"IAX05", "名称", 150},
          {"ABBRP", "拼音", 50},
          {"ABBRW", "五笔", 50},
          {"ROWNR", "次序", 50},
          {"IAX09", "说明", 300},
          {"IAX11", "备用字符1", 300},
          {"IAX12", "备用字符2", 300},
          {"IAX13", "备用字符3", 300}},
         {Named(Code, "IAX04", 64),
          Named(Name, "IAX05", 64),
          pinyin,
          fiveStroke,
          {"ROWNR", "次序", FieldKind::Integer},
          {"IAX09", "说明", FieldKind::Text, 128},
          {"IAX11", "备用字符1", FieldKind::Text, 128},
          {"IAX12", "备用字符2", FieldKind::Text, 128},
          {"IAX13", "备用字符3", FieldKind::Text, 128}}},
    };
}

} // namespace

// True for IAF1, IAG1 and IAX1, whose fields include ABBRP. The column is compared as text, not by
// pointer.
bool DictTable::HasInputCodes() const {
    for (const EditField& field : fields)
        if (std::string(field.column) == "ABBRP")
            return true;
    return false;
}

const DictTable& TableOf(DictKind kind) {
    // Built on the first call and never changed, so the references it returns stay valid for the
    // program's life.
    static const std::vector<DictTable> tables = MakeTables();
    for (const DictTable& table : tables)
        if (table.kind == kind)
            return table;
    // All seven DictKind values have an entry, so this is reached only for a value outside the
    // enum.
    throw std::logic_error("unknown dictionary");
}

// This order is the order in which BuildFixedTree adds the fixed nodes under the public root.
const std::vector<DictKind>& FixedKinds() {
    static const std::vector<DictKind> kinds = {DictKind::MedicalCategory, DictKind::ClaimType,
                                                DictKind::ReimbursementClass, DictKind::FeeCategory,
                                                DictKind::InsuranceKind};
    return kinds;
}

} // namespace vx::dicts
