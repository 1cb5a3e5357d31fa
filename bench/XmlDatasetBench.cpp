// Fee rows of 20 mixed fields written by an exchange record into one document and read back,
// against the same document built and parsed with bare pugixml calls: plain structs formatted
// with to_chars and fixed buffers, parsed and walked attribute by attribute into plain structs.
#include "BenchSupport.h"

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
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// SourceRows builds its vector only once, so Rows must hold its final value before the first call,
// or the document and the row-count checks in ReadSides would disagree.
int Rows = vx::bench::DefaultRows; ///< set by the command line before anything is built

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

// An exchange record under /Root/VAJ1; FilledRecord and the bare reader both assume its fields
// come in FeeRow's order.
class FeeRecord final : public TVXSIDataSet {
public:
    FeeRecord() : TVXSIDataSet("/Root/VAJ1") {}

protected:
    // The order of AddField calls sets the field index f used in FilledRecord and the attribute
    // order in the written document.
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
        // Matches FeeRow::insuranceCode, so FilledRecord always leaves this field empty.
        t.AddField("IAH04", FieldType::String, 50);
        t.AddField("Memo", FieldType::String, 255);
        t.AddField("IAQ09", FieldType::Float);
    }
};

// Built once on the first call from Rows; both sides of every measure use these same rows, so both
// documents carry the same values.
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
            // Quantity runs from 1 to 4.5 in steps of 0.5: i % 8 = 3 gives 2.5.
            r.quantity = (i % 8) * 0.5 + 1;
            r.price = vx::Currency::FromScaled(123456 + i);
            r.amount = vx::Currency::FromScaled(i * 7);
            r.selfPay = vx::Currency::FromScaled(999900);
            // Steps of 60123 ms move the seconds and milliseconds from row to row: row 1 is base
            // plus 60.123 s, so the date's millisecond part is not always zero.
            r.charged = base.AddMs(std::int64_t(i) * 60123);
            // Only rows with i % 7 != 0 get an execution date; rows 0, 7, 14 and so on keep it
            // empty.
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

