/*
 * Runs one automatic upload for an institution. It loads the institution's insured inpatients with
 * the statement chosen by database version, then walks them. For each row it loads the window's
 * current patient, writes it to XML marked isAuto, and passes that XML to UploadFees and, when
 * called for, UploadStayInfo and AutoPreCheckout. Progress points go to the host log and, when
 * set, the insurance log. Once the list is loaded and not empty, Run marks the window busy;
 * giveBack undoes this on both normal and error exits.
 */
#include "windows/inptmanage/AutoUploadRun.h"

#include "data/RowValues.h"
#include "data/TCoreDM.h"
#include "errors/VxError.h"
#include "records/TInptRegInfo.h"
#include "text/Format.h"
#include "xml/TVXSIMemTable.h"
#include "xml/XmlDocument.h"

#include <memory>

namespace vx::inptmanage {
namespace {

constexpr const char* PointSource = "AutoUpLoad";
constexpr const char* PointTitle = "调试点";
constexpr int OldInpatientStatement = 2231;
constexpr int NewInpatientStatement = 2485;

/// The module's own connection, when no other state is given.
bool CoreConnectionOpen() {
    TCoreDM* dm = CoreDMPtr();
    return dm && dm->MainConnection().IsOpen();
}

} // namespace

int InpatientStatement(data::DataPort& data) {
    // Databases at or above TInptRegInfo::NewStatementVersion use the newer statement; older ones
    // use the older.
    return data.CompareDBVersion(TInptRegInfo::NewStatementVersion) >= 0 ? NewInpatientStatement
                                                                         : OldInpatientStatement;
}

AutoUploadRun::AutoUploadRun(const windows::ClerkContext& context, AutoUploadWindow& window,
                             InsuranceLog insuranceLog, Clock now, ConnectionState connectionOpen)
    : m_context(context), m_window(window), m_insuranceLog(std::move(insuranceLog)),
      m_now(std::move(now)), m_connectionOpen(std::move(connectionOpen)) {
    // An empty ConnectionState falls back to the module's own connection check, so a failed load
    // can still report the connection state.
    if (!m_connectionOpen)
        m_connectionOpen = CoreConnectionOpen;
}

void AutoUploadRun::Point(const std::string& text) {
    m_context.Data().WriteLog(0, PointSource, text, PointTitle);
    // The host log always gets the point; the insurance log only when one was given.
    if (m_insuranceLog)
        m_insuranceLog(PointSource, PointTitle, text);
}

bool AutoUploadRun::LoadPatients(int institution, vx::MemTable& patients) {
    try {
        data::DataPort& data = m_context.Data();
        const SqlArg args[] = {SqlArg(institution)};
        data.Rows(InpatientStatement(data), args, patients);
        return true;
    } catch (const VxAbort&) {
        return false;
    } catch (const std::exception& e) {
        bool open = false;
        // The connection check is guarded so its own failure cannot replace the error being
        // logged; in that case it reports False.
        try {
            open = m_connectionOpen && m_connectionOpen();
        } catch (...) {
        }
        const std::string text =
            vx::Format("AdoCon=%s, 错误=%s", {std::string(open ? "True" : "False"), e.what()});
        m_context.Data().WriteLog(5, PointSource, text, "加载病人列表执行异常");
        if (m_insuranceLog)
            m_insuranceLog(PointSource, "加载病人列表执行异常", text);
        return false;
    }
}

void AutoUploadRun::UploadPatient(const TInptAutoUpLoadInfoSet& entry, const vx::MemTable& patients,
                                  bool stayInfo, TVXSIMemTable* budget) {
    // Take reads the row at patients' cursor, so the caller's loop position decides which patient
    // is uploaded.
    CurrentPatient& patient = m_window.Patient();
    // Made whole from the row as a change of the grid's row does; the grid does not move.
    patient.Take(patients);
    Point(vx::Format("VAE01=%d", {patient.StayId()}));
    ComPtr<hostapi::TVXXMLDocument> document = core::CreateXmlDocument();
    patient.WriteTo(*document);
    ComPtr<hostapi::TVXXMLNode> params;
    // isAuto is set before GetXML, so every upload for this patient receives XML carrying it.
    // Failing to reach the node raises an error that ends the run.
    if (Failed(document->ForcePath("/Root/ParamEx", params.Put())) || !params ||
        Failed(params->SetAttribute("isAuto", "1")))
        throw VxError("创建XML数据集节点失败.");
    std::string xml;
    document->GetXML(xml);

    const PatientLabel label = LabelOf(patients);
    UploadLog& log = m_window.Log();
    Point("4");
    UploadFees(m_context, entry.IAA01, label, log, xml);
    Point("5");
    // Whether the centre implements stay information is checked once per run in Run, not per
    // patient.
    if (stayInfo)
        UploadStayInfo(m_context, entry.IAA01, label, log, xml);
    Point("6");
    // budget is non-null only when the entry asks for pre-checkout, and one table serves every
    // patient of the run.
    if (budget)
        AutoPreCheckout(m_context, patient, label, log, *budget, m_insuranceLog, xml);
    Point("7");
}

void AutoUploadRun::Run(TInptAutoUpLoadInfoSet& entry) {
    // Cleared first, so Stays reports only this run, even one that ends early.
    m_stays.clear();
    Point("1");
    // Set before loading, so the date moves even when the list fails to load or is empty.
    entry.LastUpLoadDate = m_now();
    Point("1.1");
    Point("开始加载在院病人列表");
    vx::MemTable patients;
    if (!LoadPatients(entry.IAA01, patients)) {
        Point("函数出口");
        return;
    }
    Point("加载在院病人列表完成");
    // An inactive or empty table ends the run before the window is touched.
    if (!patients.Active() || patients.IsEmpty()) {
        Point("函数出口");
        return;
    }
    Point("2");
    m_window.SetBusy(true);
    std::unique_ptr<TVXSIMemTable> budget;
    // giveBack re-enables commands, frees the budget table, clears busy, then restores the grid's
    // patient. While an error is already leaving, a failure in the restore is swallowed so the
    // first error reaches the caller.
    const auto giveBack = [&](bool failing) {
        m_window.EnableUploadCommands(true);
        budget.reset();
        m_window.SetBusy(false);
        Point("While kbmPt");
        try {
            m_window.RestoreCurrentPatient();
        } catch (...) {
            // The run's own error is the one to report.
            if (!failing)
                throw;
        }
    };
    try {
        const bool stayInfo =
            m_context.Centre().Implements(core::InsuranceCommand::UploadInpatientInfo, entry.IAA01);
        m_window.EnableUploadCommands(false);
        if (entry.AutoPreCheckout)
            budget = TVXSIDataSet::Create<TVXSIMemTable>();
        Point("3");
        Point("While kbmPt_Auto");
        const int count = patients.RecordCount();
        int index = 0;
        // The loop moves patients' own cursor, and UploadPatient reads the row under it.
        for (patients.First(); !patients.Eof(); patients.Next()) {
            ++index;
            Point("3.1");
            m_window.ProcessEvents();
            const int stay = data::CurrentInt(patients, "VAE01");
            Point(vx::Format("kbmPt_Auto.VAE01=%d", {stay}));
            m_stays.push_back(stay);
            const PatientLabel label = LabelOf(patients);
            // index counts from 1: the third of 12 patients shows 3/12.
            m_window.ShowProgress(index, count,
                                  vx::Format("正在自动上传病人(%s)住院费用明细(%d/%d)...",
                                             {label.name, index, count}));
            UploadPatient(entry, patients, stayInfo, budget.get());
        }
        Point("While kbmPt循环结束");
    } catch (...) {
        giveBack(true);
        throw;
    }
    giveBack(false);
    Point("函数出口");
}

} // namespace vx::inptmanage
