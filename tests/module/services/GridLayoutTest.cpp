// Grid layouts: the document built from a grid view, every rule of applying one, and the
// load, edit, delete and export operations through a host's grid configuration service.
#include "module/ModuleFixture.h"

#include "com/ComObject.h"
#include "errors/VxError.h"
#include "hostapi/GridConfig.h"
#include "module/widgets/grid/GridTestSupport.h"
#include "services/GridLayout.h"
#include "xml/XmlDocument.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QWidget>

#include <filesystem>
#include <map>
#include <tuple>

/// A window of the module that owns a grid: its class name is part of the layout key.
class TfrmGridLayoutProbe : public QWidget {
    Q_OBJECT
};

namespace vx::test {
namespace {

using namespace vx::widgets;
using vx::module::ApplyGridLayout;
using vx::module::GridLayoutText;

/// The host's layout store in memory: one layout text per key; scripted edits and failures.
class FakeGridConfig final : public hostapi::IVXGridConfig, public ComObjectBase {
public:
    // Supplies the reference counting and interface lookup that FindInterface below completes.
    VX_IMPLEMENT_IUNKNOWN
    using Key = std::tuple<std::string, std::string, std::string>;

    // Keyed by module, form and grid name: the three parts the module sets before each load, edit
    // or delete.
    std::map<Key, std::string> layouts;
    // Left unset, EditLayout reports no change. Returning the text "fail" makes EditLayout fail.
    std::function<bool(std::string&)> editor; ///< changes the text, true when changed
    std::string editedText;                   ///< what the module handed to EditLayout
    bool failDelete = false;