// Appends one record per source row, sets its 20 fields by index from an array in CreateFields
// order, and stores it with Post; First then puts the record back on its first row.
std::unique_ptr<FeeRecord> FilledRecord() {
    auto record = TVXSIDataSet::Create<FeeRecord>();
    vx::MemTable& t = record->Table();
    for (const FeeRow& r : SourceRows()) {
        t.Append();
        // An empty `executed` becomes an empty Variant, and entry 17 is always empty, matching the
        // insurance code that is never set.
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
    // Writes exactly `width` digits from right to left, padding with zeros: value 7 with width 3
    // gives "007".
    for (int i = width - 1; i >= 0; --i) {
        p[i] = char('0' + value % 10);
        value /= 10;
    }
    return p + width;
}

/// "yyyy-mm-dd hh:mm:ss:zzz" from the parts, as a hand-written exporter would.
char* PutExchangeDate(char* p, vx::DateTime d) {
    // Four digits for the year, two for each part after it and three for the milliseconds, so the
    // text is always 23 characters, well inside m_buf.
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
    // Scaled holds the amount times Currency::Scale; the whole part goes through to_chars and the
    // fraction is written one digit at a time, stopping as soon as the rest is zero.
    std::int64_t scaled = c.Scaled();
    // The sign is written first, so the whole part and the fraction below are both written from
    // the magnitude.
    if (scaled < 0) {
        *p++ = '-';
        scaled = -scaled;
    }
    p = std::to_chars(p, p + 24, scaled / vx::Currency::Scale).ptr;
    std::int64_t fraction = scaled % vx::Currency::Scale;
    // A whole amount writes no point; a fraction of 2300 writes 2 (rest 300), then 3 (rest 0) and
    // stops, giving ".23" with no trailing zeros.
    if (fraction != 0) {
        *p++ = '.';
        for (std::int64_t unit = 1000; unit > 0 && fraction != 0; unit /= 10) {
            *p++ = char('0' + fraction / unit);
            fraction %= unit;
        }
    }
    return p;
}

// Formats numbers, money and dates into m_buf and appends each as an attribute of one element; Put
// passes the length, so the buffer needs no terminator and is reused for the next attribute.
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
    // Floats go through vx::FloatToText rather than to_chars.
    void Float(const char* name, double v) { Text(name, vx::FloatToText(v)); }
    // Writes "True" or "False", the same texts that case 15 of SetBareField reads back.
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

// One Ie element per row under Root/VAJ1, with RecordID counting up from 1; VAJ47 and IAH04 are
// left out when empty, so an absent attribute stands for null.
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

// from_chars leaves v untouched when the text does not start with a number, so an empty or
// non-numeric value reads as 0.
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

// Index i here is case i of SetBareField and the i-th field of FeeRecord.
constexpr const char* BareNames[] = {"VAJ01", "VAA01", "VAC01", "BBY04", "BBY05", "BBY06", "BBY07",
                                     "VAJ25", "VAJ26", "VAJ27", "VAJ28", "VAJ46", "VAJ47", "BCK01",
                                     "BCE01", "IAQ02", "VAJ11", "IAH04", "Memo",  "IAQ09"};
constexpr int BareFieldCount = int(std::size(BareNames));

/// The field an attribute names: the expected next one first (documents keep field order),
/// else a search; -1 for none.
int BareFieldOf(const char* name, int expected) {
    // After the last field, expected equals BareFieldCount; the bound check keeps the fast
    // comparison inside BareNames.
    if (expected < BareFieldCount && !std::strcmp(name, BareNames[expected]))
        return expected;
    // RecordID is not among the names, so it falls through this search and comes back as -1.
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
        // Assigns Parse's optional result directly; a row with no VAJ47 attribute never reaches
        // this case and keeps the empty value from FeeRow r{}.
        r.executed = vx::DateTime::Parse(a.value());
        break;
    case 13:
        r.bck01 = ToInt(a);
        break;
    case 14:
        r.bce01 = ToInt(a);
        break;
    case 15:
        // Any text other than exactly "True" reads as false.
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
    // For a row without VAJ47, expected points at VAJ47 after VAJ46, but BCK01 arrives next; the
    // search finds index 13 and expected moves on to 14.
    for (pugi::xml_node e : doc.child("Root").child("VAJ1").children("Ie")) {
        // Value-initialised, so fields whose attributes are missing stay zero or empty.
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

// Written once by the record and then kept; ReadSides parses this text, and main compares the bare
// document with it.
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

// --- measures ---

using vx::bench::Side;

std::pair<Side, Side> WriteSides() {
    // The record is filled once, outside the timed code, and shared by the lambda's copies; each
    // run times only WriteXML into a fresh document.
    auto record = std::shared_ptr<FeeRecord>(FilledRecord().release());
    return {Side{[record] {
                auto doc = vx::core::CreateXmlDocument();
                record->WriteXML(*doc, "");
                benchmark::DoNotOptimize(doc->Native().first_child());
            }},
            Side{[] {
                pugi::xml_document doc;
                BuildBare(doc, SourceRows());
                benchmark::DoNotOptimize(doc.first_child());
            }}};
}

std::pair<Side, Side> ReadSides() {
    auto text = std::make_shared<const std::string>(DocumentText());
    // One record serves every run, and the check after each read demands exactly Rows records, so
    // a later run passes only if the read leaves Rows records and not an accumulation of earlier
    // reads.
    auto record = std::shared_ptr<FeeRecord>(TVXSIDataSet::Create<FeeRecord>().release());
    return {Side{[record, text] {
                record->ReadXMLText(*text, "");
                if (record->RecordCount() != Rows)
                    throw std::runtime_error("rows lost on reading");
            }},
            Side{[text] {
                // A reader hands back a new container, as the record fills its own table.
                std::vector<FeeRow> rows;
                rows.reserve(Rows);
                pugi::xml_document doc;
                // load_buffer parses a copy of the text, so the shared string stays intact for the
                // next run.
                doc.load_buffer(text->data(), text->size());
                WalkBare(doc, rows);
                if (rows.size() != std::size_t(Rows))
                    throw std::runtime_error("rows lost on reading");
            }}};
}

} // namespace

int main(int argc, char** argv) {
    return vx::bench::RunMain(argc, argv, [](int rows) {
        // Set before the first SourceRows call below, whose static then keeps this count.
        Rows = rows;
        // Both sides must build the very same document, or the comparison means nothing.
        pugi::xml_document bare;
        BuildBare(bare, SourceRows());
        // A mismatch prints a warning but does not stop the run; the measures below are still
        // registered.
        if (vx::core::XmlText(bare) != DocumentText())
            std::printf("the bare document DIFFERS from the record's: ratios are void\n");
        vx::bench::AddMeasure("xml_write", rows, vx::bench::NoTarget, WriteSides);
        // Only reading carries a ratio target, 1.5; writing is recorded with NoTarget.
        vx::bench::AddMeasure("xml_read", rows, 1.5, ReadSides);
    });
}
