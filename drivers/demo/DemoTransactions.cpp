/*
 * Adds the transaction columns to a settlement table and reads a request's id, refusing any id
 * longer than those columns hold.
 */
#include "DemoTransactions.h"

#include "DemoExchange.h"

#include "errors/VxError.h"

namespace vx::demo {

namespace {
constexpr std::size_t MaxRequestId = 64;
} // namespace

void AddTransactionColumns(DemoState& state, const std::string& table) {
    state.AddMissingColumns(table, {{"RequestId", "varchar(64) not null default ''"},
                                    {"RefundRequestId", "varchar(64) not null default ''"},
                                    {"RefundAt", "varchar(20)"},
                                    {"ReversedAt", "varchar(20)"},
                                    {"TakenOver", "integer not null default 0"}});
}

std::string RequestIdOf(const Exchange& request) {
    const std::string id = Attr(request.Row("TransInfo"), "RequestId");
    // size() counts bytes, so an id of 22 three-byte UTF-8 characters (66 bytes) is refused even
    // though it has fewer than 64 characters.
    if (id.size() > MaxRequestId)
        throw VxError("请求号(RequestId)超过" + std::to_string(MaxRequestId) +
                      "个字符，医保中心无法保存: " + id);
    return id;
}

} // namespace vx::demo