    // Each getter and setter reads or writes one part of m_key, the key that Layout, EditLayout
    // and DeleteLayout act on.
    HRESULT Version(double& v) override { return v = 1, S_OK; }
    HRESULT Name(std::string& n) override { return n = "IVXGridConfig", S_OK; }
    HRESULT LastError(std::string& text) override { return text = m_error, S_OK; }
    HRESULT GetModule(std::string& n) override { return n = std::get<0>(m_key), S_OK; }
    HRESULT SetModule(const std::string& n) override { return std::get<0>(m_key) = n, S_OK; }
    HRESULT GetForm(std::string& n) override { return n = std::get<1>(m_key), S_OK; }
    HRESULT SetForm(const std::string& n) override { return std::get<1>(m_key) = n, S_OK; }
    HRESULT GetGrid(std::string& n) override { return n = std::get<2>(m_key), S_OK; }
    HRESULT SetGrid(const std::string& n) override { return std::get<2>(m_key) = n, S_OK; }
    // S_FALSE when nothing is stored for the key, so LoadGridLayout returns false without a
    // message. E_FAIL with an error text when the stored text does not parse. The document is kept
    // in a member so the returned root stays valid after the call.
    HRESULT Layout(hostapi::TVXXMLNode** root) override {
        *root = nullptr;
        auto it = layouts.find(m_key);
        if (it == layouts.end())
            return S_FALSE;
        m_document = core::CreateXmlDocument();
        if (Failed(m_document->LoadXML(it->second))) {
            m_error = "坏的表格设置";
            return E_FAIL;
        }
        return m_document->DocumentElement(root);
    }
    HRESULT EditLayout(VxHandle, const std::string& xml, int& changed) override {
        editedText = xml;
        std::string text = xml;
        // The layout is stored only when the editor reports a change, and the "fail" text is never
        // stored.
        changed = editor && editor(text) ? 1 : 0;
        if (text == "fail") {
            m_error = "数据库已断开";
            return E_FAIL;
        }
        if (changed)
            layouts[m_key] = text;
        return S_OK;
    }
    HRESULT DeleteLayout() override {
        if (failDelete)
            return m_error = "不能删除", E_FAIL;
        layouts.erase(m_key);
        return S_OK;
    }
    const Key& CurrentKey() const { return m_key; }

protected:
    // Answers only IUnknown and IVXGridConfig.
    void* FindInterface(const GUID& iid) override {
        if (iid == IID_IUnknown || iid == IidOf<hostapi::IVXGridConfig>())
            return static_cast<hostapi::IVXGridConfig*>(this);
        return nullptr;
    }

private:
    Key m_key;
    ComPtr<hostapi::TVXXMLDocument> m_document;
    std::string m_error;
};

class GridLayoutTest : public ModuleFixture {
protected:
    void SetUp() override {
        ModuleFixture::SetUp();
        EnsureQtApplication();
        // Fills the table with the fee rows the footer and export checks count on (four rows,
        // AMOUNT summing to 234.0331).
        widgets::test::FillFees(table);
        form = std::make_unique<TfrmGridLayoutProbe>();
        // The grid is a child of the probe form, so the form's class name and the grid's object
        // name "GridFees" become the form and grid parts of the layout key.
        grid = new GridControl(form.get());
        grid->setObjectName("GridFees");
        grid->SetDataSet(&table);
        grid->View().CreateAllColumns();
    }
    void TearDown() override {
        // Resets the export chooser, since GridExportTest installs one that captures a local
        // variable; resetting the form also deletes the grid, which it owns as a Qt child.
        module::SetExportFileChooser({});
        form.reset();
        ModuleFixture::TearDown();
    }
    void WithService() {
        config = ComPtr<FakeGridConfig>(new FakeGridConfig());
        // Registered under the name the module asks the host for; the module name set afterwards
        // becomes the first part of the key.
        host->services["IVXGridConfig"] =
            ComPtr<IUnknown>(static_cast<hostapi::IVXGridConfig*>(config.Get()));
        BindAndConnect();
        bridge->SetModuleName("Vx.Insurance");
    }
    GridView& View() { return grid->View(); }
    GridColumn& Col(const char* field) { return *View().ColumnByField(field); }
    // Field names in the view's current column order.
    std::vector<std::string> Order() {
        std::vector<std::string> fields;
        for (int i = 0; i < View().ColumnCount(); ++i)
            fields.push_back(View().Column(i).fieldName);
        return fields;
    }
    /// Applies a document text to the grid's view (dataset-bound).
    void Apply(const std::string& text) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(text.c_str())) << text;
        // `true` matches columns by dataset field. The measuring function gives 10 per character,
        // so auto-width results can be worked out by hand.
        ApplyGridLayout(View(), doc.child("Root"), true,
                        [](const QString& t) { return int(t.size()) * 10; });
    }
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& m : host->messages)
            texts.push_back(m.Text);
        return texts;
    }

    MemTable table;
    std::unique_ptr<TfrmGridLayoutProbe> form;
    GridControl* grid = nullptr;
    ComPtr<FakeGridConfig> config;
};

