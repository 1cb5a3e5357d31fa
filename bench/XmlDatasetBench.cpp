// 100,000 fee rows of 20 mixed fields written by an exchange record into one document and read
// back, against the same document built and parsed with bare pugixml calls: plain structs
// formatted with to_chars and fixed buffers, parsed and walked attribute by attribute into
// plain structs. Prints the write and read ratios (record / bare) at the end.
#include "xml/DataSetXmlReader.h"
#include "xml/TVXSIDataSet.h"
#include "xml/XmlDocument.h"

#include "text/Format.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <malloc.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int Rows = 100000;

/// The fields, in document order: 6 texts, 6 integers, 3 money, 2 date-times, 2 floats, a flag.
struct FeeRow {
    int vaj01, vaa01, vac01;
    std::string code, name, strength, unit;
    double quantity;
    vx::Currency price, amount, selfPay;
    vx::DateTime charged;
    std::optional<vx::DateTime> executed; // null in every seventh row
    int bck01, bce01;
    bool uploaded;
    int kind;
    std::optional<std::string> insuranceCode; // always null
    std::string memo;
    double ratio;
};

class FeeRecord final : public TVXSIDataSet {
public:
    FeeRecord() : TVXSIDataSet("/Root/VAJ1") {}

protected:
    void CreateFields() override {
        using vx::FieldType;
        vx::MemTable& t = Table();
        t.AddField("VAJ01", FieldType::Integer);
        t.AddField("VAA01", FieldType::Integer);
        t.AddField("VAC01", FieldType::Integer);
        t.AddField("BBY04", FieldType::String, 20);
        t.AddField("BBY05", FieldType::String, 64);
        t.AddField("BBY06", FieldType::String, 30);
        t.AddField("BBY07", FieldType::String, 10);
        t.AddField("VAJ25", FieldType::Float);
        t.AddField("VAJ26", FieldType::Currency);
        t.AddField("VAJ27", FieldType::Currency);
        t.AddField("VAJ28", FieldType::Currency);
        t.AddField("VAJ46", FieldType::DateTime);
        t.AddField("VAJ47", FieldType::DateTime);
        t.AddField("BCK01", FieldType::Integer);
        t.AddField("BCE01", FieldType::Integer);
        t.AddField("IAQ02", FieldType::Boolean);
        t.AddField("VAJ11", FieldType::SmallInt);
        t.AddField("IAH04", FieldType::String, 50);
        t.AddField("Memo", FieldType::String, 255);
        t.AddField("IAQ09", FieldType::Float);
    }
};

const std::vector<FeeRow>& SourceRows() {
    static const std::vector<FeeRow> rows = [] {
        std::vector<FeeRow> result;
        result.reserve(Rows);
        const vx::DateTime base = vx::DateTime::FromParts(2026, 1, 1, 8, 0, 0);
        for (int i = 0; i < Rows; ++i) {
            FeeRow r;
            r.vaj01 = i + 1;
            r.vaa01 = i % 3000;
            r.vac01 = i % 9000;
            r.code = "Y" + std::to_string(100000 + i % 5000);
            r.name = "阿莫西林胶囊 " + std::to_string(i % 997);
            r.strength = "0.25g*24粒";
            r.unit = "盒";
            r.quantity = (i % 8) * 0.5 + 1;
            r.price = vx::Currency::FromScaled(123456 + i);
            r.amount = vx::Currency::FromScaled(i * 7);
            r.selfPay = vx::Currency::FromScaled(999900);
            r.charged = base.AddMs(std::int64_t(i) * 60123);
            if (i % 7)
                r.executed = base.AddDays(i % 30);
            r.bck01 = i % 40;
            r.bce01 = i % 300;
            r.uploaded = i % 2 == 0;
            r.kind = i % 3;
            r.memo = "口服，一次一粒，一日三次 " + std::to_string(i);
            r.ratio = 0.1 * (i % 10);
            result.push_back(std::move(r));
        }
        return result;
    }();
    return rows;
}

