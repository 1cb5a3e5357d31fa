#pragma once
// The base of every insurance driver: an extension component (hostapi/ExtensionObject.h) whose
// Execute turns a command code into a call of one overridable hook with the request's records
// already read, and writes what the hook left in them back into the answer.
//
// A driver derives from TVXSIBaseObj, overrides the hooks of the commands it provides and
// exports its two entry points with VX_DRIVER_ENTRY (driver/DriverEntry.h):
//
//     class TVXSIObject : public vx::TVXSIBaseObj {
//     public:
//         explicit TVXSIObject(vx::hostapi::IVxApplication* host)
//             : TVXSIBaseObj("VXSI.A1", host) {}
//         int OnGetPersonalInfo(TPersonalInfo& info, TIAR1Helper& iar1) override;
//     };
//     VX_DRIVER_ENTRY(TVXSIObject)
//
// What a command answers:
// - 100004 ("is this implemented") is answered here: "1" for the codes whose hook the class
//   overrides (seen at compile time by VX_DRIVER_ENTRY), whose handler was added with
//   AddCommand, or that were declared with ProvideCommand; "0" otherwise. A hook whose override
//   only calls the base's version is found out at its first call: from then on its code counts
//   as not provided.
// - A code with a hook: the hook's records are read from the request (a missing or malformed
//   section is a failure, result 3), the hook runs, and on result 1 its records replace their
//   sections in the document; other sections stay as they came. A hook a driver does not
//   override answers 0 and leaves the text alone.
// - Any other code: the handler added with AddCommand, else OnCommand (raw text in and out).
// - Whatever a hook throws becomes result 3 with the message as LastError; nothing escapes.
//
// Hooks without a command code (the *_Success/_Error notices of registration and checkout,
// OnInptRegister_Update) are never called by the dispatch; a driver may call them itself.
#include "hostapi/ExtensionObject.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

class TPersonalInfo;
class TIAR1Helper;
class TIAH1Helper;
class TIAD1Helper;
class TMatchInfo;
class TOutptRegParam;
class TOutRefundParam;
class TOutCheckoutParam;
class TVXSIPayments;
class TInptRegInfo;
class TInptCheckoutParam;
class TInptRefundParam;
class TVXSIMemTable;

namespace vx {

/// A hook's "nothing done here" answer (command not provided).
inline constexpr int Execute_Run_None = hostapi::ExecResult::NothingToDo;
inline constexpr int Execute_Run_OK = hostapi::ExecResult::Done;
inline constexpr int Execute_Run_Error = hostapi::ExecResult::Failed;

/// The institution the driver was generated for; the module names it again in each call.
/// What a failed command answers: result 3 with the reason, status S_OK.
inline constexpr BoundaryRules DriverBoundaryRules{S_OK, "医保接口执行命令时发生未知错误"};

struct TIAA1Info {
    int IAA01 = 0;
};

class TVXSIBaseObj : public hostapi::ExtensionObject<> {
public:
    /// A command served on the raw text: the request in `xml`, the answer left there.
    using RawCommand = std::function<int(int institution, std::string& xml)>;

    /// `name` is the component name ("VXSI." + code); `host` may be null (a test without one)
    /// and is not owned. `rules` may name the driver in the text of an unknown failure.
    TVXSIBaseObj(std::string name, hostapi::IVxApplication* host, double version = 1.0,
                 BoundaryRules rules = DriverBoundaryRules);
    ~TVXSIBaseObj() override;

    HRESULT Execute(int code, int param, std::string& text, int& result) override;
    HRESULT ExecuteConstText(int code, int param, const std::string& text, int& result) override;

    /// What 100004 answers for `code`.
    bool Implements(int code) const;
    hostapi::IVxApplication* Host() const { return m_host; }

    TIAA1Info IAA1Info;

    /// Second phase, run by VX_DRIVER_ENTRY after construction: records the hooks `overridden`
    /// (a mask of HookBit values, driver/DriverHooks.h) and runs OnCreate. Throws what OnCreate
    /// throws.
    void Start(std::uint64_t overridden);

    // --- Lifecycle ---------------------------------------------------------------------------
    /// After construction, before the first command (virtual calls are safe here).
    virtual void OnCreate() {}
    /// Before the object goes with its last reference.
    virtual void OnDestroy() {}

