/*
 * Gathers each institution's driver methods into buttons and runs them. Load asks every
 * institution for its list, and AddMethods merges an entry into an existing button when bar, path
 * and caption match ignoring case, so one button can carry entries for several institutions. Run
 * picks the entry for the current patient's institution, builds a document with the method name,
 * the patient records and, for fee methods, the chosen fee rows, sends it, and merges the reply
 * into the visit record.
 */
#include "windows/inptmanage/InptManageMethods.h"

#include "data/RowValues.h"
#include "errors/VxError.h"
#include "text/Format.h"
#include "text/Utf8.h"
#include "windows/common/InsuranceDocuments.h"
#include "windows/inptmanage/InptManageTables.h"
#include "xml/TVXSIMemTable.h"
#include "xml/XmlDocument.h"

#include <algorithm>

namespace vx::inptmanage {

using core::CommandResult;
using core::InsuranceCommand;

std::vector<std::string> SplitMenuPath(const std::string& path) {
    // A backslash anywhere wins: "A\B/C" splits only at "\" into "A" and "B/C".
    const char separator = path.find('\\') != std::string::npos ? '\\' : '/';
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find(separator, start), path.size());
        const std::string part = Trim(path.substr(start, end - start));
        if (!part.empty())
            parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

Methods::Methods(const windows::ClerkContext& context, const InptManageUi& ui, Patients& patients,
                 Fees& fees, CurrentPatient& patient, vx::MemTable& institutions)
    : m_context(context), m_ui(ui), m_patients(patients), m_fees(fees), m_patient(patient),
      m_institutions(institutions) {}

void Methods::Load() {
    m_buttons.clear();
    for (const int institution : InstitutionIds(m_institutions)) {
        std::string xml;
        try {
            if (m_context.Centre().Execute(InsuranceCommand::ListMethods, institution, xml) ==
                    CommandResult::Done &&
                !xml.empty())
                AddMethods(institution, xml);
        } catch (const std::exception&) {
            // One driver's unreadable list costs only its own methods.
        }
    }
}

void Methods::AddMethods(int institution, const std::string& answer) {
    auto document = windows::ParseAnswer(answer);
    const pugi::xml_node list = document->Native().select_node("/Root/MethodList").node();
    // Entries go into a copy that is assigned at the end, so an exception partway leaves m_buttons
    // as it was; Load catches it.
    std::vector<MethodButton> added = m_buttons;
    for (pugi::xml_node item : list.children()) {
        if (item.type() != pugi::node_element)
            continue;
        MethodEntry entry{item.attribute("MenuItemName").value(),
                          windows::IntOf(item.attribute("MethodType").value()), institution};
        const std::string caption = item.attribute("MenuItemCaption").value();
        // Any MethodType other than 1 puts the button on the main bar.
        const MethodBar bar = entry.type == 1 ? MethodBar::Fees : MethodBar::Main;
        std::vector<std::string> path = SplitMenuPath(item.attribute("MenuPath").value());
        const auto samePath = [&](const MethodButton& button) {
            return button.bar == bar && button.path.size() == path.size() &&
                   std::equal(path.begin(), path.end(), button.path.begin(),
                              [](const std::string& a, const std::string& b) {
                                  return SameTextIgnoringCase(a, b);
                              }) &&
                   SameTextIgnoringCase(button.caption, caption);
        };
        auto found = std::find_if(added.begin(), added.end(), samePath);
        if (found == added.end()) {
            // The button keeps the first entry's name, while each entry keeps its own, and Run
            // sends the matching entry's name.
            added.push_back({entry.name, caption, bar, std::move(path), {}});
            found = added.end() - 1;
        }
        found->entries.push_back(std::move(entry));
    }
    m_buttons = std::move(added);
}

std::string Methods::InstitutionName(int institution) const {
    if (!m_institutions.Active())
        return {};
    return m_institutions.Lookup("IAA01", {Variant(institution)}, "IAA03").AsText();
}

void Methods::Run(std::size_t index) {
    const MethodButton& button = m_buttons.at(index);
    m_patients.NeedNotBusy();
    m_patients.NeedList();
    const int institution = m_patient.Institution();
    const auto entry =
        std::find_if(button.entries.begin(), button.entries.end(),
                     [&](const MethodEntry& e) { return e.institution == institution; });
    // No entry for the patient's institution means this method is not offered for that patient.
    if (entry == button.entries.end())
        throw VxError(Format("操作(%0:s)时失败，出错原因：（%1:"
                             "s）病人不需要使用此功能或者此功能尚未对（%1:s）病人开放！",
                             {Variant(button.caption), Variant(InstitutionName(institution))}));
    // Fee methods need a loaded fee list before anything is built or sent.
    if (entry->type == 1)
        m_fees.NeedList();

    ComPtr<hostapi::TVXXMLDocument> document = core::CreateXmlDocument();
    document->Native()
        .append_child("Root")
        .append_child("Method")
        .append_attribute("MenuItemName")
        .set_value(entry->name.c_str());
    m_patient.WriteTo(*document);
    if (entry->type == 1) {
        const MemTable& fees = m_fees.kbmFeeList;
        ExchangeRows(fees, ChosenOrCurrent(m_ui.selectedFees, fees))
            ->WriteXML(*document, "/Root/FeeItems/");
    }
    std::string xml;
    document->GetXML(xml);
    // The reply is read from xml after Send, so Send leaves the driver's answer in that string.
    m_context.Send(InsuranceCommand::RunMethod, institution, xml);
    windows::MergeVisitAnswer(m_patient.Visit(), *windows::ParseAnswer(xml));
    m_context.Inform("操作完毕！");
    // Reload repeats the last fee condition so that fee changes made by the method show.
    if (data::Loaded(m_fees.kbmFeeList))
        m_fees.Reload();
}

} // namespace vx::inptmanage