std::unique_ptr<FeeRecord> FilledRecord() {
    auto record = TVXSIDataSet::Create<FeeRecord>();
    vx::MemTable& t = record->Table();
    for (const FeeRow& r : SourceRows()) {
        t.Append();
        const vx::Variant values[] = {r.vaj01,
                                      r.vaa01,
                                      r.vac01,
                                      r.code,
                                      r.name,
                                      r.strength,
                                      r.unit,
                                      r.quantity,
                                      r.price,
                                      r.amount,
                                      r.selfPay,
                                      r.charged,
                                      r.executed ? vx::Variant(*r.executed) : vx::Variant(),
                                      r.bck01,
                                      r.bce01,
                                      r.uploaded,
                                      r.kind,
                                      vx::Variant(),
                                      r.memo,
                                      r.ratio};
        for (int f = 0; f < 20; ++f)
            t.Fields(f).SetValue(values[f]);
        t.Post();
    }
    t.First();
    return record;
}

// --- the bare pugixml side ---

char* PutDigits(char* p, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        p[i] = char('0' + value % 10);
        value /= 10;
    }
    return p + width;
}

/// "yyyy-mm-dd hh:mm:ss:zzz" from the parts, as a hand-written exporter would.
char* PutExchangeDate(char* p, vx::DateTime d) {
    p = PutDigits(p, d.Year(), 4);
    *p++ = '-';
    p = PutDigits(p, d.Month(), 2);
    *p++ = '-';
    p = PutDigits(p, d.Day(), 2);
    *p++ = ' ';
    p = PutDigits(p, d.Hour(), 2);
    *p++ = ':';
    p = PutDigits(p, d.Minute(), 2);
    *p++ = ':';
    p = PutDigits(p, d.Second(), 2);
    *p++ = ':';
    return PutDigits(p, d.Millisecond(), 3);
}

char* PutCurrency(char* p, vx::Currency c) {
    std::int64_t scaled = c.Scaled();
    if (scaled < 0) {
        *p++ = '-';
        scaled = -scaled;
    }
    p = std::to_chars(p, p + 24, scaled / vx::Currency::Scale).ptr;
    std::int64_t fraction = scaled % vx::Currency::Scale;
    if (fraction != 0) {
        *p++ = '.';
        for (std::int64_t unit = 1000; unit > 0 && fraction != 0; unit /= 10) {
            *p++ = char('0' + fraction / unit);
            fraction %= unit;
        }
    }
    return p;
}

class BareAttributes {
public:
    explicit BareAttributes(pugi::xml_node element) : m_element(element) {}
    void Int(const char* name, long long v) {
        Put(name, std::to_chars(m_buf, m_buf + sizeof m_buf, v).ptr);
    }
    void Text(const char* name, const std::string& v) {
        m_element.append_attribute(name).set_value(v.data(), v.size());
    }
    void Money(const char* name, vx::Currency v) { Put(name, PutCurrency(m_buf, v)); }
    void Date(const char* name, vx::DateTime v) { Put(name, PutExchangeDate(m_buf, v)); }
    void Float(const char* name, double v) { Text(name, vx::FloatToText(v)); }
    void Flag(const char* name, bool v) {
        m_element.append_attribute(name).set_value(v ? "True" : "False");
    }

private:
    void Put(const char* name, const char* end) {
        m_element.append_attribute(name).set_value(m_buf, std::size_t(end - m_buf));
    }
    pugi::xml_node m_element;
    char m_buf[48];
};

void BuildBare(pugi::xml_document& doc, const std::vector<FeeRow>& rows) {
    pugi::xml_node parent = doc.append_child("Root").append_child("VAJ1");
    int id = 0;
    for (const FeeRow& r : rows) {
        BareAttributes a(parent.append_child("Ie"));
        a.Int("RecordID", ++id);
        a.Int("VAJ01", r.vaj01);
        a.Int("VAA01", r.vaa01);
        a.Int("VAC01", r.vac01);
        a.Text("BBY04", r.code);
        a.Text("BBY05", r.name);
        a.Text("BBY06", r.strength);
        a.Text("BBY07", r.unit);
        a.Float("VAJ25", r.quantity);
        a.Money("VAJ26", r.price);
        a.Money("VAJ27", r.amount);
        a.Money("VAJ28", r.selfPay);
        a.Date("VAJ46", r.charged);
        if (r.executed)
            a.Date("VAJ47", *r.executed);
        a.Int("BCK01", r.bck01);
        a.Int("BCE01", r.bce01);
        a.Flag("IAQ02", r.uploaded);
        a.Int("VAJ11", r.kind);
        if (r.insuranceCode)
            a.Text("IAH04", *r.insuranceCode);
        a.Text("Memo", r.memo);
        a.Float("IAQ09", r.ratio);
    }
}

