// The matching records without a database: their document formats, the row-by-row save through
// the store, the wrong-match preparation and a driver answer read back into the record.
#include "core/tables/FakeTableStore.h"

#include "records/THosItem.h"
#include "records/TIBO1MatchInfo.h"
#include "records/TMatchInfo.h"
#include "xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <functional>

namespace vx::test {
namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

/// How often `part` occurs in `text`.
int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    // Each search restarts one character past the previous hit, so overlapping hits count; "aa"
    // occurs twice in "aaa".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(MatchRecordFormat, NodePathsAndFieldListsAreTheDocumentFormats) {
    const struct {
        const char* record;
        // A factory per case lets records of different types share one table of expectations.
        std::function<std::unique_ptr<TVXSITableHelper>()> make;
        const char* path;
        const char* first;
        const char* last;
        int count;
    } cases[] = {
        {"TMatchInfo", [] { return TVXSIDataSet::Create<TMatchInfo>(); }, "/Root/IAM1", "IAA01",
         "SelectedRowNo", 84},
        {"TIBO1MatchInfo", [] { return TVXSIDataSet::Create<TIBO1MatchInfo>(); }, "/Root/IBO1",
         "IAA01", "SelectedRowNo", 21},
        {"THosItem", [] { return TVXSIDataSet::Create<THosItem>(); }, "/Root/Ie", "BBY01",
         "SelectedRowNo", 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        auto record = c.make();
        EXPECT_EQ(record->XmlPath(), c.path);
        // Asserted first, because Fields(c.count - 1) would be out of range with a different
        // count.
        ASSERT_EQ(record->FieldCount(), c.count);
        EXPECT_EQ(record->Fields(0).Name(), c.first);
        EXPECT_EQ(record->Fields(c.count - 1).Name(), c.last);
        EXPECT_TRUE(record->Active());
    }
}

TEST(MatchRecordFormat, TypesSizesAndLabels) {
    auto match = TVXSIDataSet::Create<TMatchInfo>();
    auto disease = TVXSIDataSet::Create<TIBO1MatchInfo>();
    auto item = TVXSIDataSet::Create<THosItem>();
    const struct {
        TVXSITableHelper* record;
        const char* field;
        FieldType type;
        int size;
        const char* label;
    } cases[] = {
        {match.get(), "Hos_Standard", FieldType::String, 512, ""},
        {match.get(), "Hos_Sanction", FieldType::String, 32, ""},
        {match.get(), "IAH17", FieldType::Currency, 0, ""},
        {match.get(), "IAH22", FieldType::Currency, 0, ""},
        {match.get(), "IAH44", FieldType::String, 1024, ""},
        {match.get(), "IAH46", FieldType::DateTime, 0, ""},
        {match.get(), "IAM17", FieldType::Currency, 0, ""},
        {match.get(), "IAH14", FieldType::String, 64, ""},
        {disease.get(), "IBO15", FieldType::DateTime, 0, ""},
        {disease.get(), "BAF01", FieldType::String, 20, ""},
        {item.get(), "BCT15", FieldType::String, 32, "国药准字号"},
        {item.get(), "BCT19", FieldType::Currency, 0, "包装数量或换算系数"},
        {item.get(), "SelectedRowNo", FieldType::Integer, 0, "选中的第几行"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const Field& field = c.record->FieldByName(c.field);
        EXPECT_EQ(field.Type(), c.type);
        EXPECT_EQ(field.Size(), c.size);
        // An empty label in the table means the display name is not checked.
        if (*c.label) {
            EXPECT_EQ(field.DisplayName(), c.label);
        }
    }
}

/// A match record with three rows, codes A, B and C.
std::unique_ptr<TMatchInfo> ThreeMatches() {
    // Rows are appended in the order A, B, C. BBY05 holds a single quote so that saving shows it
    // kept as a value, and IAM06 is set to 0 so the exchange test can find IAM06="0" in the
    // written text.
    auto match = TVXSIDataSet::Create<TMatchInfo>();
    for (const char* code : {"A", "B", "C"}) {
        match->Append();
        match->SetIAA01(1);
        match->SetBBY01(code[0]);
        match->SetIAH04(code);
        match->SetBBY05(std::string("项目'") + code);
        match->SetIAM06(0);
        match->Post();
    }
    return match;
}

TEST(MatchRecordSave, CallsFromTheFirstRowStoreEveryRowOnceAsItsOwnDocument) {
    FakeStoreScope scope;
    auto match = ThreeMatches();
    match->First();
    int saved = 0;
    // The loop ends only because each SaveCurrentRow moves the cursor on one row; three calls
    // reach Eof.
    while (!match->Eof()) {
        match->SaveCurrentRow();
        ++saved;
    }
    EXPECT_EQ(saved, 3);
    const auto& calls = scope.store->calls;
    ASSERT_EQ(calls.size(), 3u);
    const char* codes[] = {"IAH04=\"A\"", "IAH04=\"B\"", "IAH04=\"C\""};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].sqlNumber, 2172);
        EXPECT_EQ(calls[i].kind, "named");
        const std::string xml = calls[i].Param("Document").AsText();
        // Each document holds only the saved row, and it is always numbered RecordID 1, whichever
        // row it was.
        EXPECT_TRUE(Contains(xml, "<Root><IAM1><Ie RecordID=\"1\"")) << xml;
        EXPECT_TRUE(Contains(xml, codes[i])) << xml;
        EXPECT_EQ(Occurrences(xml, "<Ie "), 1) << xml;
        // The quote stays a value inside the bound document.
        EXPECT_TRUE(Contains(xml, "项目'")) << xml;
    }
}

