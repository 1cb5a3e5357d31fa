/*
 * Builds, on the first call only, the module's list of window registrations. Each entry pairs a
 * command number with the window's class name, its caption and a factory that creates a new window
 * of that class. The menu windows come first in a fixed order, numbered 1 to 16 and then 100. The
 * frame check window is appended last with ShowInMenu cleared. Every call returns the same static
 * vector by reference, so callers never own or rebuild it.
 */
#include "windows/ModuleWindows.h"

#include "windows/catalogue/TfrmVXInsurance_IAH1.h"
#include "windows/codematch/TfrmMatch.h"
#include "windows/columns/TfrmVXInsurance_IAP1.h"
#include "windows/dicts/TfrmVXInsurance_Dict.h"
#include "windows/diseasematch/TfrmVXInsurance_IBO1.h"
#include "windows/diseases/TfrmVXInsurance_IAD1.h"
#include "windows/framecheck/TfrmVxFrameCheck.h"
#include "windows/incheckout/TfrmInCheckoutMgr_Alone.h"
#include "windows/inptmanage/TfrmVxInsurance_InptManage.h"
#include "windows/matching/TfrmVXInsurance_IAM1.h"
#include "windows/matching/TfrmVXInsurance_IAM1_Edit.h"
#include "windows/outchargerec/TfrmVxInsurance_OutChargeRec.h"
#include "windows/outcheckout/TfrmOutCheckoutMgr_Alone.h"
#include "windows/params/TfrmVXInsurance_IAJ1.h"
#include "windows/ratios/TfrmVXInsurance_IAV1.h"
#include "windows/registry/TfrmVXInsurance_IAA1.h"
#include "windows/staffmatch/TfrmVXInsurance_IAN1.h"
#include "windows/staffmatch/TfrmVXInsurance_IAO1.h"

namespace vx {

namespace {

// Fills a registration from its four parts and moves the factory in; an omitted factory leaves the
// registration without one. Other fields, such as ShowInMenu, keep the type's defaults, which is
// why the frame check window clears ShowInMenu itself.
TDllRegFormClass Window(int id, const char* formClass, const char* caption,
                        FormFactory factory = {}) {
    TDllRegFormClass window;
    window.Id = id;
    window.FormClass = formClass;
    window.Factory = std::move(factory);
    window.Caption = caption;
    return window;
}

} // namespace

const std::vector<TDllRegFormClass>& ModuleWindows() {
    // A function-local static is initialised by this lambda once, on the first call, and C++ makes
    // that initialisation thread-safe, so concurrent first callers all see one list.
    static const std::vector<TDllRegFormClass> windows = [] {
        // The order here is the order the host lists the windows in. Id 100 follows 16, so the ids
        // are unique but not contiguous.
        std::vector<TDllRegFormClass> list = {
            Window(1, "TfrmVXInsurance_IAA1", "医疗保险机构",
                   [] { return new vx::TfrmVXInsurance_IAA1(); }),
            Window(2, "TfrmVXInsurance_IAH1", "保险收费目录",
                   [] { return new vx::TfrmVXInsurance_IAH1(); }),
            Window(3, "TfrmVXInsurance_IAV1", "保险偿付费别与人员类别报销比例信息",
                   [] { return new vx::TfrmVXInsurance_IAV1(); }),
            Window(4, "TfrmVXInsurance_IAM1", "保险收费项目对应",
                   [] { return new vx::TfrmVXInsurance_IAM1(); }),
            Window(5, "TfrmVXInsurance_IAJ1", "保险参数配置",
                   [] { return new vx::TfrmVXInsurance_IAJ1(); }),
            Window(6, "TfrmVXInsurance_IAD1", "保险疾病目录",
                   [] { return new vx::TfrmVXInsurance_IAD1(); }),
            Window(7, "TfrmVXInsurance_IAN1", "人员信息对应",
                   [] { return new vx::TfrmVXInsurance_IAN1(); }),
            Window(8, "TfrmVXInsurance_IAO1", "科室信息对应",
                   [] { return new vx::TfrmVXInsurance_IAO1(); }),
            Window(9, "TfrmVXInsurance_Dict", "保险基础字典",
                   [] { return new vx::TfrmVXInsurance_Dict(); }),
            Window(10, "TfrmVXInsurance_IAP1", "保险(纵表)数据列定义",
                   [] { return new vx::TfrmVXInsurance_IAP1(); }),
            Window(11, "TfrmVxInsurance_InptManage", "医疗保险住院病人公共管理",
                   [] { return new vx::TfrmVxInsurance_InptManage(); }),
            Window(12, "TfrmVxInsurance_OutChargeRec", "医疗保险门诊病人收费记录查询",
                   [] { return new vx::TfrmVxInsurance_OutChargeRec(); }),
            Window(13, "TfrmMatch", "通用编码对照", [] { return new vx::TfrmMatch(); }),
            Window(14, "TfrmOutCheckoutMgr_Alone", "医保门诊独立结算窗口",
                   [] { return new TfrmOutCheckoutMgr_Alone(); }),
            Window(15, "TfrmInCheckoutMgr_Alone", "医保住院独立结算窗口",
                   [] { return new vx::TfrmInCheckoutMgr_Alone(); }),
            Window(16, "TfrmVXInsurance_IBO1", "保险疾病目录对应",
                   [] { return new vx::TfrmVXInsurance_IBO1(); }),
            Window(100, "TfrmVXInsurance_IAM1_Edit", "医保目录对码",
                   [] { return new vx::TfrmVXInsurance_IAM1_Edit(); }),
        };
        // A support window outside the host's menu: frame, connection and grid at a glance.
        TDllRegFormClass frameCheck =
            Window(9999, "TfrmVxFrameCheck", "窗口框架检查", [] { return new TfrmVxFrameCheck(); });
        // Cleared so the host leaves this window out of its menu while it stays registered under
        // id 9999.
        frameCheck.ShowInMenu = false;
        list.push_back(std::move(frameCheck));
        return list;
    }();
    // The reference stays valid until program exit because it refers to the function's static.
    return windows;
}

} // namespace vx