int ToInt(const pugi::xml_attribute& a) {
    int v = 0;
    const char* text = a.value();
    std::from_chars(text, text + std::strlen(text), v);
    return v;
}
double ToDouble(const pugi::xml_attribute& a) {
    double v = 0;
    const char* text = a.value();
    std::from_chars(text, text + std::strlen(text), v);
    return v;
}

constexpr const char* BareNames[] = {"VAJ01", "VAA01", "VAC01", "BBY04", "BBY05", "BBY06", "BBY07",
                                     "VAJ25", "VAJ26", "VAJ27", "VAJ28", "VAJ46", "VAJ47", "BCK01",
                                     "BCE01", "IAQ02", "VAJ11", "IAH04", "Memo",  "IAQ09"};
constexpr int BareFieldCount = int(std::size(BareNames));

/// The field an attribute names: the expected next one first (documents keep field order),
/// else a search; -1 for none.
int BareFieldOf(const char* name, int expected) {
    if (expected < BareFieldCount && !std::strcmp(name, BareNames[expected]))
        return expected;
    for (int i = 0; i < BareFieldCount; ++i)
        if (!std::strcmp(name, BareNames[i]))
            return i;
    return -1;
}

void SetBareField(FeeRow& r, int field, const pugi::xml_attribute& a) {
    switch (field) {
    case 0:
        r.vaj01 = ToInt(a);
        break;
    case 1:
        r.vaa01 = ToInt(a);
        break;
    case 2:
        r.vac01 = ToInt(a);
        break;
    case 3:
        r.code = a.value();
        break;
    case 4:
        r.name = a.value();
        break;
    case 5:
        r.strength = a.value();
        break;
    case 6:
        r.unit = a.value();
        break;
    case 7:
        r.quantity = ToDouble(a);
        break;
    case 8:
        r.price = *vx::Currency::Parse(a.value());
        break;
    case 9:
        r.amount = *vx::Currency::Parse(a.value());
        break;
    case 10:
        r.selfPay = *vx::Currency::Parse(a.value());
        break;
    case 11:
        r.charged = *vx::DateTime::Parse(a.value());
        break;
    case 12:
        r.executed = vx::DateTime::Parse(a.value());
        break;
    case 13:
        r.bck01 = ToInt(a);
        break;
    case 14:
        r.bce01 = ToInt(a);
        break;
    case 15:
        r.uploaded = !std::strcmp(a.value(), "True");
        break;
    case 16:
        r.kind = ToInt(a);
        break;
    case 17:
        r.insuranceCode = a.value();
        break;
    case 18:
        r.memo = a.value();
        break;
    case 19:
        r.ratio = ToDouble(a);
        break;
    default:
        break;
    }
}

/// Walks every attribute once, converting it into a plain struct, as a hand-written reader
/// would: the name matched against the expected next field, the value parsed by its type.
void WalkBare(const pugi::xml_document& doc, std::vector<FeeRow>& out) {
    for (pugi::xml_node e : doc.child("Root").child("VAJ1").children("Ie")) {
        FeeRow r{};
        int expected = 0;
        for (pugi::xml_attribute a : e.attributes()) {
            const int field = BareFieldOf(a.name(), expected);
            if (field < 0)
                continue;
            SetBareField(r, field, a);
            expected = field + 1;
        }
        out.push_back(std::move(r));
    }
}

std::string DocumentText() {
    static const std::string text = [] {
        auto record = FilledRecord();
        auto doc = vx::core::CreateXmlDocument();
        record->WriteXML(*doc, "");
        std::string xml;
        doc->GetXML(xml);
        return xml;
    }();
    return text;
}

// --- benchmarks ---