// Options become root attributes: row numbers without an indicator give Indicator 0 and
// Indicator_Serial 1. DAY is left out of the Ie list because its caption is hidden. Only columns
// with an input method get ImeMode and Ime. The sum footer item on AMOUNT gives F_Sum 1 and
// F_Count 0.
TEST_F(GridLayoutTest, TheDocumentHoldsTheSwitchesTheFilterAndOneElementPerColumn) {
    View().Options().rowNumbers = true;
    View().Options().footer = true;
    View().Options().editing = false;
    Col("DAY").showCaption = false; // not saved
    Col("QTY").hasIme = true;
    Col("QTY").imeMode = 2;
    Col("QTY").imeName = "拼音";
    View().AddFooterItem(Col("AMOUNT"), SummaryKind::Sum, "0.######");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(GridLayoutText(View(), false, "ITEM like '青%'").c_str()));
    const pugi::xml_node root = doc.child("Root");
    EXPECT_STREQ(root.attribute("Indicator").value(), "0");
    EXPECT_STREQ(root.attribute("Indicator_Serial").value(), "1");
    EXPECT_STREQ(root.attribute("Footer").value(), "1");
    EXPECT_STREQ(root.attribute("GroupBox").value(), "0");
    EXPECT_STREQ(root.attribute("Fixed").value(), "0");
    EXPECT_STREQ(root.attribute("ReadOnly").value(), "0"); // 1 would mean editing allowed
    EXPECT_STREQ(root.child("CustomFilter").text().get(), "ITEM like '青%'");
    std::vector<std::string> names;
    for (pugi::xml_node ie : root.children("Ie"))
        names.push_back(ie.attribute("Name").value());
    EXPECT_EQ(names, (std::vector<std::string>{"ITEM", "QTY", "PRICE", "AMOUNT"}));
    const pugi::xml_node qty = root.find_child_by_attribute("Ie", "Name", "QTY");
    EXPECT_STREQ(qty.attribute("ImeMode").value(), "2");
    EXPECT_STREQ(qty.attribute("Ime").value(), "拼音");
    EXPECT_STREQ(qty.attribute("ByBox").value(), "-1");
    const pugi::xml_node amount = root.find_child_by_attribute("Ie", "Name", "AMOUNT");
    EXPECT_STREQ(amount.attribute("F_Sum").value(), "1");
    EXPECT_STREQ(amount.attribute("F_Count").value(), "0");
    EXPECT_FALSE(root.find_child_by_attribute("Ie", "Name", "ITEM").attribute("ImeMode"));
}

// Round trip onto a grid built afresh. AMOUNT was moved first and the rest keep their order. The
// sum footer shows 234.0331 and the count 4. Grouping by ITEM yields 3 groups after applying.
// multipleFooterSummaries and groupFooters come out on although the saved view never set them.
TEST_F(GridLayoutTest, ASavedLayoutComesBackOntoAFreshGrid) {
    View().SetColumnIndex(Col("AMOUNT"), 0);
    Col("QTY").visible = false;
    Col("PRICE").width = 77;
    Col("ITEM").caption = "收费项目";
    Col("ITEM").groupIndex = 0;
    Col("DAY").sorting = false;
    Col("DAY").sizing = false;
    View().Options().indicator = true;
    View().Options().footer = true;
    View().Options().groupByBox = true;
    View().AddFooterItem(Col("AMOUNT"), SummaryKind::Sum, {});
    View().AddFooterItem(Col("ITEM"), SummaryKind::Count, {});
    const std::string text = GridLayoutText(View(), true, {});

    GridControl fresh;
    fresh.SetDataSet(&table);
    fresh.View().CreateAllColumns();
    pugi::xml_document doc;
    doc.load_string(text.c_str());
    ApplyGridLayout(fresh.View(), doc.child("Root"), true);
    GridView& v = fresh.View();
    std::vector<std::string> order;
    for (int i = 0; i < v.ColumnCount(); ++i)
        order.push_back(v.Column(i).fieldName);
    EXPECT_EQ(order, (std::vector<std::string>{"AMOUNT", "ITEM", "QTY", "PRICE", "DAY"}));
    EXPECT_FALSE(v.ColumnByField("QTY")->visible);
    EXPECT_EQ(v.ColumnByField("PRICE")->width, 77);
    EXPECT_EQ(v.ColumnByField("ITEM")->caption.toStdString(), "收费项目");
    EXPECT_EQ(v.ColumnByField("ITEM")->groupIndex, 0);
    EXPECT_FALSE(v.ColumnByField("DAY")->sorting);
    EXPECT_FALSE(v.ColumnByField("DAY")->sizing);
    EXPECT_TRUE(v.Options().indicator);
    EXPECT_FALSE(v.Options().rowNumbers);
    EXPECT_TRUE(v.Options().footer);
    EXPECT_TRUE(v.Options().multipleFooterSummaries);
    EXPECT_TRUE(v.Options().groupByBox);
    EXPECT_TRUE(v.Options().groupFooters);
    ASSERT_EQ(v.FooterItems().size(), 2u);
    EXPECT_EQ(v.FooterTexts(*v.ColumnByField("AMOUNT")).at(0).toStdString(), "234.0331");
    EXPECT_EQ(v.FooterTexts(*v.ColumnByField("ITEM")).at(0).toStdString(), "4");
    EXPECT_EQ(fresh.DisplayModel().GroupCount(), 3); // grouping refreshed
}

