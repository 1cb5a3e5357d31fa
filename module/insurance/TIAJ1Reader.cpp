/*
 * Keeps an institution's interface parameters as IAJ1 rows in a memory table. Rows whose RONLY
 * equals MachineParam are workstation values, stored in an XML file under the host's config path
 * as Root/IAA1[IAA01]/<category> elements with one attribute per name. Reload loads the rows by
 * RowsStatement and then overlays the file's values. Save writes every row to the database as one
 * bound XML document, then writes the machine values back into the file, replacing it atomically.
 * Other methods look values up by category and name, move the rows through a host XML document at
 * /Root/IAJ1, or render them as an insert-if-missing script.
 */
#include "insurance/TIAJ1Reader.h"

#include "data/TCoreDM.h"
#include "db/SqlLiteral.h"
#include "errors/VxError.h"
#include "frame/TVxApplication.h"
#include "text/Format.h"
#include "xml/DataSetXmlReader.h"
#include "xml/DataSetXmlWriter.h"
#include "xml/XmlDocument.h"

#include <pugixml.hpp>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace vx {

namespace fs = std::filesystem;

namespace {

/// The institution's element: the first IAA1 child of Root whose IAA01 is the id.
pugi::xml_node FindInstitutionNode(const pugi::xml_document& document, int institution) {
    // The first match wins. A missing Root gives no match, and an IAA1 with a missing or
    // non-numeric IAA01 reads as 0.
    for (pugi::xml_node node : document.child("Root").children("IAA1"))
        if (node.attribute("IAA01").as_int(0) == institution)
            return node;
    return {};
}

constexpr const char* LogSource = "保险接口参数";

/// "YYYYMMDDHHNNSS" of the local time, for names of files kept aside.
std::string TimeStamp() {
    // localtime_r fills a caller-owned struct; the 14-digit stamp has one-second resolution and
    // fits the 32-byte buffer.
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
    return text;
}

/// A free name beside `path` for keeping an unreadable workstation file.
std::string AsideName(const std::string& path) {
    // Two asides in the same second would share a name, so -2, -3 and so on are appended until the
    // name is free; the stamp is taken again on each try.
    std::string aside = path + ".bad-" + TimeStamp();
    for (int n = 2; fs::exists(aside); ++n)
        aside = path + ".bad-" + TimeStamp() + "-" + std::to_string(n);
    return aside;
}

/// Writes the document to a temporary file beside `path` and renames it over `path`, so that
/// a crash or a full disk never leaves half a file. With `keepAside`, the file it replaces is
/// first copied to a free name, which is returned: only once the replacement is written, so
/// the settings the old file may still hold are never lost and `path` never goes missing.
std::string SaveAtomically(const pugi::xml_document& document, const std::string& path,
                           bool keepAside) {
    // The pid in the temporary name keeps two processes saving at once from writing the same
    // temporary file; a failed save removes it.
    const std::string temporary = path + ".tmp-" + std::to_string(::getpid());
    std::error_code error;
    if (!document.save_file(temporary.c_str(), "\t", pugi::format_default, pugi::encoding_utf8)) {
        fs::remove(temporary, error);
        throw VxError("写入工作站参数文件失败: " + temporary);
    }
    std::string aside;
    if (keepAside) {
        aside = AsideName(path);
        // The copy is made only after the new content is safely on disk, and AsideName picked a
        // name that did not exist, so copy_file does not meet an existing target.
        if (!fs::copy_file(path, aside, error)) {
            fs::remove(temporary, error);
            throw VxError("保留无法读取的工作站参数文件失败: " + aside);
        }
    }
    // The temporary file lies in the same directory as `path`, so the rename swaps the file in one
    // step; on failure `path` still holds the old file, so the aside copy is removed as well.
    fs::rename(temporary, path, error);
    if (error) {
        fs::remove(temporary, error);
        if (!aside.empty())
            fs::remove(aside, error);
        throw VxError("保存工作站参数文件失败: " + path);
    }
    return aside;
}

// The category becomes an element name and the name becomes an attribute name, so each must be a
// valid XML name; the check raises before anything is saved, leaving the file as it was.
void CheckXmlName(const std::string& name, const std::string& what) {
    if (!vx::core::IsValidXmlName(name))
        throw VxError("本机参数的" + what + "(" + name + ")不能作为XML名称写入工作站参数文件");
}

} // namespace