void BM_WriteRecord(benchmark::State& state) {
    auto record = FilledRecord();
    for (auto _ : state) {
        auto doc = vx::core::CreateXmlDocument();
        record->WriteXML(*doc, "");
        benchmark::DoNotOptimize(doc->Native().first_child());
    }
}

void BM_WriteBare(benchmark::State& state) {
    const auto& rows = SourceRows();
    for (auto _ : state) {
        pugi::xml_document doc;
        BuildBare(doc, rows);
        benchmark::DoNotOptimize(doc.first_child());
    }
}

void BM_ReadRecord(benchmark::State& state) {
    const std::string text = DocumentText();
    auto record = TVXSIDataSet::Create<FeeRecord>();
    for (auto _ : state) {
        record->ReadXMLText(text, "");
        benchmark::DoNotOptimize(record->RecordCount());
    }
    if (record->RecordCount() != Rows)
        state.SkipWithError("rows lost on reading");
}

void BM_ReadBare(benchmark::State& state) {
    const std::string text = DocumentText();
    std::size_t read = 0;
    for (auto _ : state) {
        // A reader hands back a new container, as the record fills its own table.
        std::vector<FeeRow> rows;
        rows.reserve(Rows);
        pugi::xml_document doc;
        doc.load_buffer(text.data(), text.size());
        WalkBare(doc, rows);
        benchmark::DoNotOptimize(rows.data());
        read = rows.size();
    }
    if (read != std::size_t(Rows))
        state.SkipWithError("rows lost on reading");
}

/// Parsing alone, to tell the walk apart from the parser in the read figures.
void BM_ParseOnly(benchmark::State& state) {
    const std::string text = DocumentText();
    for (auto _ : state) {
        pugi::xml_document doc;
        doc.load_buffer(text.data(), text.size());
        benchmark::DoNotOptimize(doc.first_child());
    }
}

BENCHMARK(BM_WriteRecord)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9);
BENCHMARK(BM_WriteBare)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9);
BENCHMARK(BM_ReadRecord)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9);
BENCHMARK(BM_ReadBare)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9);
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9);

/// Keeps each benchmark's best CPU time per iteration over its repetitions for the ratios: on
/// a shared two-core machine the wall clock, and the mean, measure the neighbours as much as
/// the code.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0 || run.run_type != Run::RT_Iteration)
                continue;
            const double perIteration = run.cpu_accumulated_time / double(run.iterations);
            auto [it, added] = seconds.emplace(run.run_name.function_name, perIteration);
            if (!added && perIteration < it->second)
                it->second = perIteration;
        }
    }
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char** argv) {
    // Freed memory stays in the process: otherwise every iteration faults its 40 MB in again
    // and the kernel's page-fault time, which swings with the neighbours, swamps both sides.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    // Repetitions of the two sides interleave, so a busy moment of the neighbours does not
    // fall on one side only; flags given on the command line still win.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& s = reporter.seconds;
    auto ratio = [&](const char* label, const char* a, const char* b) {
        if (s.count(a) && s.count(b) && s[b] > 0)
            std::printf("%-28s %.2f  (%.1f ms / %.1f ms)\n", label, s[a] / s[b], s[a] * 1e3,
                        s[b] * 1e3);
    };
    // Both sides must build the very same document, or the comparison means nothing.
    pugi::xml_document bare;
    BuildBare(bare, SourceRows());
    const bool same = vx::core::XmlText(bare) == DocumentText();
    std::printf("\n%d rows of 20 fields, document %zu bytes, bare document %s\n", Rows,
                DocumentText().size(), same ? "identical" : "DIFFERENT");
    ratio("write ratio (record / bare)", "BM_WriteRecord", "BM_WriteBare");
    ratio("read ratio (record / bare)", "BM_ReadRecord", "BM_ReadBare");
    if (s.count("BM_ReadRecord") && s.count("BM_ReadBare") && s.count("BM_ParseOnly")) {
        const double parse = s["BM_ParseOnly"];
        std::printf("%-28s %.2f  (walk only, parse %.1f ms taken out)\n",
                    "read ratio without parse",
                    (s["BM_ReadRecord"] - parse) / (s["BM_ReadBare"] - parse), parse * 1e3);
    }
    benchmark::Shutdown();
    return 0;
}
