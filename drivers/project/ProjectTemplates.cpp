/*
 * Keeps the generator's two default templates as raw string literals and hands each out as a
 * string built once on first use. The main-unit text carries the exact lines NameConstantLine and
 * InstitutionIdLine, the only places MainUnit puts the institution. Its operation hooks are all
 * commented out; only OnCreate and OnDestroy are declared, so a fresh driver overrides nothing.
 * The project text begins with "{", so LanguageOf reads it as JSON, and every placeholder, each
 * sitting inside a JSON string, gets the JSON escape.
 */
#include "project/ProjectTemplates.h"

namespace vx::driverproject {

namespace {

// The hooks in the order drivers declare them, each with its operation as comment; the four
// outpatient checkout examples stay commented out until a centre needs them.
constexpr const char* MainUnit = R"TEMPLATE(#pragma once
// The driver's main unit: one hook per insurance operation, each ready to override: take the
// comment marks off the hooks the centre offers and write their bodies. 100004 answers "1" for
// exactly the hooks overridden here, so a hook stays commented out until it does something.
// Hooks answer vx::Execute_Run_OK (1), vx::Execute_Run_Error (3, with SetLastError or a thrown
// vx::VxError) or vx::Execute_Run_None (0).
#include "driver/TVXSIBaseObj.h"
#include "errors/VxError.h"
#include "records/TInptCheckoutParam.h"
#include "records/TInptRefundParam.h"
#include "records/TInptRegInfo.h"
#include "records/TMatchInfo.h"
#include "records/TOutCheckoutParam.h"
#include "records/TOutRefundParam.h"
#include "records/TOutptRegParam.h"
#include "records/TPersonalInfo.h"
#include "records/TVXSIPayments.h"
#include "tables/TIAD1Helper.h"
#include "tables/TIAH1Helper.h"
#include "tables/TIAR1Helper.h"
#include "xml/TVXSIMemTable.h"

#include <string>
#include <utility>

inline constexpr const char* InSURE_NAME = "";

/// The fee-item fields a centre usually wants per item, in this order (date-times as
/// "YYYYMMDDHHNNSS"): fee serial and bill, hospital item, prescriber, executor, departments,
/// posting and execution times, operator and remark, then the insurance code, names, fee class,
/// compensation type, approval flag, self-pay ratio, alternative code and price limit.
inline constexpr const char* FeeItemFields[] = {
    "VAJ01",  "VAI01",  "BBY04",  "BBY05",  "BBY06",  "BBE02",  "BBY10",  "BDG02",  "BAG11",
    "BAG15",  "BDG02C", "BAG09",  "BAP02",  "VAJ05",  "VAF01",  "ABF01",  "ABF02",  "AAS01",
    "BDN01",  "VAJ23",  "VAJ24",  "VAJ25",  "VAJ38",  "VAJ33",  "VAJ22",  "VAJ35",  "BBY08",
    "VAJ34",  "BCE02B", "BCE03B", "BCE02C", "BCE03C", "BCK02C", "BCK03C", "BCK02D", "BCK03D",
    "VAJ46",  "VAJ51",  "BCE02D", "BCE03D", "VAJ54",  "BBY11",  "BBY01",  "IAM06",  "IAH04",
    "IAH05",  "IAH06",  "IAF03",  "IAE03",  "IAH26",  "IAH25",  "IAH35",  "IAH18",
};

class TVXSIObject : public vx::TVXSIBaseObj {
public:
    TVXSIObject(std::string name, vx::hostapi::IVxApplication* host)
        : TVXSIBaseObj(std::move(name), host) {}

    void OnCreate() override;
    void OnDestroy() override;