// Without a dataset, columns are matched by name. Worked case: after moving 单价 to the front the
// saved order is 单价, 编码, 名称, 规格, and Column(3) is 规格. 名称 has a hidden caption, so it is not saved
// and ends up after the saved columns. The fresh grid therefore reads 单价, 编码, 规格型号, 名称, with model
// column 2 at position 2 and width 123.
TEST_F(GridLayoutTest, AGridWithoutADataSetFindsItsColumnsByName) {
    QStandardItemModel model(2, 4);
    model.setHorizontalHeaderLabels({"编码", "名称", "规格", "单价"});
    auto makeGrid = [&model](GridControl& grid) {
        grid.SetModel(&model);
        grid.View().CreateAllColumns();
        grid.View().Column(1).showCaption = false; // not saved: must not shift the others
    };
    GridControl saved;
    makeGrid(saved);
    saved.View().SetColumnIndex(saved.View().Column(3), 0); // the clerk moved 单价 to the front
    saved.View().Column(3).width = 123;                     // and widened 规格
    saved.View().Column(3).caption = "规格型号";
    const std::string text = GridLayoutText(saved.View(), true, {});

    GridControl fresh;
    makeGrid(fresh);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(text.c_str())) << text;
    ApplyGridLayout(fresh.View(), doc.child("Root"), false);
    std::vector<std::string> order;
    for (int i = 0; i < fresh.View().ColumnCount(); ++i)
        order.push_back(fresh.View().Column(i).caption.toStdString());
    EXPECT_EQ(order, (std::vector<std::string>{"单价", "编码", "规格型号", "名称"})) << text;
    EXPECT_EQ(fresh.View().Column(2).width, 123);
    EXPECT_EQ(fresh.View().Column(2).sourceColumn, 2);
}

/// Layout documents written by an older build of the window, and the order they must give.
TEST_F(GridLayoutTest, RemovedFieldsAndMissingColumnsDoNotShiftTheOthers) {
    // Each case starts again from the order ITEM, QTY, PRICE, AMOUNT, DAY (each column moved to
    // the end in turn) with captions 原0 to 原4. Named columns then take the document's order,
    // unknown names are skipped, and unnamed columns keep their relative order behind them.
    struct Case {
        const char* what;
        const char* ies;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"a removed field in the middle",
         R"(<Ie Name="DAY" Caption="D"/><Ie Name="GONE" Caption="X"/><Ie Name="AMOUNT" Caption="A"/>
            <Ie Name="ITEM" Caption="I"/><Ie Name="QTY" Caption="Q"/><Ie Name="PRICE" Caption="P"/>)",
         {"DAY", "AMOUNT", "ITEM", "QTY", "PRICE"}},
        {"a layout without some columns",
         R"(<Ie Name="AMOUNT" Caption="A"/><Ie Name="ITEM" Caption="I"/>)",
         {"AMOUNT", "ITEM", "QTY", "PRICE", "DAY"}},
        {"only removed fields",
         R"(<Ie Name="OLD1"/><Ie Name="OLD2"/>)",
         {"ITEM", "QTY", "PRICE", "AMOUNT", "DAY"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid->View().SetDataSet(&table);
        for (const char* field : {"ITEM", "QTY", "PRICE", "AMOUNT", "DAY"})
            View().SetColumnIndex(Col(field), View().ColumnCount());
        for (int i = 0; i < View().ColumnCount(); ++i)
            View().Column(i).caption = "原" + QString::number(i);
        Apply(std::string("<Root>") + c.ies + "</Root>");
        EXPECT_EQ(Order(), c.order);
    }
    // The last element of the first case still reached its column despite the removed field.
    Apply(R"(<Root><Ie Name="DAY" Caption="D"/><Ie Name="GONE"/><Ie Name="AMOUNT" Caption="A"/>
             <Ie Name="ITEM" Caption="I"/><Ie Name="QTY" Caption="Q"/><Ie Name="PRICE" Caption="P"/></Root>)");
    EXPECT_EQ(Col("PRICE").caption.toStdString(), "P");
    // Columns the document does not name keep their own captions.
    Apply(R"(<Root><Ie Name="AMOUNT" Caption="A"/></Root>)");
    EXPECT_EQ(Col("PRICE").caption.toStdString(), "P");
}

