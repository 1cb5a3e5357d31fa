// The parameter window's rules on the demo hospital: opening, saving and what a failed save
// leaves, the checks before a save, the protected edit mode, the value editors, reserved
// definitions, removal and the SQL script.
#include "module/windows/params/ParamsFixture.h"

#include "data/RowValues.h"
#include "text/Gbk.h"

#include <fstream>
#include <iterator>

namespace vx::test {
namespace {

namespace fs = std::filesystem;
using params::ParamsLogic;

// Filled gives institution 1 with no empty value, so that a normal-mode save passes its checks.
// WorkstationFile returns the whole workstation file.
class ParamsLogicTest : public ParamsFixture {
protected:
    /// The demo's institution 1 with every value filled, ready to save in normal mode.
    std::unique_ptr<ParamsLogic> Filled() {
        auto logic = MakeLogic();
        FillEmptyValues(*logic);
        return logic;
    }
    std::string WorkstationFile() {
        // A missing file leaves the stream failed, so the iterator range is empty and the result
        // is an empty string.
        std::ifstream in(home / "config" / "SSCofig.Xml");
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_P(ParamsLogicTest, OpensOnTheFirstInstitutionWithItsParameters) {
    auto logic = MakeLogic();
    // The expected institution is the first IAA1 row ordered by ROWNR, then IAA01.
    EXPECT_EQ(logic->Institution(), Scalar("select IAA01 from IAA1 order by ROWNR, IAA01"));
    EXPECT_EQ(logic->Rows().RecordCount(), Scalar("select count(*) from IAJ1 where IAA01 = " +
                                                  std::to_string(logic->Institution())));
    // The default connection is not the development one, so edit mode is neither offered nor
    // accepted. AddParam then asks for edit mode, and choosing institution 0 is refused with focus
    // sent to the combo cmbIAA01.
    EXPECT_FALSE(logic->EditModeOffered()) << "not the development database";
    EXPECT_FALSE(logic->SetEditMode(true));
    EXPECT_FALSE(logic->EditMode());
    EXPECT_EQ(Outcome([&] { logic->AddParam(); }), "请先切换成编辑模式！");
    EXPECT_EQ(Outcome([&] { logic->ChooseInstitution(0); }), "请先选择保险机构！");
    EXPECT_EQ(focused.back(), "cmbIAA01");
}

TEST_P(ParamsLogicTest, SavesTheValuesAndReadsThemBack) {
    auto logic = Filled();
    // The value has the form code:message, here command 100407 failing with a network message.
    SetValue(*logic, "演示接口", "失败命令", "100407:中心网络中断");
    logic->Save();
    ASSERT_FALSE(informed.empty());
    EXPECT_EQ(informed.back(), "保存成功！");
    EXPECT_EQ(Stored(1, "演示接口", "失败命令"), "100407:中心网络中断");
    EXPECT_EQ(Stored(1, "系统设置", "定点医院编码"), "H31010500123");
    // A count of one shows that the save updates the existing row instead of inserting a second
    // one.
    EXPECT_EQ(Scalar("select count(*) from IAJ1 where IAA01 = 1 and IAJ03 = '演示接口' and "
                     "IAJ04 = '失败命令'"),
              1)
        << "the row is changed, not added again";
    // The machine parameter went to this workstation's file as well.
    EXPECT_NE(WorkstationFile().find("读卡器端口=\"USB\""), std::string::npos) << WorkstationFile();
    // Reloaded from the store: another institution and back shows the saved value.
    logic->ChooseInstitution(2);
    // Switching away and back reloads the rows from the database, so the value read next comes
    // from the store and not from the in-memory edit.
    logic->ChooseInstitution(1);
    Go(*logic, "演示接口", "失败命令");
    EXPECT_EQ(data::CurrentText(logic->Rows(), "IAJ05"), "100407:中心网络中断");
}

TEST_P(ParamsLogicTest, AFailedSaveKeepsWhatWasTyped) {
    auto logic = Filled();
    SetValue(*logic, "系统设置", "定点医院编码", "H-NEW");
    // The original text is kept so that it can be put back once the failure has been seen.
    const std::string statement = host->Library().sqlTexts[2187];
    // Replacing the statement text with one on a missing table makes the save fail inside the
    // database.
    host->Library().sqlTexts[2187] = "update NoSuchTable set A = :Document";
    // Outcome returns the message the failure raised, which must not be empty.
    EXPECT_NE(Outcome([&] { logic->Save(); }), "");
    EXPECT_TRUE(informed.empty()) << "no success is shown";
    Go(*logic, "系统设置", "定点医院编码");
    EXPECT_EQ(data::CurrentText(logic->Rows(), "IAJ05"), "H-NEW") << "the edit stays on screen";
    // The database still holds the demo value, so the failed save wrote nothing.
    EXPECT_EQ(Stored(1, "系统设置", "定点医院编码"), "H31010500123");
    // Once the statement is back, the same edits save.
    host->Library().sqlTexts[2187] = statement;
    // The same logic object, with its kept edits, saves once the statement is restored.
    logic->Save();
    EXPECT_EQ(Stored(1, "系统设置", "定点医院编码"), "H-NEW");
}

// Describes one change to the 演示接口/失败命令 row and the outcome expected from saving it. An empty
// message with an empty failedField means the save succeeds.
struct SaveCheckCase {
    const char* label;
    bool editMode;
    const char* field; ///< the column changed on the row (category 演示接口, name 失败命令)
    const char* value;
    const char* message; ///< empty: the save goes through
    const char* failedField;
};

TEST_P(ParamsLogicTest, ChecksEveryRowBeforeSaving) {
    const SaveCheckCase cases[] = {
        {"no kind", false, "RONLY", "", "参数类型不能为空！", "RONLY"},
        {"blank category", false, "IAJ03", "  ", "参数分类不能为空！", "IAJ03"},
        {"blank name", false, "IAJ04", " ", "参数名称不能为空！", "IAJ04"},
        {"blank value", false, "IAJ05", "  ", "请设置参数(失败命令)的参数值！", "IAJ05"},
        {"blank value in edit mode", true, "IAJ05", "", "", ""},
        {"machine parameter named with a space", false, "IAJ04", "失败 命令",
         "本机参数的名称(失败 命令)不能用作工作站参数文件中的名称，请以字母或汉字开头，不含空格和"
         "符号！",
         "IAJ04"},
        {"machine category starting with a digit", false, "IAJ03", "1接口",
         "本机参数的分类(1接口)"
         "不能用作工作站参数文件中的名称，请以字母或汉字开头，不含空格和符号！",
         "IAJ03"},
    };
    for (const SaveCheckCase& c : cases) {
        SCOPED_TRACE(c.label);
        informed.clear();
        // Removing the file first lets the exists-check below prove that a refused save wrote no
        // workstation file.
        fs::remove(home / "config" / "SSCofig.Xml");
        auto logic = Filled();
        if (c.editMode) {
            // Edit mode is only granted on the development connection, so this case replaces the
            // Filled logic with a fresh one on DevConnection.
            logic = MakeLogic(DevConnection);
            FillEmptyValues(*logic);
            ASSERT_TRUE(logic->SetEditMode(true));
        }
        Go(*logic, "演示接口", "失败命令");
        MemTable& rows = logic->Rows();
        rows.Edit();
        // Labels that begin with "machine" first mark the row as a machine parameter. Only then do
        // the naming rules for the workstation file apply: "失败 命令" fails for its space, and "1接口"
        // fails for its leading digit.
        const bool machineCase = std::string(c.label).starts_with("machine");
        if (machineCase)
            rows.FieldByName("RONLY").SetAsInteger(params::MachineParam);
        // The kind column is cleared to null rather than set to a string, giving the "no kind"
        // failure.
        if (std::string(c.field) == "RONLY")
            rows.FieldByName("RONLY").Clear();
        else
            rows.FieldByName(c.field).SetAsString(c.value);
        rows.Post();
        // The record number is remembered to show that a refused save leaves the failing row
        // current.
        const int recNo = rows.RecNo();
        EXPECT_EQ(Outcome([&] { logic->Save(); }), c.message);
        EXPECT_EQ(logic->FailedField(), c.failedField);
        // A non-empty message marks a refused save.
        if (*c.message) {
            EXPECT_EQ(rows.RecNo(), recNo) << "the failing row stays current";
            // Focus goes to the grid column of the failing field, for example grdIAJ1.IAJ05.
            EXPECT_EQ(focused.back(), std::string("grdIAJ1.") + c.failedField);
            EXPECT_EQ(Stored(1, "演示接口", "失败命令"), "") << "nothing was saved";
            EXPECT_FALSE(fs::exists(home / "config" / "SSCofig.Xml"));
        } else {
            EXPECT_EQ(informed.back(), "保存成功！");
        }
    }
}

// The value holds a quote inside the password. It must be stored whole, masked by DisplayValue,
// and absent from both the library log and the fixture's logged entries.
TEST_P(ParamsLogicTest, APasswordIsMaskedOnScreenAndInTheLogButStoredWhole) {
    auto logic = Filled();
    const std::string value =
        "Provider=PostgreSQL;Host=db;User ID=yb;Password=Se'cr3t;Initial Catalog=YB";
    SetValue(*logic, "系统设置", "定点医院编码", value);
    EXPECT_EQ(params::DisplayValue("定点医院编码", value),
              "Provider=PostgreSQL;Host=db;User ID=yb;Password=******;Initial Catalog=YB");
    // Clearing the log first leaves only the save's own entries to search.
    host->Library().log.clear();
    logic->Save();
    EXPECT_EQ(Stored(1, "系统设置", "定点医院编码"), value);
    for (const auto& entry : host->Library().log)
        EXPECT_EQ(entry.text.find("Se'cr3t"), std::string::npos)
            << entry.title << ": " << entry.text;
    for (const LoggedEntry& entry : logged)
        EXPECT_EQ(entry.text.find("Se'cr3t"), std::string::npos) << entry.text;
}

// Per these cases, a ConnectionString name masks the value of a Password, PWD or NewPassword key
// up to its ';'. In "PWD = x y;", the spaces after '=' go with the value, giving "PWD =******;".
// An empty value is not masked. CentrePassword is masked whole unless empty, while 中心密码 and a
// remark that mentions "password" are shown as they are.
TEST(ParamsDisplayValue, MasksPasswordsWhereverTheyStand) {
    const struct {
        const char* name;
        const char* value;
        const char* shown;
    } cases[] = {
        {"ConnectionString", "Host=h;Password=abc;Port=5432", "Host=h;Password=******;Port=5432"},
        {"ConnectionString", "Server=s;PWD = x y;", "Server=s;PWD =******;"},
        {"ConnectionString", "user=u;pwd=", "user=u;pwd="},
        {"ConnectionString", "NewPassword=p", "NewPassword=******"},
        {"中心密码", "whatever", "whatever"},
        {"CentrePassword", "whatever", "******"},
        {"CentrePassword", "", ""},
        {"是否启动医保接口", "是", "是"},
        {"备注", "password is not set", "password is not set"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(params::DisplayValue(c.name, c.value), c.shown) << c.name << ": " << c.value;
}

// Per these cases, '/', '\\', tab and newline each become '_', so the name can hold no folder.
// ".." survives as text, and an empty institution leaves only the suffix.
TEST(ParamsScriptFileName, HasNoFoldersOrControlCharacters) {
    const struct {
        const char* institution;
        const char* name;
    } cases[] = {
        {"上海市医保", "上海市医保(保险参数配置).sql"},
        {"../etc/医保", ".._etc_医保(保险参数配置).sql"},
        {"a\\b\tc\nd", "a_b_c_d(保险参数配置).sql"},
        {"", "(保险参数配置).sql"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(params::ScriptFileName(c.institution), c.name) << c.institution;
}

TEST_P(ParamsLogicTest, EditModeNeedsTheDevelopmentDatabaseAndTheAdministrator) {
    {
        // A non-administrator on the development database is offered edit mode but refused. The
        // reserved institution is not added to kbmIAA1, and the block's scope discards this logic
        // before the next one is made.
        administrator = false;
        auto logic = MakeLogic(DevConnection);
        EXPECT_TRUE(logic->EditModeOffered());
        EXPECT_FALSE(logic->SetEditMode(true)) << "refused: not the administrator";
        EXPECT_FALSE(logic->kbmIAA1.Locate("IAA01", params::ReservedInstitution));
    }
    administrator = true;
    auto logic = MakeLogic(DevConnection);
    ASSERT_TRUE(logic->SetEditMode(true));
    // Granting edit mode adds the reserved institution to kbmIAA1 under the name 系统保留.
    ASSERT_TRUE(logic->kbmIAA1.Locate("IAA01", params::ReservedInstitution));
    EXPECT_EQ(data::CurrentText(logic->kbmIAA1, "IAA03"), "系统保留");
    // A second switch into edit mode reports success again.
    EXPECT_TRUE(logic->SetEditMode(true)) << "a second switch adds no second row";
    EXPECT_EQ(Outcome([&] { logic->kbmIAA1.Locate("IAA03", std::string("系统保留")); }), "");

    // Rows added under "系统保留" are reserved; elsewhere global.
    logic->ChooseInstitution(params::ReservedInstitution);
    logic->AddParam();
    EXPECT_EQ(data::CurrentInt(logic->Rows(), "RONLY"), params::ReservedParam);
    EXPECT_EQ(data::CurrentInt(logic->Rows(), "IAA01"), params::ReservedInstitution);
    logic->ChooseInstitution(1);
    const int rows = logic->Rows().RecordCount();
    logic->AddParam();
    EXPECT_EQ(logic->Rows().RecordCount(), rows + 1);
    EXPECT_EQ(data::CurrentInt(logic->Rows(), "RONLY"), params::GlobalParam);
    EXPECT_EQ(data::CurrentInt(logic->Rows(), "IAA01"), 1);
    // The new row's ROWNR exceeds the previous row count, for example above 12 when there were 12
    // rows, so it sorts after the others.
    EXPECT_GT(data::CurrentInt(logic->Rows(), "ROWNR"), rows) << "ordered after the others";

    // Leaving edit mode blocks AddParam again.
    logic->SetEditMode(false);
    EXPECT_FALSE(logic->EditMode());
    EXPECT_EQ(Outcome([&] { logic->AddParam(); }), "请先切换成编辑模式！");
}

TEST_P(ParamsLogicTest, AReservedRowKeepsItsValueOutsideEditMode) {
    auto logic = MakeLogic(DevConnection);
    Go(*logic, "系统设置", "是否启动医保接口");
    const int recNo = logic->Rows().RecNo();
    // A reserved row is read-only outside edit mode.
    EXPECT_TRUE(logic->RowReadOnly(recNo));
    logic->Rows().Edit();
    logic->Rows().FieldByName("IAJ05").SetAsString("  否 ");
    // Cancel discards the typed "  否 ", so EditValue below sees the stored value and leaves "是"
    // unchanged.
    logic->Rows().Cancel();
    logic->EditValue();
    EXPECT_EQ(data::CurrentText(logic->Rows(), "IAJ05"), "是") << "the editor changed nothing";
    ASSERT_TRUE(logic->SetEditMode(true));
    EXPECT_FALSE(logic->RowReadOnly(recNo));
    Go(*logic, "演示接口", "失败命令");
    EXPECT_FALSE(logic->RowReadOnly(logic->Rows().RecNo()));
}

// The editor is chosen by the parameter. ConnectionString opens the connection editor, and
// 住院费用上传设置 opens the upload options with the institution number. Any other value is only trimmed.
TEST_P(ParamsLogicTest, TheValueEditorDependsOnTheParameter) {
    auto logic = MakeLogic(DevConnection);
    ASSERT_TRUE(logic->SetEditMode(true));
    logic->AddParam();
    MemTable& rows = logic->Rows();
    rows.Edit();
    rows.FieldByName("IAJ03").SetAsString("中心连接");
    rows.FieldByName("IAJ04").SetAsString("ConnectionString");
    rows.FieldByName("IAJ05").SetAsString(" Provider=SQLite;Data Source=a.db ");
    rows.Post();

    // A cancelled editor still leaves the value trimmed, and the editor receives the trimmed text.
    connectionEdit.clear(); // cancelled: the trimmed text stays
    logic->EditValue();
    EXPECT_EQ(editorsOpened.back(), "connection:Provider=SQLite;Data Source=a.db");
    EXPECT_EQ(data::CurrentText(rows, "IAJ05"), "Provider=SQLite;Data Source=a.db");
    connectionEdit = "Provider=SQLite;Data Source=b.db";
    logic->EditValue();
    EXPECT_EQ(data::CurrentText(rows, "IAJ05"), connectionEdit);

    Go(*logic, "计划任务", "住院费用上传设置");
    uploadEdit = "<Root UpLoadMethod=\"2\"/>";
    logic->EditValue();
    EXPECT_EQ(editorsOpened.back(), "upload:1");
    EXPECT_EQ(data::CurrentText(rows, "IAJ05"), uploadEdit);

    const std::size_t opened = editorsOpened.size();
    // "  H1  " opens no editor but is stored as "H1".
    SetValue(*logic, "系统设置", "定点医院编码", "  H1  ");
    logic->EditValue();
    EXPECT_EQ(editorsOpened.size(), opened) << "a plain value has no editor";
    EXPECT_EQ(data::CurrentText(rows, "IAJ05"), "H1");
}

TEST_P(ParamsLogicTest, ImportsAReservedDefinitionOnce) {
    // These two rows are the reserved definitions the chooser lists. Sorted by category, 中心接口/超时秒数
    // is first and 系统设置/定点医院编码 second.
    db->Execute("insert into IAJ1 (IAJ01, IAA01, IAJ03, IAJ04, IAJ05, ROWNR, RONLY, IAJ08) values "
                "(90001, -1, '中心接口', '超时秒数', '30', 1, 1, '等待中心应答的秒数'), "
                "(90002, -1, '系统设置', '定点医院编码', '', 2, 1, '')");
    auto logic = MakeLogic(DevConnection);
    ASSERT_TRUE(logic->SetEditMode(true));
    const int rows = logic->Rows().RecordCount();
    chooseRow = 2; // sorted by category: 系统设置/定点医院编码 comes second, and is there
    // Choosing a definition the institution already has adds nothing.
    logic->ImportReserved();
    EXPECT_EQ(logic->Rows().RecordCount(), rows);
    chooseRow = 1;
    logic->ImportReserved();
    // The imported row becomes a global parameter with the definition's description, but its value
    // stays empty for the institution to fill.
    ASSERT_EQ(logic->Rows().RecordCount(), rows + 1);
    Go(*logic, "中心接口", "超时秒数");
    EXPECT_EQ(data::CurrentInt(logic->Rows(), "RONLY"), params::GlobalParam);
    EXPECT_EQ(data::CurrentText(logic->Rows(), "IAJ08"), "等待中心应答的秒数");
    EXPECT_EQ(data::CurrentText(logic->Rows(), "IAJ05"), "") << "the value is the institution's";
    // Importing the same definition again adds nothing, and chooseRow 0 cancels.
    logic->ImportReserved();
    EXPECT_EQ(logic->Rows().RecordCount(), rows + 1) << "imported once";
    chooseRow = 0;
    logic->ImportReserved();
    EXPECT_EQ(logic->Rows().RecordCount(), rows + 1);
    // Saved in edit mode (empty values allowed), it is the institution's parameter.
    logic->Save();
    EXPECT_EQ(Scalar("select RONLY from IAJ1 where IAA01 = 1 and IAJ04 = '超时秒数'"), 2);
}

TEST_P(ParamsLogicTest, ARemovedParameterLeavesTheDatabaseOnSave) {
    auto logic = MakeLogic(DevConnection);
    ASSERT_TRUE(logic->SetEditMode(true));
    Go(*logic, "演示接口", "读卡器端口");
    // Answering No keeps the row, and the question names the parameter.
    answerYes = false;
    logic->DeleteParam();
    EXPECT_EQ(questions.back(), "您确定要删除参数(读卡器端口)吗？");
    EXPECT_TRUE(logic->Rows().Locate("IAJ04", std::string("读卡器端口")));
    answerYes = true;
    logic->DeleteParam();
    EXPECT_FALSE(logic->Rows().Locate("IAJ04", std::string("读卡器端口")));
    // Deleting only removes the row from memory; the database row goes on Save, and only for the
    // chosen institution.
    EXPECT_EQ(Stored(1, "演示接口", "读卡器端口"), "USB") << "kept until saved";
    logic->Save();
    EXPECT_EQ(Stored(1, "演示接口", "读卡器端口"), "(none)");
    EXPECT_EQ(Stored(2, "演示接口", "读卡器端口"), "USB") << "other institutions keep theirs";
}

TEST_P(ParamsLogicTest, TogglesBetweenGlobalAndMachineParameters) {
    auto logic = MakeLogic(DevConnection);
    ASSERT_TRUE(logic->SetEditMode(true));
    Go(*logic, "系统设置", "定点医院编码");
    // ToggleMachine flips a row between global and machine parameter; on a reserved row it refuses
    // with a message instead.
    logic->ToggleMachine();
    EXPECT_EQ(data::CurrentInt(logic->Rows(), "RONLY"), params::MachineParam);
    logic->ToggleMachine();
    EXPECT_EQ(data::CurrentInt(logic->Rows(), "RONLY"), params::GlobalParam);
    Go(*logic, "系统设置", "是否启动医保接口");
    EXPECT_EQ(Outcome([&] { logic->ToggleMachine(); }), "只有全局参数和本机参数可以相互切换！");
}

TEST_P(ParamsLogicTest, ExportsTheRowsAsAScriptInGbk) {
    auto logic = MakeLogic(DevConnection);
    ASSERT_TRUE(logic->SetEditMode(true));
    SetValue(*logic, "系统设置", "定点医院编码", "H'1");
    // An empty scriptPath cancels the file chooser. The proposed name it was shown must end with
    // the script suffix and contain no '/'.
    scriptPath.clear();
    logic->ExportScript();
    const std::string proposed = editorsOpened.back();
    EXPECT_TRUE(proposed.ends_with("(保险参数配置).sql")) << proposed;
    EXPECT_EQ(proposed.find('/'), std::string::npos) << proposed;
    EXPECT_TRUE(informed.empty()) << "cancelled: nothing written";

    scriptPath = (home / "params.sql").string();
    logic->ExportScript();
    EXPECT_EQ(informed.back(), "导出完成.");
    std::ifstream in(scriptPath, std::ios::binary);
    // The file is read in binary so the CRLF line ends survive, then converted from GBK so it can
    // be compared with the UTF-8 literals.
    const std::string script = GbkToUtf8(std::string(std::istreambuf_iterator<char>(in), {}));
    EXPECT_NE(script.find("and IAJ03 = '系统设置' and IAJ04 = '定点医院编码')\r\n"),
              std::string::npos)
        << script;
    // "H'1" appears as 'H''1' because single quotes are doubled in the script. Rows of institution
    // 2 must not appear.
    EXPECT_NE(script.find("'H''1'"), std::string::npos) << "quotes doubled";
    EXPECT_EQ(script.find("IAA01 = 2 "), std::string::npos) << "only the chosen institution";

    // The reserved institution has no rows here, so the export is refused with the empty-list
    // message.
    logic->ChooseInstitution(params::ReservedInstitution);
    EXPECT_EQ(Outcome([&] { logic->ExportScript(); }), "保险参数列表为空，不能生成SQL脚本！");
}

INSTANTIATE_TEST_SUITE_P(Backends, ParamsLogicTest, ::testing::Values("sqlite", "postgresql"));

} // namespace
} // namespace vx::test
