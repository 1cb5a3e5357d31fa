/*
 * Helpers the clerk's windows use around the insurance centre exchange: they turn picked text into
 * integers, create a payment record set for an institution, load the centre's XML answer into a
 * document, and merge the answer's visit row into the window's visit record. MergeVisitAnswer
 * takes a document such as ParseAnswer returns and writes through the record's PostIfEditing
 * calls, leaving the window-owned columns alone.
 */
#include "windows/common/InsuranceDocuments.h"

#include "errors/VxError.h"
#include "records/TVXSIPayments.h"
#include "tables/TIAR1Helper.h"
#include "text/Utf8.h"

namespace vx::windows {

int IntOf(const std::string& text) {
    try {
        // std::stoi reads a leading number and ignores what follows, so "12ab" gives 12; text with
        // no leading number, or one out of int range, throws and gives 0.
        return text.empty() ? 0 : std::stoi(text);
    } catch (const std::exception&) {
        return 0;
    }
}

std::unique_ptr<TVXSIPayments> NewPayments(int institution) {
    auto payments = std::make_unique<TVXSIPayments>();
    payments->AfterConstruction();
    payments->SetInstitution(institution);
    return payments;
}

ComPtr<hostapi::TVXXMLDocument> ParseAnswer(const std::string& xml) {
    ComPtr<hostapi::TVXXMLDocument> document = core::CreateXmlDocument();
    if (Failed(document->LoadXML(xml)))
        throw VxError("保险接口返回的数据不是有效的XML文档！");
    return document;
}

bool IsWindowOwned(std::string_view field) {
    for (const char* owned : {"IAR01", "ACF01", "VAA01", "VAA07", "IAA01", "IAR32"})
        if (SameTextIgnoringCase(field, owned))
            return true;
    return false;
}

bool MergeVisitAnswer(TIAR1Helper& visit, hostapi::TVXXMLDocument& answer) {
    ComPtr<hostapi::TVXXMLNode> node;
    // An answer without the visit node reports no visit row and leaves the record untouched.
    if (Failed(answer.SelectNode(TIAR1Helper::NodePath, node.Put())) || !node)
        return false;
    auto answered = TVXSIDataSet::Create<TIAR1Helper>();
    answered->ReadXML(answer, TIAR1Helper::NodePath);
    if (answered->IsEmpty())
        return false;
    answered->First();
    // Pending edits are posted before the cursor moves; an empty record gets a new row, otherwise
    // the answer is written into its first row.
    visit.PostIfEditing();
    if (visit.IsEmpty())
        visit.Append();
    else
        visit.First();
    // Only the answer's first row is merged, column by column, matched by name.
    for (int i = 0; i < answered->Table().FieldCount(); ++i) {
        const Field& field = answered->Fields(i);
        if (field.IsNull() || IsWindowOwned(field.Name()))
            continue;
        visit.SetValue(field.Name(), field.Value());
    }
    // Posts the merged values so the record is not left in edit state.
    visit.PostIfEditing();
    return true;
}

} // namespace vx::windows