// With AutoWidth, the Width attributes are ignored and widths come from the measuring function.
// DAY has sizing switched off and keeps 44. Without AutoWidth, ITEM takes 500, while QTY's
// non-numeric width keeps the 30 computed by the previous apply.
TEST_F(GridLayoutTest, AutoWidthIgnoresWidthsAndSizesFromContent) {
    Col("DAY").sizing = false;
    Col("DAY").width = 44;
    Apply(R"(<Root AutoWidth="1"><Ie Name="ITEM" Caption="项目" Width="500"/>
             <Ie Name="QTY" Caption="数量" Width="500" Sort="0"/><Ie Name="DAY" Caption="日期" Width="500"/></Root>)");
    EXPECT_EQ(Col("ITEM").width, 3 * 10 + 30);
    EXPECT_EQ(Col("QTY").width, 2 * 10 + 10);
    EXPECT_EQ(Col("DAY").width, 44);
    Apply(R"(<Root><Ie Name="ITEM" Caption="项目" Width="500"/><Ie Name="QTY" Width="x"/></Root>)");
    EXPECT_EQ(Col("ITEM").width, 500);
    EXPECT_EQ(Col("QTY").width, 30); // a width that is no number keeps the column's
}

// Row numbers force the indicator on. A column may merge cells only when the root allows it. ByBox
// "x" clears grouping (-1) and ByBox 1 sets group index 1. A missing Visible or Move keeps the
// column's value, while a missing Caption empties it.
TEST_F(GridLayoutTest, ColumnAttributesMissingValuesAndSwitches) {
    Col("QTY").moving = false;
    Col("QTY").hasIme = true;
    Apply(R"(<Root Indicator="0" Indicator_Serial="1" CellMerg="1">
               <Ie Name="ITEM" ByBox="x" Visible="0" CellMerg="1" Move="0" Sort="0" Filter="0" Sizing="0"/>
               <Ie Name="QTY" Caption="数量" ByBox="1" CellMerg="0" ImeMode="3" Ime="五笔"/></Root>)");
    EXPECT_TRUE(View().Options().indicator); // forced by the row numbers
    EXPECT_TRUE(View().Options().rowNumbers);
    EXPECT_EQ(Col("ITEM").caption.toStdString(), ""); // a missing caption empties it
    EXPECT_EQ(Col("ITEM").groupIndex, -1);
    EXPECT_FALSE(Col("ITEM").visible);
    EXPECT_TRUE(Col("ITEM").cellMerge);
    EXPECT_FALSE(Col("ITEM").moving || Col("ITEM").sorting || Col("ITEM").filtering ||
                 Col("ITEM").sizing);
    EXPECT_TRUE(Col("QTY").visible); // missing keeps
    EXPECT_FALSE(Col("QTY").moving);
    EXPECT_TRUE(Col("QTY").sorting);
    EXPECT_EQ(Col("QTY").groupIndex, 1);
    EXPECT_EQ(Col("QTY").imeMode, 3);
    EXPECT_EQ(Col("QTY").imeName.toStdString(), "五笔");
    // Without the root's permission no column merges cells.
    Apply(R"(<Root><Ie Name="ITEM" CellMerg="1"/></Root>)");
    EXPECT_FALSE(Col("ITEM").cellMerge);
    EXPECT_FALSE(View().Options().indicator);
}

