#pragma once
// Statements that receive a whole XML document are C++ handlers registered by SQL number.
// The repository text of such a number is
//
//   exec Host_Document_<NUMBER> :Document
//
// so the module binds the document to the parameter and the database layer hands it to the
// handler as one value: the document never becomes statement text, on either backend. The
// handler parses it with pugixml and writes with prepared statements on the connection the
// statement runs on.
//
//   2187  interface parameters: <Root><IAJ1><Item IAJ01=".." IAA01=".." IAJ03=".." .../></IAJ1>
//         </Root>; a row found by IAJ01 (else by IAA01, IAJ03, IAJ04) is updated, any other
//         row is inserted with a key from
//         exec Core_NewID. Rows missing from the document stay.
#include <functional>
#include <string>

namespace vx::db {
class Connection;
}

namespace vx::host {

using DocumentHandler = std::function<void(db::Connection&, const std::string& document)>;

/// The procedure name that the repository text of `sqlNumber` calls.
std::string DocumentProcedureName(int sqlNumber);
/// The repository text for `sqlNumber`: "exec Host_Document_N :Document".
std::string DocumentStatementText(int sqlNumber);

/// Adds or replaces the handler of a document statement. Register before use, from one thread.
void RegisterDocumentStatement(int sqlNumber, DocumentHandler handler);

/// Registers the host's document statements (2187); calling again is harmless.
void RegisterDocumentStatements();

/// Statement 2187. Runs in the connection's transaction, or in one of its own: a document
/// is applied completely or not at all. Throws VxError naming the row for a malformed one.
void SaveInterfaceParameters(db::Connection& connection, const std::string& document);

} // namespace vx::host
