#include "db/DbError.h"

namespace vx::db {

const char* CategoryLabel(ErrorCategory category) {
    switch (category) {
    case ErrorCategory::Connection:
        return "无法连接数据库";
    case ErrorCategory::ConnectionLost:
        return "数据库连接已断开";
    case ErrorCategory::Syntax:
        return "SQL语句有误";
    case ErrorCategory::Constraint:
        return "违反数据约束";
    case ErrorCategory::Timeout:
        return "数据库操作超时";
    case ErrorCategory::Other:
        break;
    }
    return "数据库操作失败";
}

namespace {
std::string UserMessage(ErrorCategory category, const std::string& serverMessage) {
    std::string text = CategoryLabel(category);
    if (!serverMessage.empty())
        text += "：" + serverMessage;
    return text;
}
} // namespace

DbError::DbError(ErrorCategory category, std::string backendCode, std::string serverMessage)
    : VxError(UserMessage(category, serverMessage)), m_category(category),
      m_backendCode(std::move(backendCode)), m_serverMessage(std::move(serverMessage)) {}

} // namespace vx::db
