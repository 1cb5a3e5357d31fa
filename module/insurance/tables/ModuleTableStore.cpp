/*
 * Implements the table store the catalogue table helpers use: statement numbers become calls on
 * the core data module, and XML documents come from the host bridge. Positional statements
 * (Execute, Open) pass their variants through SqlArgs. Named statements fetch the statement text,
 * bind each parameter by name and can load the resulting rows into a MemTable. TableStoreListener
 * installs a new store on event 0 and removes it on event 1.
 */
#include "insurance/tables/ModuleTableStore.h"

#include "data/SqlArg.h"
#include "data/TCoreDM.h"
#include "errors/VxError.h"
#include "frame/TVxApplication.h"
#include "text/Format.h"

#include <memory>

namespace vx {

namespace {

// Converts each variant into an SqlArg, keeping the argument order the positional statement
// expects.
SqlArgs ToSqlArgs(const std::vector<vx::Variant>& args) {
    SqlArgs result;
    result.reserve(args.size());
    for (const vx::Variant& value : args)
        result.emplace_back(value);
    return result;
}

/// The first `size` characters of UTF-8 text.
std::string CutToSize(const std::string& text, int size) {
    // Counts characters, not bytes: UTF-8 continuation bytes (10xxxxxx) are skipped, so the text
    // is only ever cut before a character's lead byte. For "aé" with size 1, the cut comes at byte
    // 1 and gives "a". Size 0 gives an empty text, and a text no longer than size comes back
    // whole.
    int characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        if (characters++ == size)
            return text.substr(0, i);
    }
    return text;
}

} // namespace

std::string ModuleTableStore::StatementText(int sqlNumber) {
    const std::string text = CoreDM().GetSQL(sqlNumber);
    TCoreDM::CheckFetchedText(text);
    return text;
}

void ModuleTableStore::Execute(int sqlNumber, const std::vector<vx::Variant>& args) {
    const SqlArgs sqlArgs = ToSqlArgs(args);
    std::unique_ptr<vx::db::Query> query = CoreDM().NewQuery(false);
    CoreDM().RunSQLNumber(*query, sqlNumber, sqlArgs, 2);
}

void ModuleTableStore::Open(int sqlNumber, const std::vector<vx::Variant>& args,
                            vx::MemTable& into) {
    const SqlArgs sqlArgs = ToSqlArgs(args);
    CoreDM().OpenFormattedSQLIntoMemTable(into, sqlArgs, {}, false, true, false, sqlNumber);
}

void ModuleTableStore::ExecuteNamed(int sqlNumber, const std::vector<vx::core::TStoreParam>& params,
                                    vx::MemTable* result, const std::string& logCaption) {
    TCoreDM& dm = CoreDM();
    // A named-parameter query, unlike the positional one in Execute; its text must be set before
    // FindParam can see the parameters.
    std::unique_ptr<vx::db::Query> query = dm.NewQuery(true);
    query->SetText(StatementText(sqlNumber));
    // Binding stops at the first parameter the text does not contain, so nothing is executed with
    // a partial set.
    for (const vx::core::TStoreParam& p : params) {
        vx::db::Parameter* parameter = query->FindParam(p.name);
        if (!parameter)
            throw vx::VxError(vx::Format("语句%d没有参数:%s", {sqlNumber, p.name}));
        parameter->type = p.type;
        parameter->value = p.size > 0 && p.value.IsText()
                               ? vx::Variant(CutToSize(p.value.AsText(), p.size))
                               : p.value;
    }
    // Whether a result set is expected follows from whether the caller passed a MemTable; only
    // then are the rows reloaded into it.
    dm.ExecuteDataSet(*query, result != nullptr, 4, logCaption, true, true, false);
    if (result) {
        result->Close();
        result->LoadFromRowSource(*query, vx::LoadMode::Rebuild);
    }
}

vx::ComPtr<vx::hostapi::TVXXMLDocument> ModuleTableStore::CreateXmlDocument() {
    return AppBridge().CreateXMLDocument();
}

void TableStoreListener(std::uint8_t event) {
    // Any event other than 0 or 1 leaves the installed store as it is.
    if (event == 0)
        vx::core::InstallTableStore(std::make_shared<ModuleTableStore>());
    else if (event == 1)
        vx::core::InstallTableStore(nullptr);
}

} // namespace vx
