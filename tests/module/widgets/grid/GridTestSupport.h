#pragma once
// Shared by the grid tests: an offscreen Qt application, a small fee table and the cells of an
// exported .xlsx read back through unzip.
#include "memtable/MemTable.h"

#include <QApplication>

#include <pugixml.hpp>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace vx::widgets::test {

inline void EnsureQtApplication() {
    if (qApp)
        return;
    static int argc = 1;
    static char name[] = "vx_grid_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

/// Fee rows: ITEM text, QTY integer, PRICE money, AMOUNT money, DAY date.
inline void FillFees(MemTable& table) {
    table.AddField("ITEM", FieldType::String, 20).SetDisplayLabel("项目");
    table.AddField("QTY", FieldType::Integer).SetDisplayLabel("数量");
    table.AddField("PRICE", FieldType::Currency).SetDisplayLabel("单价");
    table.AddField("AMOUNT", FieldType::Currency).SetDisplayLabel("金额");
    table.AddField("DAY", FieldType::Date).SetDisplayLabel("日期");
    table.Open();
    struct Row {
        const char* item;
        int qty;
        const char* price;
        const char* amount;
        const char* day;
    };
    // 0.1 + 0.2 style amounts: a double sum would not come out exact.
    for (const Row& r : {Row{"青霉素", 2, "0.1", "0.2", "2026-03-01"},
                         Row{"挂号费", 1, "0.2", "0.2", "2026-03-03"},
                         Row{"青霉素", 3, "0.1", "0.3", "2026-03-02"},
                         Row{"床位费", 7, "33.3333", "233.3331", "2026-02-28"}}) {
        table.Append();
        table.FieldByName("ITEM").SetAsString(r.item);
        table.FieldByName("QTY").SetAsInteger(r.qty);
        table.FieldByName("PRICE").SetAsString(r.price);
        table.FieldByName("AMOUNT").SetAsString(r.amount);
        table.FieldByName("DAY").SetAsString(r.day);
        table.Post();
    }
    table.First();
}

inline std::string Unzip(const std::string& file, const std::string& member) {
    const std::string command = "unzip -p '" + file + "' '" + member + "' 2>/dev/null";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

/// The first sheet's cells by reference ("A1"): shared strings resolved, numbers as written.
inline std::map<std::string, std::string> XlsxCells(const std::string& file) {
    pugi::xml_document strings;
    strings.load_string(Unzip(file, "xl/sharedStrings.xml").c_str());
    std::vector<std::string> shared;
    for (pugi::xml_node si : strings.child("sst").children("si"))
        shared.push_back(si.child("t").text().get());
    pugi::xml_document sheet;
    sheet.load_string(Unzip(file, "xl/worksheets/sheet1.xml").c_str());
    std::map<std::string, std::string> cells;
    for (pugi::xml_node row : sheet.child("worksheet").child("sheetData").children("row"))
        for (pugi::xml_node c : row.children("c")) {
            std::string value = c.child("v").text().get();
            if (std::string_view(c.attribute("t").value()) == "s")
                value = shared.at(std::size_t(std::stoi(value)));
            cells[c.attribute("r").value()] = value;
        }
    return cells;
}

} // namespace vx::widgets::test
