#pragma once
// The one error type of the database layer: a category the caller can act on (a lost
// connection is reported to the host, a time-out may be retried by the user), the backend's own
// code and the server's message. The user sees a Chinese label with the server's text appended.
#include "errors/VxError.h"

#include <string>

namespace vx::db {

enum class ErrorCategory {
    Connection,     ///< cannot open: bad address, login, missing file
    ConnectionLost, ///< the server went away while the connection was open
    Syntax,         ///< the statement is invalid: syntax, unknown table or column
    Constraint,     ///< key, unique, not-null, foreign-key or check violation
    Timeout,        ///< the command time-out passed or a lock wait gave up
    Other,
};

/// The Chinese label shown before the server's message.
const char* CategoryLabel(ErrorCategory category);

class DbError : public VxError {
public:
    /// `backendCode` is the SQLite extended result code as decimal text or the PostgreSQL
    /// SQLSTATE; empty for errors this layer raises itself.
    DbError(ErrorCategory category, std::string backendCode, std::string serverMessage);

    ErrorCategory Category() const noexcept { return m_category; }
    const std::string& BackendCode() const noexcept { return m_backendCode; }
    const std::string& ServerMessage() const noexcept { return m_serverMessage; }

private:
    ErrorCategory m_category;
    std::string m_backendCode;
    std::string m_serverMessage;
};

} // namespace vx::db
