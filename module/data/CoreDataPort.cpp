#include "data/CoreDataPort.h"

#include "errors/VxError.h"
#include "frame/TVxApplication.h"
#include "records/RecordServices.h"

namespace vx::data {

void LoadText(TCoreDM& dm, vx::MemTable& into, const std::string& text, LoadOptions options) {
    dm.OpenSQLTextIntoMemTable(into, text, nullptr, options.viaConnection, options.rebuild,
                               options.keepReadOnly);
}

void LoadNumber(TCoreDM& dm, vx::MemTable& into, int sqlNumber, std::span<const SqlArg> args,
                LoadOptions options) {
    dm.OpenFormattedSQLIntoMemTable(into, args, nullptr, options.viaConnection, options.rebuild,
                                    options.keepReadOnly, sqlNumber);
}

void CoreDataPort::Rows(int sqlNumber, std::span<const SqlArg> args, vx::MemTable& into) {
    TCoreDM& dm = CoreDM();
    if (args.empty()) {
        // A text without arguments is run as it is: nothing is formatted into it.
        const LoadOptions options;
        dm.OpenSQLNumberIntoMemTable(into, sqlNumber, nullptr, options.viaConnection,
                                     options.rebuild, options.keepReadOnly);
        return;
    }
    LoadNumber(dm, into, sqlNumber, args);
}

void CoreDataPort::BoundRows(int sqlNumber, const std::map<std::string, vx::Variant>& params,
                             vx::MemTable& into, const std::string& remark) {
    TCoreDM& dm = CoreDM();
    auto query = dm.NewQuery(true);
    query->SetText(dm.GetSQL(sqlNumber));
    for (const auto& [name, value] : params)
        if (query->FindParam(name))
            query->SetParam(name, value);
    constexpr int StatementLogLevel = 4;
    dm.ExecuteDataSet(*query, /*open*/ true, StatementLogLevel, remark, /*logDetail*/ true,
                      /*rollbackOnError*/ false, /*useConnectionExecute*/ false);
    into.LoadFromRowSource(*query, vx::LoadMode::Rebuild, true);
}

std::string CoreDataPort::StatementText(int sqlNumber, std::span<const SqlArg> args) {
    return CoreDM().GetFormattedSQL(sqlNumber, args);
}

void CoreDataPort::TextRows(const std::string& text, vx::MemTable& into) {
    LoadText(CoreDM(), into, text);
}

bool CoreDataPort::Pick(const PickRequest& request, PickedRow& row) {
    if (!m_pick)
        throw vx::VxError("公共检索窗口启动失败.");
    return m_pick(request, row);
}

void CoreDataPort::WriteLog(int level, const std::string& source, const std::string& text,
                            const std::string& title) {
    if (TVxApplication* bridge = AppBridgePtr())
        bridge->WriteLog(level, source, text, title);
}

std::string CoreDataPort::DatabaseName() {
    return CoreDM().MainConnection().DatabaseName();
}

int CoreDataPort::CompareDBVersion(const std::string& version) {
    vx::core::IRecordServices* services = vx::core::RecordServicesPtr();
    return services ? services->CompareDBVersion(version) : 1;
}

vx::DateTime CoreDataPort::ServerNow() {
    return CoreDM().ServerNow();
}

} // namespace vx::data