// Flags are read per column kind. On the text column ITEM, F_Sum leaves an item with no kind
// before the Count item. On the date column DAY, F_Sum does the same before Max and Min.
// FooterFormat="1" gives AMOUNT the format 0.######.
TEST_F(GridLayoutTest, FooterItemsByColumnKind) {
    Apply(R"(<Root FooterFormat="1">
               <Ie Name="ITEM" F_Sum="1" F_Count="1"/><Ie Name="AMOUNT" F_Sum="1" F_Average="1"/>
               <Ie Name="DAY" F_Max="1" F_Min="1" F_Sum="1"/></Root>)");
    std::vector<std::pair<std::string, SummaryKind>> items;
    for (const auto& item : View().FooterItems())
        items.emplace_back(item.column->fieldName, item.kind);
    const std::vector<std::pair<std::string, SummaryKind>> expected = {
        {"ITEM", SummaryKind::None}, // a text column: the item stays, without a kind
        {"ITEM", SummaryKind::Count},     {"AMOUNT", SummaryKind::Sum},
        {"AMOUNT", SummaryKind::Average}, {"DAY", SummaryKind::None},
        {"DAY", SummaryKind::Max},        {"DAY", SummaryKind::Min}};
    EXPECT_EQ(items, expected);
    auto texts = [&](const char* field) {
        std::vector<std::string> out;
        for (const QString& t : View().FooterTexts(Col(field)))
            out.push_back(t.toStdString());
        return out;
    };
    EXPECT_EQ(texts("ITEM"), (std::vector<std::string>{"", "共(4)条"}));
    EXPECT_EQ(texts("AMOUNT"), (std::vector<std::string>{"合计(234.0331)", "平均值(58.508275)"}));
    EXPECT_EQ(texts("DAY"),
              (std::vector<std::string>{"", "最大值(2026-03-03)", "最小值(2026-02-28)"}));
    EXPECT_EQ(Col("AMOUNT").footerFormat.toStdString(), "0.######");

    // Applying again replaces every footer item; the column's footer format set above is kept.
    Apply(R"(<Root><Ie Name="AMOUNT" F_Sum="1"/></Root>)");
    ASSERT_EQ(View().FooterItems().size(), 1u); // every earlier item is gone
    EXPECT_EQ(View().FooterItems()[0].format.toStdString(), "0.######");
}

TEST_F(GridLayoutTest, AColumnWhoseFieldIsGoneOnlyCounts) {
    // NOTE has no dataset field and so no value type; of its three flags only F_Count produces an
    // item.
    View().AddColumn("NOTE", "备注"); // no such field: no value type
    Apply(R"(<Root Fixed="0"><Ie Name="NOTE" F_Sum="1" F_Max="1" F_Count="1"/></Root>)");
    ASSERT_EQ(View().FooterItems().size(), 1u);
    EXPECT_EQ(View().FooterItems()[0].kind, SummaryKind::Count);
}

// After applying, a band stays visible only while one of its columns is shown: 其他 holds only the
// hidden QTY, while 金额 still shows AMOUNT.
TEST_F(GridLayoutTest, BandsWithoutShownColumnsAreHiddenAfterApplying) {
    const int money = View().AddBand("金额");
    const int other = View().AddBand("其他");
    Col("PRICE").band = money;
    Col("AMOUNT").band = money;
    Col("QTY").band = other;
    Apply(R"(<Root><Ie Name="QTY" Visible="0"/><Ie Name="PRICE" Visible="0"/></Root>)");
    EXPECT_TRUE(View().Band(money).visible);
    EXPECT_FALSE(View().Band(other).visible);
}

// --- through the host service

