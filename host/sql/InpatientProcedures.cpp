/*
 * Implements Insur_VAJ1_OwnPay and Insur_Inpatient_Clear. The first parses an XML document into
 * (VAJ01, VAJ39) pairs and validates every row before any write. It then sets VAJ39 in both VAJ1
 * and VAJ1_2 and reports the total number of rows changed. The second checks that the stay belongs
 * to the patient, that an optional IAR01 is an insured registration of that stay, and that the
 * stay has no settlement with IAS31 = 1. It then removes the stay's IAQ1 rows, clears its VBM2
 * amounts and deletes its IAR1 rows with ACF01 = 2. Both write inside db::InTransaction.
 */
#include "sql/InpatientProcedures.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "errors/VxError.h"
#include "text/Format.h"

#include <pugixml.hpp>

#include <charconv>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vx::host {

namespace {

// The whole text must parse as an int. Empty text, leading spaces, trailing characters or an
// out-of-range value give nullopt.
std::optional<int> WholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

/// (VAJ01, VAJ39) of every row, all read before anything is written.
std::vector<std::pair<int, int>> OwnPayRows(const Variant& document) {
    const std::string procedure = "Insur_VAJ1_OwnPay";
    if (document.IsNull() || document.AsText().empty())
        throw VxError(procedure + "需要一个XML文档参数");
    pugi::xml_document xml;
    if (!xml.load_string(document.AsText().c_str()))
        throw VxError(procedure + ": 参数不是有效的XML文档");
    std::vector<std::pair<int, int>> rows;
    int number = 0;
    // A document without Root/VAJ1 yields no rows, and the procedure then changes nothing.
    for (const pugi::xml_node row : xml.child("Root").child("VAJ1").children("Ie")) {
        ++number;
        // An absent VAJ01 reads as empty text and fails here, as do zero and negative ids. number
        // is the 1-based position of the Ie row, shown in the message.
        const std::optional<int> fee = WholeNumber(row.attribute("VAJ01").value());
        if (!fee || *fee <= 0)
            throw VxError(Format("%s: 第%d行的VAJ01“%s”不是有效的费用明细ID",
                                 {procedure, number, std::string(row.attribute("VAJ01").value())}));
        const std::string flag = row.attribute("IsOwnPay").value();
        // Only the exact strings "0" and "1" pass; for example, "true" or " 1" throws.
        if (flag != "0" && flag != "1")
            throw VxError(Format("%s: 第%d行的IsOwnPay“%s”只能是0或1", {procedure, number, flag}));
        rows.emplace_back(*fee, flag == "1" ? 1 : 0);
    }
    return rows;
}

void SaveOwnPay(db::Connection& connection, db::ProcedureCall& call) {
    const std::vector<std::pair<int, int>> rows = OwnPayRows(call.Arg(0));
    std::int64_t changed = 0;
    db::InTransaction(connection, [&] {
        for (const auto& [fee, ownPay] : rows) {
            // Each fee is updated in both tables, and changed sums the rows hit in each. Three
            // fees found in VAJ1 alone therefore report 3.
            for (const char* table : {"VAJ1", "VAJ1_2"}) {
                db::Query update(connection);
                update.SetText(std::string("update ") + table +
                               " set VAJ39 = :VAJ39 where VAJ01 = :VAJ01");
                update.SetParam("VAJ39", Variant(ownPay)).SetParam("VAJ01", Variant(fee));
                changed += update.ExecSQL();
            }
        }
    });
    call.SetRowsAffected(changed);
}

int PositiveArg(db::ProcedureCall& call, std::size_t index, const char* caption) {
    const Variant& value = call.Arg(index);
    // Null values and values up to 0 are rejected using the 64-bit value, before it is narrowed to
    // int.
    if (value.IsNull() || value.AsInt64() <= 0)
        throw VxError(std::string("Insur_Inpatient_Clear: 无效的") + caption);
    return value.AsInt();
}

std::int64_t Count(db::Connection& connection, const std::string& sql, int stay) {
    db::Query query(connection);
    query.SetText(sql);
    query.SetParam("VAE01", Variant(stay));
    query.Open();
    // No result row counts as 0.
    return query.Next() ? query.Value(0).AsInt64() : 0;
}

void ExecForStay(db::Connection& connection, const std::string& sql, int stay) {
    db::Query query(connection);
    query.SetText(sql);
    query.SetParam("VAE01", Variant(stay));
    query.ExecSQL();
}

void ClearInpatient(db::Connection& connection, db::ProcedureCall& call) {
    if (call.ArgCount() != 3)
        throw VxError("Insur_Inpatient_Clear 需要3个参数(IAR01, VAE01, VAA01)");
    const Variant registration = call.Arg(0);
    const int stay = PositiveArg(call, 1, "住院登记ID(VAE01)");
    const int patient = PositiveArg(call, 2, "病人ID(VAA01)");
    db::InTransaction(connection, [&] {
        db::Query owner(connection);
        owner.SetText("select VAA01 from VAE1 where VAE01 = :VAE01");
        owner.SetParam("VAE01", Variant(stay));
        owner.Open();
        // A missing stay and a stay that belongs to another patient give the same error.
        if (!owner.Next() || owner.Value(0).AsInt() != patient)
            throw VxError(
                Format("住院登记(VAE01=%d)不存在或不属于病人(VAA01=%d)！", {stay, patient}));
        owner.Close();
        // IAR01 is optional. A null value, or one up to 0, skips the check that it is an insured
        // (ACF01 = 2) registration of this stay.
        if (!registration.IsNull() && registration.AsInt64() > 0) {
            db::Query own(connection);
            own.SetText("select count(*) from IAR1 where IAR01 = :IAR01 and VAA07 = :VAE01 "
                        "and ACF01 = 2");
            own.SetParam("IAR01", registration).SetParam("VAE01", Variant(stay));
            own.Open();
            if (!own.Next() || own.Value(0).AsInt64() == 0)
                throw VxError(Format("医保登记(IAR01=%d)不是该住院(VAE01=%d)的登记！",
                                     {registration.AsInt(), stay}));
        }
        // A settlement in force pays from these rows: they must stay as they are.
        if (Count(connection,
                  "select count(*) from IAS1 s join IAR1 r on r.IAR01 = s.IAR01 where "
                  "r.VAA07 = :VAE01 and r.ACF01 = 2 and s.IAS31 = 1",
                  stay) > 0)
            throw VxError(Format("该住院(VAE01=%d)已有医保结算，请先取消结算再转为自费！", {stay}));
        // Deletes the IAQ1 rows of those fees that V_VAJ_FULL lists for this stay with ACF01 = 2.
        ExecForStay(connection,
                    "delete from IAQ1 where VAJ01 in (select VAJ01 from V_VAJ_FULL where "
                    "VAA07 = :VAE01 and ACF01 = 2)",
                    stay);
        // The VBM2 row itself stays; only its three amounts become null.
        ExecForStay(connection,
                    "update VBM2 set VBM08 = null, VBM09 = null, VBM10 = null where VAE01 = :VAE01",
                    stay);
        ExecForStay(connection, "delete from IAR1 where VAA07 = :VAE01 and ACF01 = 2", stay);
    });
}

} // namespace

void RegisterInpatientProcedures(db::ProcedureRegistry& registry) {
    registry.RegisterProcedure("Insur_VAJ1_OwnPay", SaveOwnPay);
    registry.RegisterProcedure("Insur_Inpatient_Clear", ClearInpatient);
}

} // namespace vx::host