std::string TIAJ1Reader::WorkstationFilePath() {
    return AppBridge().GetPathInfo().ConfigPath + WorkstationFileName;
}

// Choosing the current institution again does nothing, so rows edited but not saved are kept.
void TIAJ1Reader::SetInstitution(int institution) {
    if (institution == m_institution)
        return;
    m_institution = institution;
    Reload();
}

// Events stay suspended through the load and the file overlay, so the row-by-row edits do not
// reach bound views; on failure they are restored before rethrowing, so the table does not stay
// silent.
void TIAJ1Reader::Reload() {
    TCoreDM& dm = CoreDM();
    dm.SuspendEvents(m_rows);
    try {
        const SqlArg args[] = {SqlArg(m_institution)};
        dm.OpenFormattedSQLIntoMemTable(m_rows, args, nullptr, false, true, false, RowsStatement);
        if (HasMachineParams())
            ApplyWorkstationFile();
    } catch (...) {
        dm.RestoreEvents(m_rows, FireEvents::AfterScroll);
        throw;
    }
    // Bound views follow the freshly loaded rows once.
    dm.RestoreEvents(m_rows, FireEvents::AfterScroll);
}

// Each early return leaves the database values in place. For a listed category an attribute
// missing from the file reads as an empty string, so that row's IAJ05 becomes empty; a missing
// category element leaves its rows untouched.
void TIAJ1Reader::ApplyWorkstationFile() {
    if (m_rows.IsEmpty())
        return;
    const std::string path = WorkstationFilePath();
    std::error_code error;
    // The error_code overload makes an inaccessible path count as absent instead of throwing.
    if (!std::filesystem::is_regular_file(path, error))
        return;
    // A file that cannot be read counts as absent: the database values stand.
    pugi::xml_document document;
    if (!document.load_file(path.c_str()))
        return;
    const pugi::xml_node institution = FindInstitutionNode(document, m_institution);
    if (!institution)
        return;
    for (m_rows.First(); !m_rows.Eof(); m_rows.Next()) {
        if (m_rows.FieldByName("RONLY").AsInteger() != MachineParam)
            continue;
        const std::string category = m_rows.FieldByName("IAJ03").AsString();
        const pugi::xml_node values = institution.child(category.c_str());
        if (!values)
            continue;
        const std::string name = m_rows.FieldByName("IAJ04").AsString();
        m_rows.Edit();
        m_rows.FieldByName("IAJ05").SetAsString(values.attribute(name.c_str()).value());
        m_rows.Post();
    }
}

// Both an inactive table and a missing pair give an empty string, which cannot be told apart from
// a stored empty value; category and name match without regard to case.
std::string TIAJ1Reader::GetValue(const std::string& category, const std::string& name) {
    if (!m_rows.Active())
        return {};
    vx::LocateOptions options;
    options.caseInsensitive = true;
    if (!m_rows.Locate("IAJ03;IAJ04", {vx::Variant(category), vx::Variant(name)}, options))
        return {};
    return m_rows.FieldByName("IAJ05").AsString();
}

// A stored empty value also gives the fallback: an empty "Port" with fallback "80" returns "80".
std::string TIAJ1Reader::GetValueDef(const std::string& category, const std::string& name,
                                     const std::string& fallback) {
    std::string value = GetValue(category, name);
    return value.empty() ? fallback : value;
}

// Reads cells by row index without moving the cursor, and returns false when the table has no
// RONLY column.
bool TIAJ1Reader::HasMachineParams() const {
    if (!m_rows.Active())
        return false;
    const int column = m_rows.FieldIndex("RONLY");
    if (column < 0)
        return false;
    for (int row = 0; row < m_rows.RecordCount(); ++row)
        if (m_rows.ValueAt(row, column).AsInt() == MachineParam)
            return true;
    return false;
}