TEST_F(GridLayoutTest, WithoutTheServiceEverythingIsANoOp) {
    // Connected without registering the grid service: loading returns false, editing and deleting
    // do nothing, and no message is shown.
    BindAndConnect();
    EXPECT_FALSE(module::LoadGridLayout(View()));
    EXPECT_NO_THROW(module::EditGridLayout(View(), false));
    EXPECT_NO_THROW(module::DeleteGridLayout(View()));
    EXPECT_TRUE(host->messages.empty());
}

TEST_F(GridLayoutTest, LoadUsesTheKeyAndAppliesTheStoredLayout) {
    WithService();
    // Nothing is stored yet, so this first load returns false, but it leaves the key it used
    // behind for inspection.
    EXPECT_FALSE(module::LoadGridLayout(View()));
    EXPECT_EQ(config->CurrentKey(),
              (FakeGridConfig::Key{"Vx.Insurance", "TfrmGridLayoutProbe", "GridFees"}));
    config->layouts[{"Vx.Insurance", "TfrmGridLayoutProbe", "GridIAH1"}] =
        R"(<Root Footer="1"><Ie Name="QTY" Caption="数"/></Root>)";
    // A grid name passed in replaces the grid part of the key for this load.
    EXPECT_TRUE(module::LoadGridLayout(View(), "GridIAH1"));
    EXPECT_EQ(View().Column(0).fieldName, "QTY");
    EXPECT_TRUE(View().Options().footer);
    // A text that does not parse makes the load return false and show one message.
    config->layouts[{"Vx.Insurance", "TfrmGridLayoutProbe", "GridFees"}] = "<Root";
    EXPECT_FALSE(module::LoadGridLayout(View()));
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"加载表格设置失败."}));
}

TEST_F(GridLayoutTest, EditHandsTheLayoutToTheHostAndAppliesTheChange) {
    WithService();
    config->editor = [](std::string& text) {
        text = R"(<Root Indicator="1"><Ie Name="DAY" Caption="就诊日期"/></Root>)";
        return true;
    };
    // The host receives the current layout, including the filter escaped as XML and Fixed="0". The
    // changed text it returns is applied straight to the view.
    module::EditGridLayout(View(), false, {}, "QTY > 1");
    EXPECT_NE(config->editedText.find("<CustomFilter>QTY &gt; 1</CustomFilter>"),
              std::string::npos);
    EXPECT_NE(config->editedText.find("Fixed=\"0\""), std::string::npos);
    EXPECT_EQ(View().Column(0).caption.toStdString(), "就诊日期");
    EXPECT_TRUE(View().Options().indicator);

    // A failing edit throws, joining the module's prefix with the host's LastError text.
    config->editor = [](std::string& text) { return text = "fail", true; };
    try {
        module::EditGridLayout(View(), true);
        FAIL() << "no error";
    } catch (const VxError& e) {
        EXPECT_STREQ(e.what(), "设置表格设置失败.数据库已断开");
    }
}

// A closed dataset and a missing dataset each show their own message, and the host is never asked
// to edit.
TEST_F(GridLayoutTest, EditNeedsAnOpenDataSet) {
    WithService();
    table.Close();
    module::EditGridLayout(View(), false);
    View().SetDataSet(nullptr);
    module::EditGridLayout(View(), false);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"没有打开数据集, 加载表格设置失败.",
                                                        "没有指定数据集, 加载表格设置失败."}));
    EXPECT_EQ(config->editedText, "");
}

// A successful delete removes the stored layout and says so. A failing one throws with only the
// module's prefix, not the host's error text.
TEST_F(GridLayoutTest, DeleteSaysSoAndRaisesItsFailure) {
    WithService();
    config->layouts[{"Vx.Insurance", "TfrmGridLayoutProbe", "GridFees"}] = "<Root/>";
    module::DeleteGridLayout(View());
    EXPECT_TRUE(config->layouts.empty());
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"删除表格设置成功."}));
    config->failDelete = true;
    EXPECT_THROW(
        {
            try {
                module::DeleteGridLayout(View());
            } catch (const VxError& e) {
                EXPECT_STREQ(e.what(), "删除表格设置失败.");
                throw;
            }
        },
        VxError);
}

