// The module's windows by command number, in the order the host lists them.
#include "frame/TCasePackage.h"

namespace {
struct WindowEntry {
    int id;
    const char* formClass;
    const char* caption;
};

constexpr WindowEntry ModuleWindows[] = {
    {1, "TfrmVXInsurance_IAA1", "医疗保险机构"},
    {2, "TfrmVXInsurance_IAH1", "保险收费目录"},
    {3, "TfrmVXInsurance_IAV1", "保险偿付费别与人员类别报销比例信息"},
    {4, "TfrmVXInsurance_IAM1", "保险收费项目对应"},
    {5, "TfrmVXInsurance_IAJ1", "保险参数配置"},
    {6, "TfrmVXInsurance_IAD1", "保险疾病目录"},
    {7, "TfrmVXInsurance_IAN1", "人员信息对应"},
    {8, "TfrmVXInsurance_IAO1", "科室信息对应"},
    {9, "TfrmVXInsurance_Dict", "保险基础字典"},
    {10, "TfrmVXInsurance_IAP1", "保险(纵表)数据列定义"},
    {11, "TfrmVxInsurance_InptManage", "医疗保险住院病人公共管理"},
    {12, "TfrmVxInsurance_OutChargeRec", "医疗保险门诊病人收费记录查询"},
    {13, "TfrmMatch", "通用编码对照"},
    {14, "TfrmOutCheckoutMgr_Alone", "医保门诊独立结算窗口"},
    {15, "TfrmInCheckoutMgr_Alone", "医保住院独立结算窗口"},
    {16, "TfrmVXInsurance_IBO1", "保险疾病目录对应"},
    {100, "TfrmVXInsurance_IAM1_Edit", "医保目录对码"},
};
} // namespace

FormFactory ModuleWindowFactory(const std::string& formClass);

void RegisterModuleWindows(TCasePackage& package) {
    for (const WindowEntry& w : ModuleWindows)
        package.RegisterForm(w.id, w.formClass, ModuleWindowFactory(w.formClass), w.caption);
    // A support window outside the host's menu: frame, connection and grid at a glance.
    package.RegisterForm(9999, "TfrmVxFrameCheck", ModuleWindowFactory("TfrmVxFrameCheck"),
                         "窗口框架检查", false);
}
