/*
 * Wraps a memory table, and optionally the query it came from, as the host's IVXDataSet; each
 * interface method forwards to the table inside CallGuarded, so a throw becomes a failure code.
 * Filter texts are parsed by FilterParser into column, operator and value conditions, and
 * ParseFilterText turns them into a row test the table applies. ApplyFilter is the one place that
 * sets or clears that test; SetFilter and SetFiltered drive it, and each rolls back its own field
 * when parsing fails. Scroll handlers can be parked in the adapter and fired by hand.
 */
#include "data/adapters/TVXDataSetAdapter.h"

#include "com/Boundary.h"
#include "com/ComPtr.h"
#include "data/adapters/TVXFieldAdapter.h"
#include "data/adapters/TextMatch.h"
#include "db/Query.h"
#include "errors/VxError.h"
#include "text/Utf8.h"

#include <cctype>

namespace vx {

namespace {

enum class FilterOp { Equal, NotEqual, Like };

// The column index is fixed at parse time, so the filter keeps to the field layout as it was then.
struct Condition {
    int column;
    FilterOp op;
    std::string value; ///< upper-cased for like
};

class FilterParser {
public:
    FilterParser(const MemTable& table, std::string_view text) : m_table(table), m_text(text) {}

    // At least one condition is required. After each one the text must end or go on with the word
    // and, so A = 1 B = 2 fails.
    std::vector<Condition> Parse() {
        std::vector<Condition> conditions;
        for (;;) {
            conditions.push_back(ParseCondition());
            SkipBlanks();
            if (m_pos >= m_text.size())
                return conditions;
            if (!TakeWord("and"))
                Fail();
        }
    }

private:
    [[noreturn]] void Fail() const { throw VxError("过滤条件无效: " + std::string(m_text)); }

    void SkipBlanks() {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
    }
    std::string TakeName() {
        SkipBlanks();
        const std::size_t start = m_pos;
        // Bytes of 0x80 and above count as name characters, which keeps UTF-8 field names whole.
        while (m_pos < m_text.size() &&
               (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_' ||
                static_cast<unsigned char>(m_text[m_pos]) >= 0x80))
            ++m_pos;
        return std::string(m_text.substr(start, m_pos - start));
    }
    bool TakeWord(std::string_view word) {
        SkipBlanks();
        const std::size_t save = m_pos;
        // A word is matched as a whole name, so andx is not and. On a miss the position goes back
        // to where it was.
        if (SameTextIgnoringCase(TakeName(), word))
            return true;
        m_pos = save;
        return false;
    }
    std::string TakeValue() {
        SkipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == '\'') {
            std::string value;
            for (++m_pos; m_pos < m_text.size(); ++m_pos) {
                if (m_text[m_pos] != '\'') {
                    value += m_text[m_pos];
                } else if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\'') {
                    value += '\'';
                    ++m_pos;
                } else {
                    ++m_pos;
                    return value;
                }
            }
            Fail(); // unterminated
        }
        // An unquoted value is a run of name characters, so 12 works but -5 or 1.5 must be quoted.
        std::string number = TakeName();
        if (number.empty())
            Fail();
        return number;
    }
    Condition ParseCondition() {
        const std::string name = TakeName();
        const int column = m_table.FieldIndex(name);
        if (name.empty() || column < 0)
            Fail();
        SkipBlanks();
        FilterOp op;
        // Operators need no blanks around them: a=1 and a<>'x' both parse, while < or > alone
        // fail.
        if (m_text.substr(m_pos, 2) == "<>") {
            op = FilterOp::NotEqual;
            m_pos += 2;
        } else if (m_text.substr(m_pos, 1) == "=") {
            op = FilterOp::Equal;
            m_pos += 1;
        } else if (TakeWord("like")) {
            op = FilterOp::Like;
        } else {
            Fail();
        }
        std::string value = TakeValue();
        // The like pattern is upper-cased once here, and the row test matches it
        // case-insensitively.
        if (op == FilterOp::Like)
            value = AsciiUpper(value);
        return {column, op, std::move(value)};
    }

    const MemTable& m_table;
    std::string_view m_text;
    std::size_t m_pos = 0;
};

} // namespace

