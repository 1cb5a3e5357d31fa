/*
 * Holds the demo hospital's fixed reference data as constexpr arrays and hands each out through a
 * function returning a span of const elements, so callers read the tables without copying or
 * changing them. The arrays have static storage, so the spans stay valid for the whole program.
 * Codes tie the tables together: a charge item's kind is an ItemKinds code, its receiptClass a
 * ReceiptClasses code, and its insuranceClass one of the PaymentClasses values. Only
 * ChargeItemNamed does more than return a table, turning a name into a position counted from 1.
 */
#include "demo/DemoCatalog.h"

#include <array>

namespace vx::host::demo {

namespace {

// Ten receipt classes coded "01" to "10". Every charge item's receiptClass names one of them, and
// the two nursing items are the only entries using "10".
constexpr std::array kReceiptClasses{
    CodeName{"01", "西药费"}, CodeName{"02", "中成药费"}, CodeName{"03", "中草药费"},
    CodeName{"04", "治疗费"}, CodeName{"05", "检查费"},   CodeName{"06", "化验费"},
    CodeName{"07", "材料费"}, CodeName{"08", "挂号费"},   CodeName{"09", "床位费"},
    CodeName{"10", "护理费"},
};

// The three payment categories. Their codes here are one-character strings, while
// ChargeItem::insuranceClass holds the same values 1 to 3 as ints.
constexpr std::array kPaymentClasses{
    CodeName{"1", "甲类"},
    CodeName{"2", "乙类"},
    CodeName{"3", "丙类"},
};

// Nine item kinds coded "1" to "9", matching ChargeItem::kind. Kind "9" covers bed and nursing
// together, which is why its entries use both receipt classes "09" and "10".
constexpr std::array kItemKinds{
    CodeName{"1", "西药"}, CodeName{"2", "中成药"}, CodeName{"3", "中草药"},
    CodeName{"4", "治疗"}, CodeName{"5", "检查"},   CodeName{"6", "化验"},
    CodeName{"7", "材料"}, CodeName{"8", "挂号"},   CodeName{"9", "床位护理"},
};

// Clinics first: outpatient visits draw their clinic from the entries of kind 1.
constexpr std::array kDepartments{
    Department{"0101", "内科门诊", "NKMZ", 1},    Department{"0102", "外科门诊", "WKMZ", 1},
    Department{"0103", "儿科门诊", "EKMZ", 1},    Department{"0104", "妇产科门诊", "FCKMZ", 1},
    Department{"0105", "中医科门诊", "ZYKMZ", 1}, Department{"0106", "急诊科", "JZK", 1},
    Department{"0201", "内科病区", "NKBQ", 2},    Department{"0202", "外科病区", "WKBQ", 2},
    Department{"0301", "放射科", "FSK", 3},       Department{"0302", "检验科", "JYK", 3},
    Department{"0303", "药剂科", "YJK", 3},       Department{"0401", "门诊收费处", "MZSFC", 4},
    Department{"0402", "医保办公室", "YBBGS", 4},
};

// Thirty diseases. Each has an ICD-10 style code, the Chinese name, an English name and the pinyin
// initials of the Chinese name; for example, the pneumonia entry has initials "FY".
constexpr std::array kDiseases{
    Disease{"J06.900", "急性上呼吸道感染", "acute upper respiratory infection", "JXSHXDGR"},
    Disease{"J02.900", "急性咽炎", "acute pharyngitis", "JXYY"},
    Disease{"J20.900", "急性支气管炎", "acute bronchitis", "JXZQGY"},
    Disease{"J18.900", "肺炎", "pneumonia", "FY"},
    Disease{"J45.900", "支气管哮喘", "asthma", "ZQGXC"},
    Disease{"I10.x00", "原发性高血压", "essential hypertension", "YFXGXY"},
    Disease{"I25.100", "冠状动脉粥样硬化性心脏病", "atherosclerotic heart disease", "GZDMZYYHXXZB"},
    Disease{"I63.900", "脑梗死", "cerebral infarction", "NGS"},
    Disease{"E11.900", "2型糖尿病", "type 2 diabetes mellitus", "2XTNB"},
    Disease{"E78.500", "高脂血症", "hyperlipidaemia", "GZXZ"},
    Disease{"K29.700", "胃炎", "gastritis", "WY"},
    Disease{"K21.000", "胃食管反流病", "gastro-oesophageal reflux disease", "WSGFLB"},
    Disease{"K35.800", "急性阑尾炎", "acute appendicitis", "JXLWY"},
    Disease{"K80.200", "胆囊结石", "gallstones", "DNJS"},
    Disease{"K74.600", "肝硬化", "cirrhosis of liver", "GYH"},
    Disease{"A09.900", "感染性腹泻", "infectious diarrhoea", "GRXFX"},
    Disease{"N39.000", "泌尿道感染", "urinary tract infection", "MNDGR"},
    Disease{"N20.000", "肾结石", "kidney stone", "SJS"},
    Disease{"M54.500", "腰痛", "low back pain", "YT"},
    Disease{"M17.900", "膝关节病", "gonarthrosis", "XGJB"},
    Disease{"S82.200", "胫骨骨干骨折", "fracture of shaft of tibia", "JGGGGZ"},
    Disease{"O80.000", "单胎顺产", "single spontaneous delivery", "DTSC"},
    Disease{"H10.900", "结膜炎", "conjunctivitis", "JMY"},
    Disease{"L30.900", "皮炎", "dermatitis", "PY"},
    Disease{"B02.900", "带状疱疹", "herpes zoster", "DZPZ"},
    Disease{"G43.900", "偏头痛", "migraine", "PTT"},
    Disease{"F32.900", "抑郁发作", "depressive episode", "YYFZ"},
    Disease{"D64.900", "贫血", "anaemia", "PX"},
    Disease{"C34.900", "支气管或肺恶性肿瘤", "malignant neoplasm of bronchus or lung", "ZQGHFEXZL"},
    Disease{"R50.900", "发热", "fever", "FR"},
};

// The charge catalogue, grouped by kind from "1" to "9". An item's id is its position counted from
// 1, so inserting or removing an entry shifts every later id. The groups are: 22 western drugs
// (ids 1–22), 6 patent drugs (23–28), 5 herbal drugs priced per gram (29–33), 6 treatments
// (34–39), 5 examinations (40–44), 6 laboratory tests (45–50), 5 materials (51–55), 4 registration
// items (56–59) and 3 bed and nursing items (60–62). Services carry an empty maker and form;
// materials carry a maker but no form.
constexpr std::array kChargeItems{
    // Western drugs.
    ChargeItem{"1", "阿莫西林胶囊", "AMXLJN", "0.25g*24粒", "盒", 12.50, "01", 1,
               "华北制药股份有限公司", "胶囊剂"},
    ChargeItem{"1", "头孢克肟分散片", "TBKWFSP", "0.1g*6片", "盒", 28.60, "01", 2, "广州白云山制药",
               "片剂"},
    ChargeItem{"1", "左氧氟沙星片", "ZYFSXP", "0.5g*4片", "盒", 19.80, "01", 2,
               "浙江医药股份有限公司", "片剂"},
    ChargeItem{"1", "阿奇霉素片", "AQMSP", "0.25g*6片", "盒", 22.40, "01", 2, "石药集团", "片剂"},
    ChargeItem{"1", "布洛芬缓释胶囊", "BLFHSJN", "0.3g*20粒", "盒", 15.00, "01", 1,
               "中美天津史克制药", "胶囊剂"},
    ChargeItem{"1", "对乙酰氨基酚片", "DYXAJFP", "0.5g*12片", "盒", 6.80, "01", 1, "上海强生制药",
               "片剂"},
    ChargeItem{"1", "硝苯地平控释片", "XBDPKSP", "30mg*7片", "盒", 33.20, "01", 2, "拜耳医药保健",
               "片剂"},
    ChargeItem{"1", "苯磺酸氨氯地平片", "BHSALDPP", "5mg*7片", "盒", 26.50, "01", 1, "辉瑞制药",
               "片剂"},
    ChargeItem{"1", "缬沙坦胶囊", "XSTJN", "80mg*7粒", "盒", 29.90, "01", 2, "北京诺华制药",
               "胶囊剂"},
    ChargeItem{"1", "二甲双胍片", "EJSGP", "0.5g*20片", "盒", 9.60, "01", 1, "中美上海施贵宝",
               "片剂"},
    ChargeItem{"1", "格列美脲片", "GLMNP", "2mg*15片", "盒", 31.00, "01", 2, "赛诺菲制药", "片剂"},
    ChargeItem{"1", "阿托伐他汀钙片", "ATFTTGP", "20mg*7片", "盒", 45.70, "01", 2, "辉瑞制药",
               "片剂"},
    ChargeItem{"1", "阿司匹林肠溶片", "ASPLCRP", "100mg*30片", "盒", 16.30, "01", 1, "拜耳医药保健",
               "片剂"},
    ChargeItem{"1", "奥美拉唑肠溶胶囊", "AMLZCRJN", "20mg*14粒", "盒", 18.90, "01", 1,
               "常州四药制药", "胶囊剂"},
    ChargeItem{"1", "蒙脱石散", "MTSS", "3g*10袋", "盒", 14.20, "01", 1, "博福-益普生制药", "散剂"},
    ChargeItem{"1", "氯雷他定片", "LLTDP", "10mg*6片", "盒", 17.50, "01", 2, "上海先灵葆雅",
               "片剂"},
    ChargeItem{"1", "氨溴索口服溶液", "AXSKFRY", "100ml:0.6g", "瓶", 24.00, "01", 2, "勃林格殷格翰",
               "口服溶液剂"},
    ChargeItem{"1", "0.9%氯化钠注射液", "LHNZSY", "250ml:2.25g", "袋", 4.30, "01", 1,
               "四川科伦药业", "注射剂"},
    ChargeItem{"1", "5%葡萄糖注射液", "PTTZSY", "250ml:12.5g", "袋", 4.60, "01", 1, "四川科伦药业",
               "注射剂"},
    ChargeItem{"1", "注射用头孢曲松钠", "ZSYTBQSN", "1.0g", "支", 8.90, "01", 1, "上海罗氏制药",
               "注射剂"},
    ChargeItem{"1", "胰岛素注射液", "YDSZSY", "3ml:300单位", "支", 56.80, "01", 1, "诺和诺德制药",
               "注射剂"},
    ChargeItem{"1", "盐酸左西替利嗪片", "YSZXTLQP", "5mg*12片", "盒", 36.00, "01", 3, "优时比制药",
               "片剂"},
    // Patent drugs.
    ChargeItem{"2", "连花清瘟胶囊", "LHQWJN", "0.35g*24粒", "盒", 14.80, "02", 1, "石家庄以岭药业",
               "胶囊剂"},
    ChargeItem{"2", "复方丹参滴丸", "FFDSDW", "27mg*180丸", "瓶", 25.50, "02", 1, "天士力医药集团",
               "滴丸剂"},
    ChargeItem{"2", "蓝芩口服液", "LQKFY", "10ml*12支", "盒", 32.00, "02", 2, "扬子江药业集团",
               "合剂"},
    ChargeItem{"2", "六味地黄丸", "LWDHW", "200丸", "瓶", 18.00, "02", 2, "北京同仁堂", "丸剂"},
    ChargeItem{"2", "银翘解毒片", "YQJDP", "24片", "盒", 8.50, "02", 1, "广州白云山中一药业",
               "片剂"},
    ChargeItem{"2", "藿香正气水", "HXZQS", "10ml*10支", "盒", 11.80, "02", 1, "太极集团", "酊剂"},
    // Herbal drugs (priced per gram).
    ChargeItem{"3", "黄芪", "HQ", "饮片", "g", 0.12, "03", 2, "安徽亳州中药饮片厂", "饮片"},
    ChargeItem{"3", "当归", "DG", "饮片", "g", 0.25, "03", 2, "甘肃岷县中药饮片厂", "饮片"},
    ChargeItem{"3", "甘草", "GC", "饮片", "g", 0.08, "03", 2, "内蒙古中药饮片厂", "饮片"},
    ChargeItem{"3", "金银花", "JYH", "饮片", "g", 0.45, "03", 2, "河南封丘中药饮片厂", "饮片"},
    ChargeItem{"3", "党参", "DS", "饮片", "g", 0.30, "03", 3, "山西潞党参饮片厂", "饮片"},
    // Treatments.
    ChargeItem{"4", "静脉输液", "JMSY", "第一组", "次", 10.00, "04", 1, "", ""},
    ChargeItem{"4", "肌肉注射", "JRZS", "", "次", 3.00, "04", 1, "", ""},
    ChargeItem{"4", "清创缝合术", "QCFHS", "小", "次", 80.00, "04", 1, "", ""},
    ChargeItem{"4", "雾化吸入", "WHXR", "", "次", 12.00, "04", 1, "", ""},
    ChargeItem{"4", "针灸", "ZJ", "普通针刺", "次", 25.00, "04", 2, "", ""},
    ChargeItem{"4", "阑尾切除术", "LWQCS", "", "次", 1200.00, "04", 1, "", ""},
    // Examinations.
    ChargeItem{"5", "胸部正位DR摄影", "XBZWDRSY", "", "次", 65.00, "05", 1, "", ""},
    ChargeItem{"5", "腹部彩色多普勒超声", "FBCSDPLCS", "", "次", 180.00, "05", 2, "", ""},
    ChargeItem{"5", "常规心电图检查", "CGXDTJC", "十二导联", "次", 25.00, "05", 1, "", ""},
    ChargeItem{"5", "头颅CT平扫", "TLCTPS", "", "次", 240.00, "05", 2, "", ""},
    ChargeItem{"5", "膝关节MRI平扫", "XGJMRIPS", "", "次", 580.00, "05", 2, "", ""},
    // Laboratory tests.
    ChargeItem{"6", "血常规", "XCG", "五分类", "次", 20.00, "06", 1, "", ""},
    ChargeItem{"6", "尿常规", "NCG", "", "次", 10.00, "06", 1, "", ""},
    ChargeItem{"6", "肝功能全套", "GGNQT", "", "次", 96.00, "06", 1, "", ""},
    ChargeItem{"6", "肾功能三项", "SGNSX", "", "次", 36.00, "06", 1, "", ""},
    ChargeItem{"6", "空腹血糖", "KFXT", "", "次", 8.00, "06", 1, "", ""},
    ChargeItem{"6", "C反应蛋白测定", "CFYDBCD", "", "次", 25.00, "06", 2, "", ""},
    // Materials.
    ChargeItem{"7", "一次性输液器", "YCXSYQ", "带针", "套", 3.50, "07", 2, "山东威高集团", ""},
    ChargeItem{"7", "一次性注射器", "YCXZSQ", "5ml", "支", 0.80, "07", 2, "山东威高集团", ""},
    ChargeItem{"7", "医用纱布块", "YYSBK", "8cm*10cm*8层", "块", 1.20, "07", 2, "稳健医疗用品", ""},
    ChargeItem{"7", "留置针", "LZZ", "22G", "支", 18.00, "07", 2, "BD医疗器械", ""},
    ChargeItem{"7", "医用外科口罩", "YYWKKZ", "", "个", 0.90, "07", 3, "振德医疗用品", ""},
    // Registration.
    ChargeItem{"8", "普通门诊挂号费", "PTMZGHF", "", "次", 6.00, "08", 1, "", ""},
    ChargeItem{"8", "副主任医师诊查费", "FZRYSZCF", "", "次", 15.00, "08", 1, "", ""},
    ChargeItem{"8", "主任医师诊查费", "ZRYSZCF", "", "次", 25.00, "08", 1, "", ""},
    ChargeItem{"8", "急诊诊查费", "JZZCF", "", "次", 10.00, "08", 1, "", ""},
    // Bed and nursing.
    ChargeItem{"9", "普通病房床位费", "PTBFCWF", "三人间", "日", 30.00, "09", 1, "", ""},
    ChargeItem{"9", "一级护理", "YJHL", "", "日", 24.00, "10", 1, "", ""},
    ChargeItem{"9", "二级护理", "EJHL", "", "日", 16.00, "10", 1, "", ""},
};

// 24 surnames, each with its pinyin initial. Initials repeat (several surnames share "L" or "Z"),
// so the initials alone do not identify a surname.
constexpr std::array kSurnames{
    NamePart{"王", "W"}, NamePart{"李", "L"}, NamePart{"张", "Z"}, NamePart{"刘", "L"},
    NamePart{"陈", "C"}, NamePart{"杨", "Y"}, NamePart{"黄", "H"}, NamePart{"赵", "Z"},
    NamePart{"吴", "W"}, NamePart{"周", "Z"}, NamePart{"徐", "X"}, NamePart{"孙", "S"},
    NamePart{"马", "M"}, NamePart{"朱", "Z"}, NamePart{"胡", "H"}, NamePart{"郭", "G"},
    NamePart{"何", "H"}, NamePart{"林", "L"}, NamePart{"高", "G"}, NamePart{"罗", "L"},
    NamePart{"郑", "Z"}, NamePart{"梁", "L"}, NamePart{"谢", "X"}, NamePart{"宋", "S"},
};

// 28 given-name characters with their initials, in the same shape as the surnames, so a person's
// initials can be assembled part by part.
constexpr std::array kGivenNameParts{
    NamePart{"伟", "W"}, NamePart{"芳", "F"}, NamePart{"娜", "N"}, NamePart{"敏", "M"},
    NamePart{"静", "J"}, NamePart{"丽", "L"}, NamePart{"强", "Q"}, NamePart{"磊", "L"},
    NamePart{"军", "J"}, NamePart{"洋", "Y"}, NamePart{"勇", "Y"}, NamePart{"艳", "Y"},
    NamePart{"杰", "J"}, NamePart{"娟", "J"}, NamePart{"涛", "T"}, NamePart{"明", "M"},
    NamePart{"超", "C"}, NamePart{"秀", "X"}, NamePart{"霞", "X"}, NamePart{"平", "P"},
    NamePart{"刚", "G"}, NamePart{"桂", "G"}, NamePart{"英", "Y"}, NamePart{"华", "H"},
    NamePart{"建", "J"}, NamePart{"国", "G"}, NamePart{"文", "W"}, NamePart{"玉", "Y"},
};

// The element type is written out because deducing it from the literals would give const char*
// elements, which a span of string_view cannot view.
constexpr std::array<std::string_view, 8> kAddresses{
    "上海市徐汇区漕溪北路88号",     "上海市长宁区延安西路1228弄",    "上海市普陀区曹杨路510号",
    "上海市闵行区莘庄镇莘建路29号", "上海市浦东新区张杨路1500号",    "上海市静安区共和新路3318弄",
    "江苏省苏州市姑苏区人民路66号", "浙江省嘉兴市南湖区中山路101号",
};

// Four staff titles, with the same explicit element type as the addresses and for the same reason.
constexpr std::array<std::string_view, 4> kStaffTitles{"主任医师", "副主任医师", "主治医师",
                                                       "住院医师"};

} // namespace

// Each accessor returns a span over the whole of its array, so the span's size is always the
// array's element count.
std::span<const CodeName> ReceiptClasses() {
    return kReceiptClasses;
}
std::span<const CodeName> PaymentClasses() {
    return kPaymentClasses;
}
std::span<const CodeName> ItemKinds() {
    return kItemKinds;
}
std::span<const Department> Departments() {
    return kDepartments;
}
std::span<const Disease> Diseases() {
    return kDiseases;
}
// ChargeItemNamed searches this same span, so the ids it returns always line up with positions
// here.
std::span<const ChargeItem> ChargeItems() {
    return kChargeItems;
}

// A linear scan with exact, whole-name comparison; the first entry with that name wins, and the
// result is its index plus one. Example: the first western drug gives 1, and the ordinary
// outpatient registration fee, at index 55, gives 56.
int ChargeItemNamed(std::string_view name) {
    const auto catalogue = ChargeItems();
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        if (catalogue[i].name == name)
            return static_cast<int>(i) + 1;
    }
    // An unknown or empty name also gives 1, the same value as the first entry's id.
    return 1;
}
std::span<const NamePart> Surnames() {
    return kSurnames;
}
std::span<const NamePart> GivenNameParts() {
    return kGivenNameParts;
}
// Like the other accessors, this returns a read-only view over the static array; its eight entries
// keep their declared order.
std::span<const std::string_view> Addresses() {
    return kAddresses;
}
std::span<const std::string_view> StaffTitles() {
    return kStaffTitles;
}

} // namespace vx::host::demo