// Uses the default row element, whereas SaveToDatabase writes Item rows.
void TIAJ1Reader::WriteXML(vx::hostapi::TVXXMLDocument& document) {
    vx::core::WriteDataSetXML(m_rows, document, "/Root/IAJ1");
}

// The database is written first, so a raised database error leaves the file unwritten, while a
// failed file write comes after the database save has already run.
void TIAJ1Reader::Save() {
    SaveToDatabase();
    if (HasMachineParams())
        WriteWorkstationFile();
}

// The row count only feeds the log line; the log shows the statement and the count, not the
// document.
void TIAJ1Reader::SaveToDatabase() {
    vx::ComPtr<vx::hostapi::TVXXMLDocument> document = AppBridge().CreateXMLDocument();
    vx::core::DataSetXmlOptions options;
    options.rowElement = "Item";
    const int rows = vx::core::WriteDataSetXML(m_rows, *document, "/Root/IAJ1", options);
    std::string xml;
    document->GetXML(xml);

    TCoreDM& dm = CoreDM();
    const std::string text = dm.GetSQL(SaveStatement);
    TCoreDM::CheckFetchedText(text);
    std::unique_ptr<vx::db::Query> query = dm.NewQuery(true);
    query->SetText(text);
    // The document travels as a bound value: it never becomes statement text, and the
    // statement log shows the parameter's name, not the values (some are passwords).
    vx::db::Parameter* parameter = query->FindParam(DocumentParam);
    if (!parameter)
        throw VxError(vx::Format("语句%d没有接收文档的参数(:%s)，不能保存接口参数",
                                 {SaveStatement, std::string(DocumentParam)}));
    parameter->value = vx::Variant(xml);
    AppBridge().WriteLog(
        4, LogSource, vx::Format("保存保险机构(%d)的接口参数%d行: %s", {m_institution, rows, text}),
        "SQL执行");
    dm.ExecuteDataSet(*query, false, 4, "保存接口参数", false, false, false);
}

// A readable file is loaded with its declaration, and only this institution's attributes are set,
// so other institutions and extra attributes survive. An unreadable file is reset and rebuilt from
// the rows, and the old one is kept aside.
void TIAJ1Reader::WriteWorkstationFile() {
    if (m_rows.IsEmpty())
        return;
    const std::string path = WorkstationFilePath();
    pugi::xml_document document;
    std::error_code error;
    std::string unreadable; // why the present file could not be read; empty when it could
    if (fs::exists(path, error)) {
        const pugi::xml_parse_result parsed =
            document.load_file(path.c_str(), pugi::parse_default | pugi::parse_declaration);
        if (!parsed) {
            document.reset();
            unreadable = parsed.description();
        }
    }
    // A declaration is added only when the document does not already start with one.
    if (document.first_child().type() != pugi::node_declaration) {
        pugi::xml_node declaration = document.prepend_child(pugi::node_declaration);
        declaration.append_attribute("version") = "1.0";
        declaration.append_attribute("encoding") = "UTF-8";
    }
    pugi::xml_node institution = FindInstitutionNode(document, m_institution);
    // A new IAA1 is appended under Root, and Root is created when the document has none.
    if (!institution) {
        pugi::xml_node root = document.child("Root");
        if (!root)
            root = document.append_child("Root");
        institution = root.append_child("IAA1");
    }
    pugi::xml_attribute id = institution.attribute("IAA01");
    if (!id)
        id = institution.append_attribute("IAA01");
    // IAA01 is written on every save, even on an element found by it.
    id.set_value(std::to_string(m_institution).c_str());

    // The loop moves the cursor, so the current row is restored afterwards; when a name check
    // raises, controls are re-enabled but the cursor is left where the loop stopped.
    const vx::Bookmark current = m_rows.GetBookmark();
    m_rows.DisableControls();
    try {
        for (m_rows.First(); !m_rows.Eof(); m_rows.Next()) {
            if (m_rows.FieldByName("RONLY").AsInteger() != MachineParam)
                continue;
            const std::string category = m_rows.FieldByName("IAJ03").AsString();
            const std::string name = m_rows.FieldByName("IAJ04").AsString();
            CheckXmlName(category, "分类");
            CheckXmlName(name, "名称");
            pugi::xml_node values = institution.child(category.c_str());
            if (!values)
                values = institution.append_child(category.c_str());
            // Values already present are overwritten; attributes whose rows are gone stay in the
            // file.
            pugi::xml_attribute value = values.attribute(name.c_str());
            if (!value)
                value = values.append_attribute(name.c_str());
            value.set_value(m_rows.FieldByName("IAJ05").AsString().c_str());
        }
    } catch (...) {
        m_rows.EnableControls();
        throw;
    }
    if (m_rows.BookmarkValid(current))
        m_rows.GotoBookmark(current);
    m_rows.EnableControls();
    // The old file is kept aside only when it was present but unreadable, and the aside name is
    // logged so its settings can be recovered.
    const std::string aside = SaveAtomically(document, path, !unreadable.empty());
    if (!aside.empty())
        AppBridge().WriteLog(5, LogSource,
                             "工作站参数文件无法读取(" + unreadable + ")，已另存为" + aside +
                                 "，改写新文件",
                             "工作站参数文件");
}