// --- export

class GridExportTest : public GridLayoutTest {
protected:
    void SetUp() override {
        GridLayoutTest::SetUp();
        // Exports go to the Export folder under WorkPath, named after the title.
        host->pathInfo.WorkPath = dir.path().toStdString() + "/";
        BindAndConnect();
    }
    // The chooser checks the title and the preselected type 4, records the suggested path, and
    // picks `type`. The path comes back without an extension.
    std::string ExportTo(int type) {
        std::string chosenPath;
        module::SetExportFileChooser(
            [&, type](const std::string& title, std::string& path, int& typeIndex) {
                EXPECT_EQ(title, "导出 - 费用明细");
                EXPECT_EQ(typeIndex, 4); // Excel preselected
                chosenPath = path;
                typeIndex = type;
                return true;
            });
        module::ExportGrid(*grid, "费用明细");
        return chosenPath;
    }
    QTemporaryDir dir;
};

TEST_F(GridExportTest, ExcelGoesIntoTheExportFolder) {
    // Type 4 writes an .xlsx file beside the suggested path; two wait actions are recorded, the
    // first showing the quoted text.
    const std::string path = ExportTo(4);
    EXPECT_EQ(path, dir.path().toStdString() + "/Export/费用明细");
    const auto cells = widgets::test::XlsxCells(path + ".xlsx");
    EXPECT_EQ(cells.at("A1"), "项目");
    EXPECT_EQ(cells.at("C5"), "33.3333");
    EXPECT_EQ(host->waitActions.size(), 2u);
    EXPECT_EQ(host->waitActions.front().second, "正在导出,请稍候...");
}

// For both indicator settings, the export (type 5, CSV) puts the user's indicator, row numbers and
// header back. quickCustomization is on afterwards, and the vertical header is hidden exactly when
// the indicator is off.
TEST_F(GridExportTest, TheIndicatorAndHeaderStayAsTheUserHadThem) {
    for (const bool indicator : {false, true}) {
        View().Options().indicator = indicator;
        View().Options().rowNumbers = indicator;
        View().Options().header = false;
        ExportTo(5);
        EXPECT_EQ(View().Options().indicator, indicator);
        EXPECT_EQ(View().Options().rowNumbers, indicator);
        EXPECT_FALSE(View().Options().header);
        EXPECT_TRUE(View().Options().quickCustomization);
        EXPECT_EQ(grid->TableView()->verticalHeader()->isHidden(), !indicator);
    }
    // The header was on in the file all the same.
    QFile file(dir.path() + "/Export/费用明细.csv");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The CSV's first line holds the captions, so the header was written even though the grid had
    // it switched off.
    EXPECT_TRUE(QString::fromUtf8(file.readLine()).startsWith("项目,数量"));
}

TEST_F(GridExportTest, CancelWritesNothingAndAnUnknownTypeIsRefused) {
    // A cancelled chooser exports nothing and records no wait action.
    module::SetExportFileChooser([](const std::string&, std::string&, int&) { return false; });
    module::ExportGrid(*grid, "费用明细");
    EXPECT_TRUE(host->waitActions.empty());
    // Types 9 and 0 are not export types; both are refused with the quoted message.
    EXPECT_THROW(module::ExportGridToFile(*grid, dir.path().toStdString() + "/x", 9), VxError);
    try {
        module::ExportGridToFile(*grid, dir.path().toStdString() + "/x", 0);
    } catch (const VxError& e) {
        EXPECT_STREQ(e.what(), "导出文件类型错误.");
    }
}

} // namespace
} // namespace vx::test

#include "GridLayoutTest.moc"
