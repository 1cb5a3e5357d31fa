#pragma once
// What the parts of the demo generator share while they fill one database.
#include "demo/BatchInserter.h"
#include "demo/DemoGenerator.h"
#include "values/Currency.h"
#include "values/DateTime.h"
#include "values/Variant.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vx::host::demo {

/// splitmix64: small, fast and the same on every platform (the standard distributions are not).
class DemoRandom {
public:
    explicit DemoRandom(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// 0 .. n-1
    int Below(int n) {
        return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(n));
    }
    /// low .. high, both included
    int Between(int low, int high) { return low + Below(high - low + 1); }
    bool Chance(int percent) { return Below(100) < percent; }
    template <class T> const T& Pick(std::span<const T> values) {
        return values[Below(int(values.size()))];
    }
    template <class T> const T& Pick(const std::vector<T>& values) {
        return values[Below(int(values.size()))];
    }

private:
    std::uint64_t m_state;
};

/// Staff the visits draw on, by role.
struct DemoStaff {
    int administrator = 0;
    int insuranceClerk = 0;
    std::vector<int> cashiers;
    std::vector<std::vector<int>> doctorsByDepartment; ///< index: department id
    std::vector<std::string> names;                    ///< index: staff id
};

/// One charge item as the fee generator needs it.
struct DemoItem {
    int id = 0;
    int kind = 0; ///< BDN01 as a number
    Currency price;
    std::string unit;
    int insuranceClass = 1;
    std::string nationalCode; ///< BBY10, the code the centre's catalogue uses for base items
};

/// Base charge items 1 .. MatchedChargeItems are matched at the first institution.
inline constexpr int MatchedChargeItems = 40;
/// Drug packages the small hospital keeps beyond the base list (variants of the first drugs).
inline constexpr int SmallExtraItems = 10;

/// The standard code (BBY10) of hospital item `id` of kind `kind` (BDN01): the code the centre's
/// catalogue lists the item under when it lists it.
std::string ItemStandardCode(std::string_view kind, int id);
/// The approval number (国药准字) of a western or patent drug; empty for other kinds.
std::string ApprovalNumber(std::string_view kind, int id);

/// What the first institution's catalogue holds for a hospital item. Base items are listed under
/// their own code; of the other items (by the last digit of the id) most are listed under their
/// code, some only under another code with the same approval number, some under two codes that
/// both carry it, and some not at all.
enum class CentreCounterpart { SameCode, ApprovalOnly, RepeatedApproval, None };
CentreCounterpart CounterpartOf(int id);

struct DemoContext {
    DemoContext(db::Connection& connection, const DemoOptions& options, std::uint64_t seed)
        : connection(connection), options(options), random(seed) {}

    db::Connection& connection;
    const DemoOptions& options;
    DemoRandom random;
    DateTime today;
    DemoCounts counts;
    DemoStaff staff;
    std::vector<DemoItem> items;               ///< index: item id - 1
    std::vector<std::vector<int>> itemsByKind; ///< index: BDN01
    int patientCount = 0;
    std::vector<int> clinics; ///< departments of kind 1
    std::vector<int> wards;   ///< departments of kind 2
    int radiology = 0, laboratory = 0, pharmacy = 0;

    void Progress(const std::string& text) const {
        if (options.progress)
            options.progress(text);
    }
    bool Large() const { return options.size == DemoSize::Large; }
    BatchInserter Inserter(std::string table, std::vector<std::string> columns) {
        return BatchInserter(connection, std::move(table), std::move(columns),
                             options.rowsPerStatement);
    }
    /// Records the rows an inserter wrote, after flushing it; a table written by several
    /// parts keeps one count.
    void Finish(BatchInserter& inserter) {
        inserter.Flush();
        for (auto& [table, count] : counts.rows) {
            if (table == inserter.Table()) {
                count += inserter.Count();
                return;
            }
        }
        counts.rows.emplace_back(inserter.Table(), inserter.Count());
    }
};

inline Variant OrNull(std::string_view text) {
    return text.empty() ? Variant() : Variant(std::string(text));
}
inline Variant OrNull(int id) {
    return id == 0 ? Variant() : Variant(id);
}

/// A Chinese name of a surname and one or two given-name characters, with its initials.
std::string DrawPersonName(DemoRandom& random, std::string* initials);

/// "X00012": a prefix and a zero-padded number.
std::string Numbered(std::string_view prefix, std::int64_t number, int digits);

// The parts, in the order GenerateDemoDatabase runs them.
void WriteDictionaries(DemoContext& context);
void WriteDepartmentsAndStaff(DemoContext& context);
void WriteDiseases(DemoContext& context);
void WriteChargeItems(DemoContext& context);
void WritePatientsAndVisits(DemoContext& context);
/// Moves one outpatient checkout's bills and fees into the archive tables (after the visits).
void WriteArchivedVisit(DemoContext& context);
/// Gives the patients the demo centre knows their insured identities (after the visits).
void WriteInsuredPatients(DemoContext& context);
/// Inpatient stays of those patients for the inpatient settlement (after them).
void WriteInsuredStays(DemoContext& context);
/// Insured stays of the inpatient management window: in hospital with fees of every kind, one
/// discharged and settled, and in the large database hundreds for the automatic upload (after
/// the insured stays).
void WriteManagedStays(DemoContext& context);
/// Outpatient insurance settlements in every state (after the managed stays).
void WriteOutpatientSettlements(DemoContext& context);

/// One above the largest `column` of `table` and, when given, of its archive table.
int NextId(db::Connection& connection, const char* column, const char* table, const char* archive);
/// Writes `rows` into `table` and counts them.
/// Columns the insured stays write, shared by the settlement samples and the managed stays.
extern const std::vector<std::string> InpatientCheckoutColumns, InpatientBillColumns,
    InpatientFeeColumns, InsuranceSettlementColumns;
void WriteRows(DemoContext& context, const char* table, std::vector<std::string> columns,
               std::vector<std::vector<Variant>>& rows);
void WriteInsurance(DemoContext& context);
void WriteHostTables(DemoContext& context);
/// The host's product, component, program and program-element registry.
void WriteRegistry(DemoContext& context);

} // namespace vx::host::demo