// The node is checked first so that a document without /Root/IAJ1 raises before the rows are
// touched.
void TIAJ1Reader::ReadXML(vx::hostapi::TVXXMLDocument& document) {
    vx::ComPtr<vx::hostapi::TVXXMLNode> node;
    if (vx::Failed(document.SelectNode("/Root/IAJ1", node.Put())) || !node)
        throw VxError("接口参数文档中没有/Root/IAJ1节点");
    vx::core::ReadDataSetXML(m_rows, document, "/Root/IAJ1");
}

// An inactive table gives an empty script. Each row becomes its own batch ended by Go, guarded by
// an existence check on institution, category and name, so running the script again adds only
// missing rows. Text values pass through QuoteText and integers through %d, and lines end in CRLF.
std::string TIAJ1Reader::BuildSQLScript() {
    std::string script;
    if (!m_rows.Active())
        return script;
    m_rows.DisableControls();
    try {
        for (m_rows.First(); !m_rows.Eof(); m_rows.Next()) {
            const std::string category = vx::db::QuoteText(m_rows.FieldByName("IAJ03").AsString());
            const std::string name = vx::db::QuoteText(m_rows.FieldByName("IAJ04").AsString());
            script += vx::Format("if not Exists(Select * from IAJ1 where IAA01 = %d and IAJ03 = %s "
                                 "and IAJ04 = %s)\r\n",
                                 {m_institution, category, name});
            script += "BEGIN\r\n";
            script += "  Declare @Max_IAJ01 INT\r\n";
            script += "  Exec Core_NewID 'IAJ1', 'IAJ01', @Max_IAJ01 out\r\n";
            script +=
                "  Insert Into IAJ1(IAJ01, IAA01, IAJ03, IAJ04, IAJ05, ROWNR, RONLY, IAJ08)\r\n";
            // Every row draws its own key: adding the row's position to one drawn key would
            // take keys that the counter hands out again later.
            script += vx::Format("  SELECT @Max_IAJ01, %d, %s, %s, %s, %d, %d, %s\r\n",
                                 {m_institution, category, name,
                                  vx::db::QuoteText(m_rows.FieldByName("IAJ05").AsString()),
                                  m_rows.FieldByName("ROWNR").AsInteger(),
                                  m_rows.FieldByName("RONLY").AsInteger(),
                                  vx::db::QuoteText(m_rows.FieldByName("IAJ08").AsString())});
            script += "END\r\n";
            script += "Go\r\n";
        }
    } catch (...) {
        m_rows.EnableControls();
        throw;
    }
    m_rows.EnableControls();
    return script;
}

} // namespace vx
