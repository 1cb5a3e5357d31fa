// The driver side writes the hospital's settlement rows (IAS1): the module only reads them, and
// the refund and charge-record windows find settlements there. The rows go through the
// database connection the host shares; a host that shares none gets no rows.
#include "DemoOutpatient.h"

#include "com/ComPtr.h"
#include "db/Query.h"
#include "hostapi/DbConnection.h"
#include "values/DateTime.h"

#include <pugixml.hpp>

namespace vx::demo {

namespace {

std::string Attr(const pugi::xml_node& row, const char* name) {
    return row.attribute(name).value();
}

Variant IntOrNull(const pugi::xml_node& row, const char* name) {
    const std::string text = Attr(row, name);
    return text.empty() ? Variant() : Variant(Variant(text).AsInt());
}

Variant TextOrNull(const pugi::xml_node& row, const char* name) {
    const std::string text = Attr(row, name);
    return text.empty() ? Variant() : Variant(text);
}

Variant MoneyOrNull(const pugi::xml_node& row, const char* name) {
    const std::optional<Currency> value = Currency::Parse(Attr(row, name));
    return value ? Variant(*value) : Variant();
}

} // namespace

std::shared_ptr<db::Connection> HospitalConnection(hostapi::IVxApplication* host) {
    if (!host)
        return nullptr;
    ComPtr<IUnknown> library;
    std::string text;
    if (Failed(host->GetLibrary(library.Put(), 0, text)) || !library)
        return nullptr;
    ComPtr<hostapi::IVXLibrary> typed = library.As<hostapi::IVXLibrary>();
    ComPtr<IUnknown> object;
    if (!typed || Failed(typed->ConnectionObject(object.Put())) || !object)
        return nullptr;
    ComPtr<hostapi::IVXDbConnection> connection = object.As<hostapi::IVXDbConnection>();
    return connection ? connection->Connection() : nullptr;
}

void RecordHospitalSettlement(db::Connection& db, int institution, const pugi::xml_node& pay,
                              const pugi::xml_node& registration) {
    db::Query next(db);
    next.SetText("select coalesce(max(IAS01), 0) + 1 from IAS1");
    next.Open();
    next.Next();
    const Variant id = Variant(next.Value(0).AsInt());
    next.Close();
    db::Query insert(db);
    insert.SetText(
        "insert into IAS1 (IAS01, VAI01, IAR01, ACF01, IAA01, IAB02, IAI03, IAK05, IAR25, IAS12, "
        "IAS28, IAS31, IAS32, IAS33, BCE01, BCE03, IAS37, IAS38, IAS39, IAS40, IAS41, IAS42, "
        "IAQ13, IAS45, IAS46, VAI01C, IsSuccess) values (:IAS01, :VAI01, :IAR01, :ACF01, :IAA01, "
        ":IAB02, :IAI03, :IAK05, :IAR25, :IAS12, :IAS28, :IAS31, :IAS32, :IAS33, :BCE01, :BCE03, "
        ":IAS37, :IAS38, :IAS39, :IAS40, :IAS41, :IAS42, :IAQ13, :IAS45, :IAS46, :VAI01C, "
        ":IsSuccess)");
    insert.SetParam("IAS01", id)
        .SetParam("VAI01", IntOrNull(pay, "VAI01"))
        .SetParam("IAR01", IntOrNull(registration, "IAR01"))
        .SetParam("ACF01", IntOrNull(pay, "ACF01"))
        .SetParam("IAA01", Variant(institution))
        .SetParam("IAB02", TextOrNull(registration, "IAB02"))
        .SetParam("IAI03", TextOrNull(registration, "IAI03"))
        .SetParam("IAK05", TextOrNull(registration, "IAK05"))
        .SetParam("IAR25", TextOrNull(registration, "IAR25"))
        .SetParam("IAS12", TextOrNull(pay, "IAS12"))
        .SetParam("IAS28", Variant(DateTime::Now()))
        .SetParam("IAS31", IntOrNull(pay, "IAS31"))
        .SetParam("IAS32", MoneyOrNull(pay, "IAS32"))
        .SetParam("IAS33", MoneyOrNull(pay, "IAS33"))
        .SetParam("BCE01", IntOrNull(pay, "BCE01"))
        .SetParam("BCE03", TextOrNull(pay, "BCE03"))
        .SetParam("VAI01C", TextOrNull(pay, "VAI01C"))
        .SetParam("IsSuccess", IntOrNull(pay, "IsSuccess"));
    for (const char* money :
         {"IAS37", "IAS38", "IAS39", "IAS40", "IAS41", "IAS42", "IAQ13", "IAS45", "IAS46"})
        insert.SetParam(money, MoneyOrNull(pay, money));
    insert.ExecSQL();
}

void MarkHospitalSettlementRefunded(db::Connection& db, int institution,
                                    const std::string& serial) {
    db::Query update(db);
    update.SetText("update IAS1 set IAS31 = 3 where IAA01 = :IAA01 and IAS12 = :IAS12");
    update.SetParam("IAA01", Variant(institution)).SetParam("IAS12", Variant(serial));
    update.ExecSQL();
}

} // namespace vx::demo