TEST(MatchRecordSave, LastRowAndEmptyTable) {
    FakeStoreScope scope;
    auto match = ThreeMatches();
    match->First();
    match->Next();
    match->Next();
    match->SaveCurrentRow();
    // Saving the last row leaves the cursor at Eof.
    EXPECT_TRUE(match->Eof());
    ASSERT_EQ(scope.store->calls.size(), 1u);
    EXPECT_TRUE(Contains(scope.store->calls[0].Param("Document").AsText(), "IAH04=\"C\""))
        << scope.store->calls[0].Param("Document").AsText();

    auto empty = TVXSIDataSet::Create<TMatchInfo>();
    // An empty record still makes one call; its document contains no row element.
    empty->SaveCurrentRow();
    ASSERT_EQ(scope.store->calls.size(), 2u);
    const std::string xml = scope.store->calls[1].Param("Document").AsText();
    EXPECT_FALSE(Contains(xml, "<Ie")) << xml;
}

TEST(MatchRecordSave, PendingEditIsStoredAndErrorsReachTheCaller) {
    FakeStoreScope scope;
    auto disease = TVXSIDataSet::Create<TIBO1MatchInfo>();
    disease->SetIAA01(2);
    disease->SetBAK01(7);
    disease->SetIAD03("J06.900");
    // The row left open by the setters, never posted, is still part of the saved document, which
    // goes to statement 2496.
    disease->SaveCurrentRow();
    ASSERT_EQ(scope.store->calls.size(), 1u);
    EXPECT_EQ(scope.store->calls[0].sqlNumber, 2496);
    const std::string xml = scope.store->calls[0].Param("Document").AsText();
    EXPECT_TRUE(Contains(xml, "<IBO1><Ie RecordID=\"1\" IAA01=\"2\"")) << xml;
    EXPECT_TRUE(Contains(xml, "IAD03=\"J06.900\"")) << xml;

    // A failing store raises VxError out of SaveCurrentRow.
    scope.store->failWith = "数据库断开";
    auto match = ThreeMatches();
    match->First();
    EXPECT_THROW(match->SaveCurrentRow(), VxError);
}

TEST(MatchRecordSave, MarkWrongMatchesSendsInstitutionAndValue) {
    FakeStoreScope scope;
    // MarkWrongMatches needs no record. It runs one execute of statement 2316 with the two values
    // in argument order.
    TMatchInfo::MarkWrongMatches(3, 2);
    ASSERT_EQ(scope.store->calls.size(), 1u);
    const StoreCall& call = scope.store->calls[0];
    EXPECT_EQ(call.kind, "execute");
    EXPECT_EQ(call.sqlNumber, 2316);
    ASSERT_EQ(call.args.size(), 2u);
    EXPECT_EQ(call.args[0].AsInt(), 3);
    EXPECT_EQ(call.args[1].AsInt(), 2);
}

TEST(MatchRecordExchange, AnswerWithChangedStateIsReadBack) {
    auto match = ThreeMatches();
    auto document = core::CreateXmlDocument();
    match->WriteXML(*document, "");
    std::string text;
    document->GetXML(text);
    // The centre marks the second row as waiting for review and adds a note.
    const std::string from = "IAH04=\"B\" BBY05=\"项目'B\" IAM06=\"0\"";
    ASSERT_TRUE(Contains(text, from)) << text;
    // The edit stands in for an answer: it changes IAM06 on the second row and adds IAM08 there.
    text.replace(text.find(from), from.size(),
                 "IAH04=\"B\" BBY05=\"项目'B\" IAM06=\"1\" IAM08=\"SH001\"");
    auto back = TVXSIDataSet::Create<TMatchInfo>();
    back->ReadXMLText(text, "");
    ASSERT_EQ(back->RecordCount(), 3);
    back->First();
    back->Next();
    EXPECT_EQ(back->GetIAH04(), "B");
    EXPECT_EQ(back->GetInt("IAM06"), 1);
    EXPECT_EQ(back->GetText("IAM08"), "SH001");

    // An answer without the record's node leaves it empty.
    back->ReadXMLText("<Root><Other/></Root>", "");
    EXPECT_TRUE(back->IsEmpty());
}

TEST(MatchRecordExchange, HospitalItemRowsNestUnderRootIe) {
    // THosItem's node path is /Root/Ie, so its rows are Ie elements nested inside an Ie element.
    auto item = TVXSIDataSet::Create<THosItem>();
    item->SetBBY01(12);
    item->SetBBY04("X000012");
    // Quotes, ampersand and angle brackets must come back unchanged after writing and reading.
    item->SetBBY05("阿莫西林\"胶囊\" & <片>");
    item->SetBBY25(Currency::FromScaled(125000));
    item->Post();
    auto document = core::CreateXmlDocument();
    item->WriteXML(*document, "");
    std::string text;
    document->GetXML(text);
    EXPECT_TRUE(Contains(text, "<Root><Ie><Ie RecordID=\"1\" BBY01=\"12\"")) << text;

    auto back = TVXSIDataSet::Create<THosItem>();
    back->ReadXMLText(text, "");
    ASSERT_EQ(back->RecordCount(), 1);
    EXPECT_EQ(back->GetBBY05(), "阿莫西林\"胶囊\" & <片>");
    EXPECT_EQ(back->GetCur("BBY25"), Currency::FromScaled(125000));
}

} // namespace
} // namespace vx::test