RowFilter ParseFilterText(const MemTable& table, const std::string& text) {
    std::vector<Condition> conditions = FilterParser(table, text).Parse();
    // The conditions move into the returned test. A row passes only when every condition holds,
    // and the first one that fails ends the check.
    return [conditions = std::move(conditions)](const RowRef& row) {
        for (const Condition& c : conditions) {
            const std::string cell = row[c.column].AsText();
            // Equality compares the cell's text exactly and with case, so = 5 does not match a
            // cell reading 5.0, and = 'abc' does not match ABC.
            const bool ok = c.op == FilterOp::Equal      ? cell == c.value
                            : c.op == FilterOp::NotEqual ? cell != c.value
                                                         : TextMatches(cell, c.value, false);
            if (!ok)
                return false;
        }
        return true;
    };
}

void* TVXDataSetAdapter::FindInterface(const GUID& iid) {
    // IUnknown and IVXDataSet resolve to the same pointer; any other interface is refused.
    if (iid == IID_IUnknown || iid == IidOf<hostapi::IVXDataSet>())
        return static_cast<hostapi::IVXDataSet*>(this);
    return nullptr;
}

void TVXDataSetAdapter::ApplyFilter() {
    // A blank text, or filtering switched off, clears the table's filter.
    if (m_filtered && !Trim(m_filterText).empty())
        m_table->SetFilter(ParseFilterText(*m_table, m_filterText));
    else
        m_table->ClearFilter();
}

