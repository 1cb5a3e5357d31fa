/*
 * Translates SQLite result codes into the library's DbError. CategoryOf classifies a code by its
 * primary part and the phase it arose in, MakeError builds the error with the connection's
 * message, and OpenFailureCause turns a failed open into a readable cause using the code that
 * MakeError stored.
 */
#include "db/sqlite/SqliteError.h"

#include <sqlite3.h>

#include <cstdlib>
#include <string>

namespace vx::db::sqlite {

ErrorCategory CategoryOf(int extendedCode, Phase phase, bool timedOut) {
    // The low byte of an extended code is its primary code: SQLITE_CONSTRAINT_UNIQUE, 2067, gives
    // 19, which is SQLITE_CONSTRAINT.
    const int primary = extendedCode & 0xff;
    if (phase == Phase::Open)
        return ErrorCategory::Connection;
    switch (primary) {
    case SQLITE_INTERRUPT:
        return timedOut ? ErrorCategory::Timeout : ErrorCategory::Other;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return ErrorCategory::Timeout;
    case SQLITE_CONSTRAINT:
        return ErrorCategory::Constraint;
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
        return ErrorCategory::Connection;
    case SQLITE_ERROR:
        // Errors found while compiling a statement: syntax, unknown tables and columns.
        return phase == Phase::Prepare ? ErrorCategory::Syntax : ErrorCategory::Other;
    default:
        return ErrorCategory::Other;
    }
}

std::string OpenFailureCause(const DbError& error) {
    // BackendCode holds the decimal text that MakeError wrote; an empty or non-numeric code parses
    // as 0 and falls to the default.
    const int primary = std::atoi(error.BackendCode().c_str()) & 0xff;
    const char* cause = nullptr;
    switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        cause = "数据库被其他连接锁定";
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        cause = "数据库文件已损坏或不是数据库文件";
        break;
    case SQLITE_CANTOPEN:
        cause = "无法打开数据库文件";
        break;
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
        cause = "没有访问数据库文件的权限";
        break;
    default:
        return error.ServerMessage();
    }
    return std::string(cause) + "：" + error.ServerMessage();
}

DbError MakeError(sqlite3* db, int code, Phase phase, bool timedOut) {
    int extended = code;
    std::string message;
    if (db != nullptr) {
        extended = sqlite3_extended_errcode(db);
        // The connection's extended code may belong to an earlier error, so when its primary part
        // differs from the code just returned, the returned code is used.
        if ((extended & 0xff) != (code & 0xff))
            extended = code;
        message = sqlite3_errmsg(db);
    } else {
        message = sqlite3_errstr(code);
    }
    if (timedOut && (extended & 0xff) == SQLITE_INTERRUPT)
        message = "执行时间超过了命令超时设置 (" + message + ")";
    return DbError(CategoryOf(extended, phase, timedOut), std::to_string(extended), message);
}

} // namespace vx::db::sqlite
