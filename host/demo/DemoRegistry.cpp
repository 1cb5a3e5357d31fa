// The host's registry in the demo database: the products, the components that make them up
// (the insurance module, one driver component per demo institution and two insurance drivers
// not yet set up as institutions, for the institution window's import), and the programs and
// program elements (windows and their actions) those components bring; and the column
// definitions of the first institution's settlement supplement.
#include "demo/DemoContext.h"

#include <array>
#include <string_view>

namespace vx::host::demo {

namespace {

constexpr int InsuranceProduct = 700;
constexpr int ModuleProduct = 100;
constexpr int ModuleComponent = 10;

struct Component {
    int id;
    int product;
    std::string_view code;
    std::string_view shortCode; ///< an insurance driver's institution code (IAA02)
    std::string_view shortName;
    std::string_view description;
    std::string_view fileName;
};

constexpr std::array kComponents{
    Component{1, InsuranceProduct, "VXSI.3101", "3101", "职工医保", "城镇职工基本医疗保险接口",
              DemoDriverFile},
    Component{2, InsuranceProduct, "VXSI.3102", "3102", "居民医保", "城乡居民基本医疗保险接口",
              DemoDriverFile},
    Component{3, InsuranceProduct, "VXSI.3199", "3199", "异地就医", "异地就医直接结算接口",
              "libVXSI_Remote.so"},
    Component{ModuleComponent, ModuleProduct, "Vx.Insurance", "VXINS", "医保模块", "医疗保险模块",
              "libVXInsurance.so"},
    // Drivers delivered but not yet set up as institutions.
    Component{11, InsuranceProduct, "VXSI.3201", "3201", "省直医保", "省直职工医疗保险接口",
              "libVXSI_Province.so"},
    Component{12, InsuranceProduct, "VXSI.3301", "3301", "工伤保险", "工伤保险接口",
              "libVXSI_Injury.so"},
};

struct Program {
    int command;
    std::string_view caption;
    std::string_view formClass;
};

// The insurance module's windows as the host's menu offers them.
constexpr std::array kModulePrograms{
    Program{1, "医疗保险机构", "TfrmVXInsurance_IAA1"},
    Program{2, "保险收费目录", "TfrmVXInsurance_IAH1"},
    Program{3, "保险偿付费别与人员类别报销比例信息", "TfrmVXInsurance_IAV1"},
    Program{4, "保险收费项目对应", "TfrmVXInsurance_IAM1"},
    Program{5, "保险参数配置", "TfrmVXInsurance_IAJ1"},
    Program{6, "保险疾病目录", "TfrmVXInsurance_IAD1"},
    Program{7, "人员信息对应", "TfrmVXInsurance_IAN1"},
    Program{8, "科室信息对应", "TfrmVXInsurance_IAO1"},
    Program{9, "保险基础字典", "TfrmVXInsurance_Dict"},
    Program{10, "保险(纵表)数据列定义", "TfrmVXInsurance_IAP1"},
    Program{11, "医疗保险住院病人公共管理", "TfrmVxInsurance_InptManage"},
    Program{12, "医疗保险门诊病人收费记录查询", "TfrmVxInsurance_OutChargeRec"},
    Program{13, "通用编码对照", "TfrmMatch"},
    Program{14, "医保门诊独立结算窗口", "TfrmOutCheckoutMgr_Alone"},
    Program{15, "医保住院独立结算窗口", "TfrmInCheckoutMgr_Alone"},
    Program{16, "保险疾病目录对应", "TfrmVXInsurance_IBO1"},
};

struct Element {
    int program; ///< the program's command
    std::string_view code;
    std::string_view name;
};

// Actions of the module's windows that carry their own right.
constexpr std::array kModuleElements{
    Element{1, "act_Refresh", "刷新"},
    Element{1, "act_Edit", "编辑"},
    Element{1, "act_AddIAB1", "新增分中心"},
    Element{1, "act_EditIAB1", "编辑分中心"},
    Element{1, "act_DeleteIAB1", "删除分中心"},
    Element{12, "act_VoidCentreCharge", "作废中心已结账，本地未结账的收费记录"},
    Element{12, "act_DealNotSubmit", "未提交收退费记录处理"},
};

} // namespace

void WriteRegistry(DemoContext& context) {
    const DateTime created = DateTime::FromParts(2024, 6, 1, 9, 30, 0);
    const DateTime updated = context.today.DatePart();

    BatchInserter products =
        context.Inserter("Core_Products", {"ID", "Code", "Name", "Version", "InternalVer"});
    products.Add({ModuleProduct, "VX", "医院信息系统", "8.0.0", 1});
    products.Add({InsuranceProduct, "VXSI", "医疗保险接口", "8.0.0", 1});
    context.Finish(products);

    BatchInserter components =
        context.Inserter("Core_Components", {"ID", "Code", "ShortCode", "ShortName", "Description",
                                             "ProductID", "Enabled", "xType", "Version", "FileName",
                                             "CreateDate", "UpdateDate", "ROWNR", "InternalVer"});
    for (const Component& c : kComponents)
        components.Add({c.id, std::string(c.code), std::string(c.shortCode),
                        std::string(c.shortName), std::string(c.description), c.product, 1, 1,
                        "1.0.0", std::string(c.fileName), created, updated, c.id, 1});
    context.Finish(components);

    BatchInserter programs = context.Inserter(
        "Core_Programs", {"ID", "Caption", "Description", "ProductID", "ComponentID", "Code",
                          "xType", "SetupPath", "ROWNR", "BeginGroup", "Enabled", "ImageIndex"});
    int programId = 0;
    for (const Program& p : kModulePrograms) {
        ++programId;
        programs.Add({programId, std::string(p.caption), std::string(p.formClass), ModuleProduct,
                      ModuleComponent, p.command, 1, "医疗保险", p.command, p.command == 11 ? 1 : 0,
                      1, -1});
    }
    // Each demo driver brings its own reconciliation window.
    for (const Component& c : kComponents) {
        if (c.product != InsuranceProduct || c.id > 3)
            continue;
        ++programId;
        programs.Add({programId, std::string(c.shortName) + "中心对账",
                      "医保中心对账(" + std::string(c.code) + ")", InsuranceProduct, c.id, 1, 1,
                      "医疗保险\\接口", 1, 0, 1, -1});
    }
    context.Finish(programs);

    BatchInserter elements =
        context.Inserter("Core_ProgramElements", {"ID", "ProductID", "ProgramID", "Code", "Name",
                                                  "Description", "xRowNum", "xType", "Enabled"});
    int elementId = 0;
    for (const Element& e : kModuleElements) {
        ++elementId;
        elements.Add({elementId, ModuleProduct, e.program, std::string(e.code), std::string(e.name),
                      Variant(), elementId, 1, 1});
    }
    // The reconciliation window of each demo driver: program ids follow the module's.
    for (int driver = 1; driver <= 3; ++driver) {
        const int program = int(kModulePrograms.size()) + driver;
        ++elementId;
        elements.Add({elementId, InsuranceProduct, program, "act_Reconcile", "对账",
                      "与医保中心核对结算记录", 1, 1, 1});
        ++elementId;
        elements.Add(
            {elementId, InsuranceProduct, program, "act_Export", "导出对账单", Variant(), 2, 1, 1});
    }
    context.Finish(elements);

    // The settlement supplement's columns of the first institution, exported with it.
    BatchInserter columns =
        context.Inserter("IAP1", {"IAP01", "IAA01", "IAP04", "ROWNR", "IAP05", "IAP06", "IAP07",
                                  "IAP08", "IAP09", "IAP10", "IAP11"});
    columns.Add({1, 1, "IAT1", 1, "JJZF", "基金支付", 2, 18, 2, "0", "统筹基金支付金额"});
    columns.Add({2, 1, "IAT1", 2, "YBLB", "医疗类别", 3, 20, 0, Variant(), "中心返回的医疗类别"});
    context.Finish(columns);
}

} // namespace vx::host::demo
