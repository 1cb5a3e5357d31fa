/*
 * Builds what the catalogue tests share: SetUp opens the demo hospital, WindowUi turns each
 * window-side callback into a record in the fixture's fields and an answer taken from them, and
 * MakeLogic wires a fresh scripted centre, the clerk UI and that window side into an opened
 * CatalogueLogic. AddItems and ItemCount work on IAH1 directly through SQL, while CentreAnswer
 * builds the XML a centre would reply with, so a test can script a download and count what was
 * stored.
 */
#include "module/windows/catalogue/CatalogueFixture.h"

#include "tables/TIAH1Helper.h"
#include "xml/XmlDocument.h"

#include <algorithm>

namespace vx::test {

void CatalogueFixture::SetUp() {
    OpenDemoHospital();
}

catalogue::Ui CatalogueFixture::WindowUi() {
    catalogue::Ui ui;
    ui.busyText = [this](const std::string& text) { busy.push_back(text); };
    ui.editItem = [this](catalogue::EditMode mode) {
        edits.push_back(mode);
        return editSaves;
    };
    ui.filter = [this](int institution, std::string& statement) {
        filterInstitution = institution;
        statement = filterStatement;
        return filterAnswer;
    };
    ui.progress = [this](int stored, int total) {
        progress.emplace_back(stored, total);
        return !keepGoing || keepGoing(stored, total);
    };
    return ui;
}

// The raw pointer is taken before the centre moves into the logic; each call repoints `centre` at
// the newest logic's centre.
std::unique_ptr<catalogue::CatalogueLogic> CatalogueFixture::MakeLogic() {
    auto scripted = std::make_unique<ScriptedCentre>();
    centre = scripted.get();
    auto logic = std::make_unique<catalogue::CatalogueLogic>(TestClerkUi(), WindowUi(),
                                                             std::move(scripted), TestData());
    logic->Open();
    return logic;
}

void CatalogueFixture::AddItems(int institution, int count) {
    // A recursive count from 1 to `count` inserts every row in one statement; for count 3 the ids
    // are 500001 to 500003 and the codes P1000001 to P1000003.
    db->Execute("with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
                std::to_string(count) +
                ") insert into IAH1 (IAH01, IAA01, IAH04, IAH05, ABBRP, IAH17, IAH45) "
                "select 500000 + i, " +
                std::to_string(institution) +
                ", 'P' || (1000000 + i), '批量项目' || i, 'PLXM', 1, "
                "'2026-03-01 00:00:00' from n");
}

std::string CatalogueFixture::CentreAnswer(int institution, int count, double extra,
                                           std::vector<int> withoutInstitution, int withoutCode) {
    auto rows = TVXSIDataSet::Create<TIAH1Helper>();
    MemTable& table = rows->Table();
    for (int i = 1; i <= count; ++i) {
        table.Append();
        // For i = 1, "1000001" loses its first digit and becomes "000001", giving the code
        // D000001.
        const std::string number = std::to_string(1000000 + i).substr(1);
        if (std::find(withoutInstitution.begin(), withoutInstitution.end(), i) ==
            withoutInstitution.end())
            table.SetFieldValue("IAA01", Variant(institution));
        // Rows count from 1, so the default withoutCode of 0 leaves every row its code.
        if (i != withoutCode)
            table.SetFieldValue("IAH04", Variant("D" + number));
        table.SetFieldValue("IAH05", Variant("中心项目" + number));
        table.SetFieldValue("IAH17", Variant(Currency::FromDouble(10 + i + extra)));
        table.Post();
    }
    auto document = core::CreateXmlDocument();
    rows->WriteXML(*document, TIAH1Helper::NodePath);
    std::string xml;
    document->GetXML(xml);
    return xml;
}

// The prefix goes into a LIKE pattern, so "D" counts downloaded items and leaves out AddItems' "P"
// codes.
int CatalogueFixture::ItemCount(int institution, const std::string& codePrefix) {
    return Scalar("select count(*) from IAH1 where IAA01 = " + std::to_string(institution) +
                  " and IAH04 like '" + codePrefix + "%'");
}

} // namespace vx::test