    // 读取个人信息
    // int OnGetPersonalInfo(TPersonalInfo& personalInfo, TIAR1Helper& iar1) override {
    //     return TVXSIBaseObj::OnGetPersonalInfo(personalInfo, iar1);
    // }
    // 下载医保药品和诊疗目录
    // int OnDownLoadCatelog(TIAH1Helper& catalogue) override {
    //     return TVXSIBaseObj::OnDownLoadCatelog(catalogue);
    // }
    // 下载中心疾病目录
    // int OnDownLoadDis(TIAD1Helper& diseases) override {
    //     return TVXSIBaseObj::OnDownLoadDis(diseases);
    // }
    // 上传医院药品目录信息或匹配信息
    // int OnUpLoadMatchInfo(TMatchInfo& matchInfo) override {
    //     return TVXSIBaseObj::OnUpLoadMatchInfo(matchInfo);
    // }
    // 撤销上传医院药品或诊疗匹配信息
    // int OnUpLoadMatchInfo_Undo(TMatchInfo& matchInfo) override {
    //     return TVXSIBaseObj::OnUpLoadMatchInfo_Undo(matchInfo);
    // }
    // 查询已上传到中心的医院药品或诊疗匹配信息
    // int OnDownLoadMatchInfo(TMatchInfo& matchInfo) override {
    //     return TVXSIBaseObj::OnDownLoadMatchInfo(matchInfo);
    // }
    // 门诊挂号
    // int OnOutptRegister(TOutptRegParam& regParam, TIAR1Helper& iar1,
    //                     TVXSIPayments& payments) override {
    //     return TVXSIBaseObj::OnOutptRegister(regParam, iar1, payments);
    // }
    // 门诊本地保存挂号结帐信息成功
    // int OnOutptRegister_Success(TOutptRegParam& regParam, TIAR1Helper& iar1,
    //                             TVXSIPayments& payments) override {
    //     return TVXSIBaseObj::OnOutptRegister_Success(regParam, iar1, payments);
    // }
    // 门诊本地保存挂号结帐信息失败
    // int OnOutptRegister_Error(TOutptRegParam& regParam, TIAR1Helper& iar1,
    //                           TVXSIPayments& payments) override {
    //     return TVXSIBaseObj::OnOutptRegister_Error(regParam, iar1, payments);
    // }
    // 取消门诊挂号
    // int OnOutptRegister_Undo(TOutptRegParam& regParam, TIAR1Helper& iar1) override {
    //     return TVXSIBaseObj::OnOutptRegister_Undo(regParam, iar1);
    // }
    // 门诊单据退费
    // int OnOutptRefund(TOutRefundParam& refundParam, TIAR1Helper& iar1) override {
    //     return TVXSIBaseObj::OnOutptRefund(refundParam, iar1);
    // }
    // 门诊单据结算: walk the bill's fee items, one row of FeeItemFields each.
    // int OnOutptCheckout(TOutCheckoutParam& checkoutParam, TIAR1Helper& iar1,
    //                     TVXSIPayments& payments) override {
    //     for (each fee item of the bill)
    //         for (const char* field : FeeItemFields)
    //             line += value of field + "|";
    //     return vx::Execute_Run_None;
    // }
    // 合并单一票据结帐: the bills of the checkout as one bill.
    // int OnOutptCheckout_SingleBill(TOutCheckoutParam& checkoutParam, TIAR1Helper& iar1,
    //                                TVXSIPayments& payments);
    // 分单结帐: each bill on its own.
    // int OnOutptCheckout_MultiBill(TOutCheckoutParam& checkoutParam, TIAR1Helper& iar1,
    //                               TVXSIPayments& payments);
    // Both modes: called once per bill when split, once when combined.
    // int OnOutptCheckout_AllMode(TOutCheckoutParam& checkoutParam, TIAR1Helper& iar1,
    //                             TVXSIPayments& payments);
    // 门诊单据本地结算成功
    // int OnOutptCheckout_Success(TOutCheckoutParam& checkoutParam, TIAR1Helper& iar1,
    //                             TVXSIPayments& payments) override {
    //     return TVXSIBaseObj::OnOutptCheckout_Success(checkoutParam, iar1, payments);
    // }
    // 门诊单据本地结算失败
    // int OnOutptCheckout_Error(TOutCheckoutParam& checkoutParam, TIAR1Helper& iar1,
    //                           TVXSIPayments& payments) override {
    //     return TVXSIBaseObj::OnOutptCheckout_Error(checkoutParam, iar1, payments);
    // }
    // 住院登记
    // int OnInptRegister(TInptRegInfo& regInfo, TIAR1Helper& iar1) override {
    //     return TVXSIBaseObj::OnInptRegister(regInfo, iar1);
    // }
    // 住院登记记录修改
    // int OnInptRegister_Update(TInptRegInfo& regInfo, TIAR1Helper& iar1) override {
    //     return TVXSIBaseObj::OnInptRegister_Update(regInfo, iar1);
    // }
    // 住院登记取消
    // int OnInptRegister_Undo(TInptRegInfo& regInfo, TIAR1Helper& iar1) override {
    //     return TVXSIBaseObj::OnInptRegister_Undo(regInfo, iar1);
    // }
    // 上传住院费用: walk the stay's fee items, one row of FeeItemFields each.
    // int OnInptUpLoadFeeItem(TInptRegInfo& regInfo, TIAR1Helper& iar1) override {
    //     for (each fee item of the stay)
    //         for (const char* field : FeeItemFields)
    //             line += value of field + "|";
    //     return vx::Execute_Run_None;
    // }
    // 社保病人转自费
    // int OnInptToOwnPay(TInptRegInfo& regInfo, TIAR1Helper& iar1) override {
    //     return TVXSIBaseObj::OnInptToOwnPay(regInfo, iar1);
    // }
    // 社保病人预算
    // int OnInptPreCheckout(TInptRegInfo& regInfo, TIAR1Helper& iar1,
    //                       TVXSIMemTable& result) override {
    //     return TVXSIBaseObj::OnInptPreCheckout(regInfo, iar1, result);
    // }
    // 住院费用重传
    // int OnInptReUpLoadFeeItem(TInptRegInfo& regInfo, TIAR1Helper& iar1) override {
    //     return TVXSIBaseObj::OnInptReUpLoadFeeItem(regInfo, iar1);
    // }
    // 出院结算
    // int OnInptCheckout(TInptCheckoutParam& checkoutParam, TIAR1Helper& iar1) override {
    //     return TVXSIBaseObj::OnInptCheckout(checkoutParam, iar1);
    // }
    // 出院结算取消
    // int OnInptRefund(TInptRefundParam& refundParam, TIAR1Helper& iar1) override {
    //     return TVXSIBaseObj::OnInptRefund(refundParam, iar1);
    // }
    // 下载病人已上传的住院费用明细
    // int OnInptDownLoadFeeItems(TInptRegInfo& regInfo, TIAR1Helper& iar1,
    //                            TVXSIMemTable& feeItems) override {
    //     return TVXSIBaseObj::OnInptDownLoadFeeItems(regInfo, iar1, feeItems);
    // }
    // 用户从中心下载住院费用明细后，选择某条进行删除
    // int OnInptDeleteFeeItems(TInptRegInfo& regInfo, TIAR1Helper& iar1,
    //                          TVXSIMemTable& feeItems) override {
    //     return TVXSIBaseObj::OnInptDeleteFeeItems(regInfo, iar1, feeItems);
    // }
    // 用户清除所有已上传至中心的费用明细
    // int OnInptClearFeeItems(TInptRegInfo& regInfo, TIAR1Helper& iar1) override {
    //     return TVXSIBaseObj::OnInptClearFeeItems(regInfo, iar1);
    // }
};

/// The driver object of this library, while it lives.
inline TVXSIObject* VXSIObject = nullptr;

inline void TVXSIObject::OnCreate() {
    VXSIObject = this;
    IAA1Info.IAA01 = 7;
}

inline void TVXSIObject::OnDestroy() {
    VXSIObject = nullptr;
}
)TEMPLATE";

// A CMakePresets.json document. A placeholder may occur more than once, and ProjectFile replaces
// every occurrence. The release path fills both the vendor entry and the VXSI_RELEASE_DIR cache
// variable; the name fills the vendor entry and the debug description; the project name fills both
// display names. ${sourceDir} is no placeholder: CMake expands it itself. The release preset
// inherits debug, so it takes the release path from there and sets only its own build type and
// binary folder. The "{" must stay the first character, or LanguageOf picks another escape for the
// placeholders.
constexpr const char* Project = R"TEMPLATE({
  "version": 6,
  "cmakeMinimumRequired": {"major": 3, "minor": 25, "patch": 0},
  "vendor": {
    "vxinsurance.driver": {
      "projectGuid": "::::GUID",
      "insuranceName": "::::INSURE_NAME",
      "hostFolder": "::::VANTORIX_PATH"
    }
  },
  "configurePresets": [
    {
      "name": "debug",
      "displayName": "::::DPRNAME (Debug)",
      "description": "::::INSURE_NAME",
      "binaryDir": "${sourceDir}/build/debug",
      "cacheVariables": {
        "CMAKE_BUILD_TYPE": "Debug",
        "VXSI_RELEASE_DIR": "::::VANTORIX_PATH"
      }
    },
    {
      "name": "release",
      "inherits": "debug",
      "displayName": "::::DPRNAME (Release)",
      "binaryDir": "${sourceDir}/build/release",
      "cacheVariables": {"CMAKE_BUILD_TYPE": "RelWithDebInfo"}
    }
  ],
  "buildPresets": [
    {"name": "debug", "configurePreset": "debug"},
    {"name": "release", "configurePreset": "release"}
  ]
}
)TEMPLATE";

} // namespace

// The text handed out for uMain.h. The two lines MainUnit replaces must stay byte for byte as
// NameConstantLine and InstitutionIdLine spell them, including the four leading spaces of the ID
// line. Any difference leaves the line as written, so the driver keeps the empty name and the
// template's ID. FeeItemFields and the pseudo-code loops in the checkout and upload hooks are
// plain text here; they only matter once the generated project is built.
const std::string& MainUnitTemplate() {
    // A function-local static is built from the literal on the first call, and only once even when
    // first calls race. It lives until exit, so the returned reference never dangles and every
    // caller shares one string.
    static const std::string text = MainUnit;
    return text;
}

// The same scheme for the project template. The returned text still holds its ::::-placeholders,
// which only ProjectFile replaces.
const std::string& ProjectTemplate() {
    // Built once from the literal and kept for the program's lifetime, like the main-unit text.
    static const std::string text = Project;
    return text;
}

} // namespace vx::driverproject