HRESULT TVXDataSetAdapter::Active(VxBool16& active) {
    return CallGuarded([&] { active = m_table->Active() ? VX_TRUE16 : VX_FALSE16; });
}
HRESULT TVXDataSetAdapter::GetFilter(std::string& filter) {
    return CallGuarded([&] { filter = m_filterText; });
}
HRESULT TVXDataSetAdapter::SetFilter(const std::string& filter) {
    const std::string previous = std::exchange(m_filterText, filter);
    try {
        // While filtering is off the text is only stored, so a bad one is reported later by
        // SetFiltered, which then keeps filtering off. Either way this returns S_OK.
        if (m_filtered)
            ApplyFilter();
    } catch (...) {
        m_filterText = previous; // a bad text changes nothing
    }
    return S_OK;
}
HRESULT TVXDataSetAdapter::GetFiltered(VxBool16& filtered) {
    return CallGuarded([&] { filtered = m_filtered ? VX_TRUE16 : VX_FALSE16; });
}
HRESULT TVXDataSetAdapter::SetFiltered(VxBool16 filtered) {
    const bool previous = std::exchange(m_filtered, filtered != 0);
    try {
        // ParseFilterText throws before the table is touched, so rolling back m_filtered alone
        // keeps the adapter and the table in agreement.
        ApplyFilter();
    } catch (...) {
        m_filtered = previous;
    }
    return S_OK;
}
HRESULT TVXDataSetAdapter::GetSQL(std::string& text) {
    // Without a query the SQL reads empty, and setting it does nothing.
    return CallGuarded([&] { text = m_query ? m_query->Text() : std::string(); });
}
HRESULT TVXDataSetAdapter::SetSQL(const std::string& text) {
    return CallGuarded([&] {
        if (m_query)
            m_query->SetText(text);
    });
}
HRESULT TVXDataSetAdapter::GetRecNo(int& recNo) {
    return CallGuarded([&] { recNo = m_table->RecNo(); });
}
HRESULT TVXDataSetAdapter::SetRecNo(int recNo) {
    return CallGuarded([&] { m_table->SetRecNo(recNo); });
}
HRESULT TVXDataSetAdapter::Fields(int index, hostapi::IVXField** field) {
    if (!field)
        return E_POINTER;
    *field = nullptr;
    return CallGuarded([&] {
        CopyTo(ComPtr<hostapi::IVXField>(new TVXFieldAdapter(m_table->Fields(index))), field);
    });
}
HRESULT TVXDataSetAdapter::GetFieldValues(const std::string& name, Variant& value) {
    return CallGuarded([&] { value = m_table->FieldByName(name).Value(); });
}
HRESULT TVXDataSetAdapter::SetFieldValues(const std::string& name, const Variant& value) {
    return CallGuarded([&] { m_table->SetFieldValue(name, value); });
}
HRESULT TVXDataSetAdapter::RecordCount(int& count) {
    return CallGuarded([&] { count = m_table->RecordCount(); });
}
HRESULT TVXDataSetAdapter::Open() {
    return CallGuarded([&] { m_table->Open(); });
}
HRESULT TVXDataSetAdapter::ExecSQL(int& rowsAffected) {
    return CallGuarded([&] {
        // The table is closed before the statement runs. Without a query nothing runs and -1 is
        // reported.
        m_table->Close();
        rowsAffected = m_query ? static_cast<int>(m_query->ExecSQL()) : -1;
    });
}
HRESULT TVXDataSetAdapter::Append() {
    return CallGuarded([&] { m_table->Append(); });
}
HRESULT TVXDataSetAdapter::Insert() {
    return CallGuarded([&] { m_table->Insert(); });
}
HRESULT TVXDataSetAdapter::Cancel() {
    return CallGuarded([&] { m_table->Cancel(); });
}
HRESULT TVXDataSetAdapter::Close() {
    return CallGuarded([&] { m_table->Close(); });
}
HRESULT TVXDataSetAdapter::Delete() {
    return CallGuarded([&] { m_table->Delete(); });
}
HRESULT TVXDataSetAdapter::Edit() {
    return CallGuarded([&] { m_table->Edit(); });
}
HRESULT TVXDataSetAdapter::Post() {
    return CallGuarded([&] { m_table->Post(); });
}
HRESULT TVXDataSetAdapter::DisableControls() {
    return CallGuarded([&] { m_table->DisableControls(); });
}
HRESULT TVXDataSetAdapter::EnableControls() {
    return CallGuarded([&] { m_table->EnableControls(); });
}
HRESULT TVXDataSetAdapter::DisableScrollEvents() {
    return CallGuarded([&] {
        if (m_scrollEventsSaved)
            return; // a second call must not save the cleared handlers over the real ones
        MemTableHandlers& handlers = m_table->Handlers();
        // The table's handlers are taken out, not copied, so scrolling fires nothing until
        // EnableScrollEvents.
        m_savedBeforeScroll = std::exchange(handlers.beforeScroll, nullptr);
        m_savedAfterScroll = std::exchange(handlers.afterScroll, nullptr);
        m_scrollEventsSaved = true;
    });
}
HRESULT TVXDataSetAdapter::EnableScrollEvents() {
    return CallGuarded([&] {
        if (!m_scrollEventsSaved)
            return;
        MemTableHandlers& handlers = m_table->Handlers();
        handlers.beforeScroll = m_savedBeforeScroll;
        handlers.afterScroll = m_savedAfterScroll;
        m_scrollEventsSaved = false;
    });
}
HRESULT TVXDataSetAdapter::FireScrollEvents() {
    return CallGuarded([&] {
        // Calls the parked handlers by hand, the before handler first. They stay stored after
        // EnableScrollEvents, so this still fires them then; before any DisableScrollEvents it
        // fires nothing.
        if (m_savedBeforeScroll)
            m_savedBeforeScroll(*m_table);
        if (m_savedAfterScroll)
            m_savedAfterScroll(*m_table);
    });
}
HRESULT TVXDataSetAdapter::First() {
    return CallGuarded([&] { m_table->First(); });
}
HRESULT TVXDataSetAdapter::Prior() {
    return CallGuarded([&] { m_table->Prior(); });
}
HRESULT TVXDataSetAdapter::Next() {
    return CallGuarded([&] { m_table->Next(); });
}
HRESULT TVXDataSetAdapter::Last() {
    return CallGuarded([&] { m_table->Last(); });
}
HRESULT TVXDataSetAdapter::FieldCount(int& count) {
    return CallGuarded([&] { count = m_table->FieldCount(); });
}
HRESULT TVXDataSetAdapter::Eof(VxBool16& eof) {
    return CallGuarded([&] { eof = m_table->Eof() ? VX_TRUE16 : VX_FALSE16; });
}
HRESULT TVXDataSetAdapter::Bof(VxBool16& bof) {
    return CallGuarded([&] { bof = m_table->Bof() ? VX_TRUE16 : VX_FALSE16; });
}
HRESULT TVXDataSetAdapter::IsEmpty(std::uint8_t& empty) {
    return CallGuarded([&] { empty = m_table->IsEmpty() ? 1 : 0; });
}
HRESULT TVXDataSetAdapter::FieldByName(const std::string& name, hostapi::IVXField** field) {
    // Same as FindField: an unknown name gives S_OK and a null field, not an error.
    return FindField(name, field);
}
HRESULT TVXDataSetAdapter::FindField(const std::string& name, hostapi::IVXField** field) {
    if (!field)
        return E_POINTER;
    *field = nullptr;
    return CallGuarded([&] {
        if (Field* found = m_table->FindField(name))
            CopyTo(ComPtr<hostapi::IVXField>(new TVXFieldAdapter(*found)), field);
    });
}

} // namespace vx
