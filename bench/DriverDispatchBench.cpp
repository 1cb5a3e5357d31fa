// A driver on the common base answering through its Execute against the same hook called
// directly, as a driver without the base calls it: the request parsed, the hook's records read
// from it, the hook, the records written back in place of their sections and the answer made
// text. What differs is what the base adds: its dispatch, the check of what a driver provides,
// its guard. Two lines: the time the base adds to a card reading (one row each way) in
// microseconds (target under 1,000), and the ratio of both for withdrawing a 1,000-row fee
// document (target at most 2). For the record, the hook alone on records read beforehand is
// timed too ("..._hook_only").
//
// Not measured here: the module's adapter and manager in front of the driver.
#include "BenchSupport.h"

#include "driver/DriverEntry.h"
#include "records/TInptRegInfo.h"
#include "records/TPersonalInfo.h"
#include "tables/TIAR1Helper.h"
#include "xml/DataSetXmlReader.h"
#include "xml/TVXSIMemTable.h"
#include "xml/XmlDocument.h"

#include <functional>
#include <memory>
#include <string>

namespace {

using namespace vx;

constexpr int FeeRows = 1000;

/// Withdraws every chosen fee: the centre's work stands in as a walk over the rows that sums
/// the amounts and marks each row.
class FeeDriver final : public TVXSIBaseObj {
public:
    explicit FeeDriver(hostapi::IVxApplication* host) : TVXSIBaseObj("VXSI.Bench", host) {}

    int OnInptDeleteFeeItems(TInptRegInfo&, TIAR1Helper&, TVXSIMemTable& feeItems) override {
        Currency total;
        for (feeItems.First(); !feeItems.Eof(); feeItems.Next()) {
            total = total + feeItems.FieldByName("VAJ38").AsCurrency();
            feeItems.Edit();
            feeItems.SetFieldValue("Withdrawn", Variant(1));
            feeItems.Post();
        }
        withdrawn = total;
        return Execute_Run_OK;
    }

    int OnGetPersonalInfo(TPersonalInfo& info, TIAR1Helper& iar1) override {
        info.Edit();
        info.SetPtName("张三");
        info.Post();
        iar1.SetIAK05("C" + info.IDNumber());
        iar1.PostIfEditing();
        return Execute_Run_OK;
    }