    // --- Hooks, each with its command code -----------------------------------------------------
    // Each answers 1 (done), 3 (failed: set LastError or throw VxError) or 0 (not provided).
    /// 读取个人信息 (100210)
    virtual int OnGetPersonalInfo(TPersonalInfo& personalInfo, TIAR1Helper& iar1);
    /// 下载医保药品和诊疗目录 (100203)
    virtual int OnDownLoadCatelog(TIAH1Helper& catalogue);
    /// 下载中心疾病目录 (100207)
    virtual int OnDownLoadDis(TIAD1Helper& diseases);
    /// 上传医院药品目录信息或匹配信息 (100204)
    virtual int OnUpLoadMatchInfo(TMatchInfo& matchInfo);
    /// 撤销上传医院药品或诊疗匹配信息 (100205)
    virtual int OnUpLoadMatchInfo_Undo(TMatchInfo& matchInfo);
    /// 查询已上传到中心的医院药品或诊疗匹配信息 (100206)
    virtual int OnDownLoadMatchInfo(TMatchInfo& matchInfo);
    /// 门诊挂号 (100401)
    virtual int OnOutptRegister(TOutptRegParam& regParam, TIAR1Helper& iar1,
                                TVXSIPayments& payments);
    /// 门诊本地保存挂号结帐信息成功 (no code)
    virtual int OnOutptRegister_Success(TOutptRegParam& regParam, TIAR1Helper& iar1,
                                        TVXSIPayments& payments);
    /// 门诊本地保存挂号结帐信息失败 (no code)
    virtual int OnOutptRegister_Error(TOutptRegParam& regParam, TIAR1Helper& iar1,
                                      TVXSIPayments& payments);
    /// 取消门诊挂号 (100403)
    virtual int OnOutptRegister_Undo(TOutptRegParam& regParam, TIAR1Helper& iar1);
    /// 门诊单据退费 (100408)
    virtual int OnOutptRefund(TOutRefundParam& refundParam, TIAR1Helper& iar1);
    /// 门诊单据结算 (100407)
    virtual int OnOutptCheckout(TOutCheckoutParam& checkoutParam, TIAR1Helper& iar1,
                                TVXSIPayments& payments);
    /// 门诊单据本地结算成功 (100409)
    virtual int OnOutptCheckout_Success(TOutCheckoutParam& checkoutParam, TIAR1Helper& iar1,
                                        TVXSIPayments& payments);
    /// 门诊单据本地结算失败 (no code)
    virtual int OnOutptCheckout_Error(TOutCheckoutParam& checkoutParam, TIAR1Helper& iar1,
                                      TVXSIPayments& payments);
    /// 住院登记 (100601)
    virtual int OnInptRegister(TInptRegInfo& regInfo, TIAR1Helper& iar1);
    /// 住院登记记录修改 (no code)
    virtual int OnInptRegister_Update(TInptRegInfo& regInfo, TIAR1Helper& iar1);
    /// 住院登记取消 (100603)
    virtual int OnInptRegister_Undo(TInptRegInfo& regInfo, TIAR1Helper& iar1);
    /// 上传住院费用 (100604)
    virtual int OnInptUpLoadFeeItem(TInptRegInfo& regInfo, TIAR1Helper& iar1);
    /// 社保病人转自费 (100605)
    virtual int OnInptToOwnPay(TInptRegInfo& regInfo, TIAR1Helper& iar1);
    /// 社保病人预算 (100606); `result` starts without fields and is answered under "/Root/".
    virtual int OnInptPreCheckout(TInptRegInfo& regInfo, TIAR1Helper& iar1, TVXSIMemTable& result);
    /// 住院费用重传 (100607)
    virtual int OnInptReUpLoadFeeItem(TInptRegInfo& regInfo, TIAR1Helper& iar1);
    /// 出院结算 (100613)
    virtual int OnInptCheckout(TInptCheckoutParam& checkoutParam, TIAR1Helper& iar1);
    /// 出院结算取消 (100614)
    virtual int OnInptRefund(TInptRefundParam& refundParam, TIAR1Helper& iar1);
    /// 下载病人已上传的住院费用明细 (100608); `feeItems` starts without fields and is answered
    /// under "/Root/FeeItems/".
    virtual int OnInptDownLoadFeeItems(TInptRegInfo& regInfo, TIAR1Helper& iar1,
                                       TVXSIMemTable& feeItems);
    /// 用户从中心下载住院费用明细后，选择某条进行删除 (100609); `feeItems` holds the chosen rows
    /// ("/Root/FeeItems/"); what the hook leaves in it is the answer.
    virtual int OnInptDeleteFeeItems(TInptRegInfo& regInfo, TIAR1Helper& iar1,
                                     TVXSIMemTable& feeItems);
    /// 用户清除所有已上传至中心的费用明细 (100610)
    virtual int OnInptClearFeeItems(TInptRegInfo& regInfo, TIAR1Helper& iar1);

    /// Every code that has neither an overridden hook nor an added handler (catalogue searches,
    /// dictionaries, the host's own codes...). Declare the codes it serves with ProvideCommand
    /// so that 100004 answers them. The base answers 0.
    virtual int OnCommand(int code, int institution, std::string& xml);

protected:
    /// Every command passes here; a driver that wraps each command (a journal, a refusal set up
    /// for tests) overrides it and calls Dispatch for the work. Throwing means result 3.
    virtual int OnExecute(int code, int institution, std::string& xml);
    /// The dispatch described at the top of this header.
    int Dispatch(int code, int institution, std::string& xml);

    /// Serves `code` on the raw text (before any hook of the code); 100004 answers "1" for it.
    void AddCommand(int code, RawCommand command);
    /// Declares a code served by OnCommand.
    void ProvideCommand(int code);

    /// The request of the running hook as a document: for sections beyond its records. What a
    /// hook adds here stays in the answer. Throws VxError outside a hook.
    hostapi::TVXXMLDocument& Request();
    /// The code and institution (IAA01) of the running command; 0 outside one.
    int CurrentCode() const { return m_currentCode; }
    int CurrentInstitution() const { return m_currentInstitution; }

    void BeforeDestroy() override;

private:
    int AnswerIsImplemented(std::string& xml);
    int RunHook(int code, std::string& xml);
    /// The base's version of a hook ran: the code is not provided.
    int NotProvided();

    hostapi::IVxApplication* m_host; ///< not owned; the host outlives its components
    std::uint64_t m_overridden = 0;
    std::set<int> m_notProvided; ///< hook codes whose override turned out to call the base
    std::set<int> m_provided;    ///< codes served by OnCommand
    std::map<int, RawCommand> m_commands;
    hostapi::TVXXMLDocument* m_request = nullptr;
    bool m_reachedBase = false;
    bool m_started = false; ///< OnCreate ran; OnDestroy is due
    int m_currentCode = 0;
    int m_currentInstitution = 0;
};

} // namespace vx
