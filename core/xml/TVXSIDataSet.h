#pragma once
// The base of every exchange record: a memory table whose rows travel as "Ie" elements under
// the record's node path (see DataSetXmlWriter.h for the row form). Several records can share
// one document as long as their paths differ.
//
// Two-phase construction: a record's fields come from the virtual CreateFields, which C++
// cannot reach from a constructor. Make records with
//     auto record = TVXSIDataSet::Create<TIAH1Helper>(args...);
// which constructs and then calls AfterConstruction() (CreateFields, once; the table is then
// opened when it has fields and CreateFields left it closed). An owner that constructs a record
// itself calls AfterConstruction() before anything else; until then Table() and every forward
// throw, so a forgotten second phase shows at the first use instead of as an empty document.
//
// Ownership: the record owns its table. Not thread-safe (one thread, as the module).
#include "hostapi/Xml.h"
#include "memtable/MemTable.h"

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

class TVXSIDataSet {
public:
    static constexpr const char* DefaultXmlPath = "/Root/Data";

    /// Constructs a record of class T and runs its second construction phase.
    template <class T = TVXSIDataSet, class... Args>
    requires std::derived_from<T, TVXSIDataSet>
    static std::unique_ptr<T> Create(Args&&... args) {
        auto record = std::make_unique<T>(std::forward<Args>(args)...);
        record->AfterConstruction();
        return record;
    }

    /// First phase only; see the header comment.
    TVXSIDataSet();
    explicit TVXSIDataSet(std::string xmlPath);
    virtual ~TVXSIDataSet();
    TVXSIDataSet(const TVXSIDataSet&) = delete;
    TVXSIDataSet& operator=(const TVXSIDataSet&) = delete;

    /// Second phase: CreateFields once, then opens the table when it has fields. Calling it
    /// again does nothing. When CreateFields throws, the record stays unconstructed.
    void AfterConstruction();
    bool Constructed() const { return m_phase == Phase::Ready; }

    const std::string& XmlPath() const { return m_xmlPath; }
    /// The owner may point the record elsewhere before writing or reading.
    void SetXmlPath(std::string path) { m_xmlPath = std::move(path); }

    /// Appends every row under `path` (empty: the record's XML path) of `document`; the table
    /// stays on its current row. Throws VxError with the writer's messages ("源数据集未打开.",
    /// "创建XML数据集节点失败.", "XML节点赋值失败.").
    virtual void WriteXML(vx::hostapi::TVXXMLDocument& document, const std::string& path);
    /// Replaces the rows with those under `path` (empty: the record's XML path); no node there
    /// leaves the table empty. A value that does not fit its field throws VxError and leaves the
    /// table empty. Ends on the first row.
    virtual void ReadXML(vx::hostapi::TVXXMLDocument& document, const std::string& path);
    /// Parses `text` and reads it as ReadXML does. Text that is not well-formed XML throws
    /// VxError before any row changes.
    void ReadXMLText(const std::string& text, const std::string& path);

    // Forwards to the table, by the names the records and driver templates use.
    void Append() { Table().Append(); }
    void Edit() { Table().Edit(); }
    void Post() { Table().Post(); }
    void EmptyTable() { Table().EmptyTable(); }
    void First() { Table().First(); }
    void Next() { Table().Next(); }
    bool Eof() const { return Table().Eof(); }
    int RecNo() const { return Table().RecNo(); }
    int RecordCount() const { return Table().RecordCount(); }
    bool IsEmpty() const { return Table().IsEmpty(); }
    bool Active() const { return Table().Active(); }
    void SetActive(bool active) { Table().SetActive(active); }
    /// Case-blind; throws VxError naming the field when there is none.
    vx::Field& FieldByName(std::string_view name) const { return Table().FieldByName(name); }
    vx::Field& Fields(int index) const { return Table().Fields(index); }
    int FieldCount() const { return Table().FieldCount(); }
    /// Writes into the edit buffer (the table must be editing or inserting).
    void SetFieldValue(std::string_view name, const vx::Variant& value) {
        Table().SetFieldValue(name, value);
    }

    /// The memory table itself; throws VxError before AfterConstruction().
    vx::MemTable& Table();
    const vx::MemTable& Table() const;

protected:
    /// Defines the table's fields; called once by AfterConstruction(). Empty in the base.
    virtual void CreateFields();

private:
    enum class Phase { Built, Constructing, Ready };
    void CheckConstructed() const;

    vx::MemTable m_table;
    std::string m_xmlPath;
    Phase m_phase = Phase::Built;
};