    Currency withdrawn;
};

std::string FeeDocument() {
    auto fees = TVXSIDataSet::Create<TVXSIMemTable>();
    fees->AddField("VAJ01", "费用ID", 0, 3);
    fees->AddField("BBY05", "项目名称", 64, 1);
    fees->AddField("VAJ38", "金额", 0, 7);
    fees->AddField("Withdrawn", "已撤销", 0, 3);
    fees->SetActive(true);
    for (int i = 1; i <= FeeRows; ++i) {
        fees->Append();
        fees->SetFieldValue("VAJ01", Variant(i));
        fees->SetFieldValue("BBY05", Variant(std::string("诊疗项目") + std::to_string(i)));
        fees->SetFieldValue("VAJ38", Variant(Currency::FromInt(i % 97 + 1)));
        fees->Post();
    }
    ComPtr<hostapi::TVXXMLDocument> document = core::CreateXmlDocument();
    document->Native().append_child("Root");
    auto registration = TVXSIDataSet::Create<TInptRegInfo>();
    registration->Append();
    registration->SetFieldValue("VAE01", Variant(5));
    registration->Post();
    registration->WriteXML(*document, std::string());
    auto iar1 = TVXSIDataSet::Create<TIAR1Helper>();
    iar1->SetIAR25("ZY0005");
    iar1->PostIfEditing();
    iar1->WriteXML(*document, std::string());
    fees->WriteXML(*document, "/Root/FeeItems/");
    std::string text;
    document->GetXML(text);
    return text;
}

constexpr const char* CardRequest =
    "<Root><PersonInfo><Ie RecordID=\"1\" Location=\"0\" IDNumber=\"110101\"/></PersonInfo>"
    "<IAR1><Ie RecordID=\"1\" IAK04=\"card\"/></IAR1></Root>";

/// Removes the element at an absolute path ("/Root/RegInfo"), as the answer replaces it.
void RemoveSection(hostapi::TVXXMLDocument& document, const char* path) {
    pugi::xml_node node = document.Native().first_element_by_path(path + 1);
    if (node)
        node.parent().remove_child(node);
}

/// The records of one hook: read from a request, written back into it.
struct HookRecords {
    std::function<void(hostapi::TVXXMLDocument&)> read, write;
};

/// Execute with `request` against the hook called by hand over the same conversions; the
/// medians. `hookOnly` gets the hook alone on records read beforehand.
template <class Hook>
bench::Outcome Measure(hostapi::IVXExtention& component, int code, const std::string& request,
                       const HookRecords& records, Hook hook, double* hookOnly) {
    std::string text;
    bench::Side throughExecute{[&] {
                                   int result = 0;
                                   component.Execute(code, 1, text, result);
                               },
                               [&] { text = request; }};
    bench::Side byHand{[&] {
                           ComPtr<hostapi::TVXXMLDocument> document = core::ParseXmlText(text);
                           records.read(*document);
                           if (hook() == Execute_Run_OK)
                               records.write(*document);
                           document->GetXML(text);
                       },
                       [&] { text = request; }};
    const bench::Outcome outcome = bench::Interleave(throughExecute, byHand);
    *hookOnly = bench::MedianSeconds(
        {[&] { hook(); }, [&] { records.read(*core::ParseXmlText(request)); }});
    return outcome;
}

void AddMeasures(int) {
    benchmark::RegisterBenchmark(
        "driver_base",
        [](benchmark::State& state) {
            const std::string request = FeeDocument();
            hostapi::IVXExtention* raw = nullptr;
            driver::CreateDriver<FeeDriver>(&raw, nullptr);
            ComPtr<hostapi::IVXExtention> component(raw);
            raw->Release();
            FeeDriver& driver = *static_cast<FeeDriver*>(raw);
            for (const auto& [code, text] : {std::pair{100609, request}, {100210, CardRequest}}) {
                std::string answer = text;
                int result = 0;
                component->Execute(code, 1, answer, result);
                if (result != Execute_Run_OK) {
                    std::string error;
                    component->LastError(error);
                    state.SkipWithError(("the driver refused the request: " + error).c_str());
                    return;
                }
            }
            std::unique_ptr<TInptRegInfo> registration;
            std::unique_ptr<TIAR1Helper> iar1;
            std::unique_ptr<TVXSIMemTable> fees;
            std::unique_ptr<TPersonalInfo> person;
            const HookRecords cardRecords{[&](hostapi::TVXXMLDocument& read) {
                                              person = TVXSIDataSet::Create<TPersonalInfo>();
                                              person->ReadXML(read, TPersonalInfo::NodePath);
                                              iar1 = TVXSIDataSet::Create<TIAR1Helper>();
                                              iar1->ReadXML(read, TIAR1Helper::NodePath);
                                          },
                                          [&](hostapi::TVXXMLDocument& answer) {
                                              RemoveSection(answer, TPersonalInfo::NodePath);
                                              person->WriteXML(answer, TPersonalInfo::NodePath);
                                              RemoveSection(answer, TIAR1Helper::NodePath);
                                              iar1->WriteXML(answer, TIAR1Helper::NodePath);
                                          }};
            const HookRecords feeRecords{[&](hostapi::TVXXMLDocument& read) {
                                             registration = TVXSIDataSet::Create<TInptRegInfo>();
                                             registration->ReadXML(read, TInptRegInfo::NodePath);
                                             iar1 = TVXSIDataSet::Create<TIAR1Helper>();
                                             iar1->ReadXML(read, TIAR1Helper::NodePath);
                                             fees = TVXSIDataSet::Create<TVXSIMemTable>();
                                             fees->ReadXML(read, "/Root/FeeItems/");
                                         },
                                         [&](hostapi::TVXXMLDocument& answer) {
                                             RemoveSection(answer, TInptRegInfo::NodePath);
                                             registration->WriteXML(answer, TInptRegInfo::NodePath);
                                             RemoveSection(answer, TIAR1Helper::NodePath);
                                             iar1->WriteXML(answer, TIAR1Helper::NodePath);
                                             RemoveSection(answer, "/Root/FeeItems");
                                             fees->WriteXML(answer, "/Root/FeeItems/");
                                         }};
            bench::Outcome card, document;
            double cardHookOnly = 0, feesHookOnly = 0;
            for (auto _ : state) {
                card = Measure(
                    *component, 100210, CardRequest, cardRecords,
                    [&] { return driver.OnGetPersonalInfo(*person, *iar1); }, &cardHookOnly);
                document = Measure(
                    *component, 100609, request, feeRecords,
                    [&] { return driver.OnInptDeleteFeeItems(*registration, *iar1, *fees); },
                    &feesHookOnly);
            }
            state.counters["card_hook_only_us"] = cardHookOnly * 1e6;
            state.counters["fees_hook_only_ms"] = feesHookOnly * 1e3;
            state.counters["card_execute_us"] = card.projectSeconds * 1e6;
            state.counters["card_by_hand_us"] = card.baselineSeconds * 1e6;
            state.counters["fees_execute_ms"] = document.projectSeconds * 1e3;
            state.counters["fees_by_hand_ms"] = document.baselineSeconds * 1e3;
            bench::RatioLines().push_back({"driver_base_overhead_us", 1,
                                           (card.projectSeconds - card.baselineSeconds) * 1e6,
                                           1000.0});
            bench::RatioLines().push_back({"driver_base_vs_hook", FeeRows, document.Ratio(), 2.0});
        })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    return vx::bench::RunMain(argc, argv, AddMeasures);
}
