#pragma once
// The interface parameters of one insurance institution (table IAJ1): the database rows of
// statement 2186, looked up by category and name. Switches hold "是" or "否". Parameters of
// the type "本机参数" (RONLY 3) take their value from the workstation file SSCofig.Xml in the
// host's configuration folder when it has one for them.
#include "hostapi/Xml.h"
#include "memtable/MemTable.h"

#include <string>

namespace vx {

class TIAJ1Reader final {
public:
    TIAJ1Reader() = default;
    TIAJ1Reader(const TIAJ1Reader&) = delete;
    TIAJ1Reader& operator=(const TIAJ1Reader&) = delete;

    int Institution() const { return m_institution; }
    /// Loads the rows of another institution; the same id loads nothing again.
    void SetInstitution(int institution);
    /// Reads the institution's rows from the database again, then the workstation values.
    void Reload();

    /// The rows themselves; windows bind to them and edit them.
    vx::MemTable& Rows() { return m_rows; }

    /// The value of (category, name), letter case ignored; empty when there is no such row.
    /// Moves the table to the found row.
    std::string GetValue(const std::string& category, const std::string& name);
    /// GetValue, or `fallback` when that is empty.
    std::string GetValueDef(const std::string& category, const std::string& name,
                            const std::string& fallback);
    /// Whether any row keeps its value per workstation (RONLY 3).
    bool HasMachineParams() const;

    /// Writes every row to the database (statement 2187, the rows as one bound XML document)
    /// and, when there are machine parameters, their values to the workstation file.
    /// Throws VxError / DbError; the workstation file is written only after the database.
    void Save();

    /// The rows as "Ie" elements under "/Root/IAJ1" (the answer of command 100002).
    void WriteXML(vx::hostapi::TVXXMLDocument& document);
    /// Replaces the rows with the elements under "/Root/IAJ1"; the table must have its fields.
    /// Throws VxError when the document has no such node.
    void ReadXML(vx::hostapi::TVXXMLDocument& document);
    /// A script that inserts every row into another database where it is missing. Each row
    /// takes its key from its own Core_NewID call, so the keys never run into keys that the
    /// counter hands out later. Leaves the table past its last row.
    std::string BuildSQLScript();

    /// Where the workstation file is: ConfigPath + SSCofig.Xml.
    static std::string WorkstationFilePath();

    static constexpr int RowsStatement = 2186;
    static constexpr int SaveStatement = 2187;
    /// The parameter of statement 2187 that receives the document.
    static constexpr const char* DocumentParam = "Document";
    static constexpr int MachineParam = 3;
    static constexpr const char* WorkstationFileName = "SSCofig.Xml";

private:
    void ApplyWorkstationFile();
    void WriteWorkstationFile();
    void SaveToDatabase();

    int m_institution = 0;
    vx::MemTable m_rows;
};

} // namespace vx
