// The shared grid at 100,000 rows against a bare QTableView over a minimal model of the same
// memory table: first paint (offscreen), footer totals, sorting by a column. At the end the
// first-paint ratio grid / bare is printed (aim: at most 2.0).
#include "grid/GridControl.h"
#include "memtable/MemTable.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int Rows = 100000;

vx::MemTable& Fees() {
    static vx::MemTable table;
    if (table.Active())
        return table;
    table.AddField("ID", vx::FieldType::Integer);
    table.AddField("ITEM", vx::FieldType::String, 40).SetDisplayLabel("项目");
    table.AddField("QTY", vx::FieldType::Float).SetDisplayLabel("数量");
    table.AddField("AMOUNT", vx::FieldType::Currency).SetDisplayLabel("金额");
    table.AddField("DAY", vx::FieldType::DateTime).SetDisplayLabel("日期");
    table.Open();
    vx::ControlsOff off(table);
    for (int i = 0; i < Rows; ++i) {
        table.Append();
        table.Fields(0).SetAsInteger(i + 1);
        table.Fields(1).SetAsString("收费项目" + std::to_string(i % 997));
        table.Fields(2).SetAsFloat(1 + i % 7);
        table.Fields(3).SetAsCurrency(vx::Currency::FromScaled((i * 7919LL) % 10000000));
        table.Fields(4).SetAsDateTime(vx::DateTime::FromParts(2026, 1 + i % 12, 1 + i % 28));
        table.Post();
    }
    table.First();
    return table;
}

/// The least a table model over the memory table can be.
class BareModel final : public QAbstractTableModel {
public:
    explicit BareModel(vx::MemTable& table) : m_table(table) {}
    int rowCount(const QModelIndex& = {}) const override { return m_table.RecordCount(); }
    int columnCount(const QModelIndex& = {}) const override { return m_table.FieldCount(); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        return QString::fromStdString(m_table.ValueAt(index.row(), index.column()).AsText());
    }

private:
    vx::MemTable& m_table;
};

void GridFirstPaint() {
    vx::widgets::GridControl grid;
    grid.resize(1000, 600);
    grid.SetDataSet(&Fees());
    vx::widgets::GridView& view = grid.View();
    view.CreateAllColumns();
    view.Options().footer = true;
    view.Options().rowNumbers = true;
    view.AddFooterItem(*view.ColumnByField("AMOUNT"), vx::widgets::SummaryKind::Sum,
                       QStringLiteral("合计(0.######)"));
    view.AddFooterItem(*view.ColumnByField("ID"), vx::widgets::SummaryKind::Count,
                       QStringLiteral("共(0)条"));
    view.NotifyChanged();
    grid.show();
    benchmark::DoNotOptimize(grid.grab());
}

void BareFirstPaint() {
    BareModel model(Fees());
    QTableView table;
    table.resize(1000, 600);
    table.setModel(&model);
    table.show();
    benchmark::DoNotOptimize(table.grab());
}

void BM_GridFirstPaint(benchmark::State& state) {
    Fees();
    for (auto _ : state)
        GridFirstPaint();
}
BENCHMARK(BM_GridFirstPaint)->Unit(benchmark::kMillisecond);

void BM_BareTableFirstPaint(benchmark::State& state) {
    Fees();
    for (auto _ : state)
        BareFirstPaint();
}
BENCHMARK(BM_BareTableFirstPaint)->Unit(benchmark::kMillisecond);

void BM_GridFooterTotals(benchmark::State& state) {
    vx::widgets::GridView view;
    view.SetDataSet(&Fees());
    view.CreateAllColumns();
    view.AddFooterItem(*view.ColumnByField("AMOUNT"), vx::widgets::SummaryKind::Sum, {});
    view.AddFooterItem(*view.ColumnByField("QTY"), vx::widgets::SummaryKind::Average, {});
    view.AddFooterItem(*view.ColumnByField("DAY"), vx::widgets::SummaryKind::Max, {});
    for (auto _ : state) {
        view.InvalidateTotals();
        benchmark::DoNotOptimize(view.FooterText(view.FooterItems()[0]));
    }
}
BENCHMARK(BM_GridFooterTotals)->Unit(benchmark::kMillisecond);

void BM_GridSortByColumn(benchmark::State& state) {
    vx::widgets::GridControl grid;
    grid.SetDataSet(&Fees());
    grid.View().CreateAllColumns();
    const int amount = grid.View().IndexOf(*grid.View().ColumnByField("AMOUNT"));
    bool descending = false;
    for (auto _ : state) {
        grid.View().SetSort(amount, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        descending = !descending;
    }
}
BENCHMARK(BM_GridSortByColumn)->Unit(benchmark::kMillisecond);

double MedianMs(void (*run)(), int times) {
    std::vector<double> ms;
    for (int i = 0; i < times; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                               start)
                         .count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Fees();
    const double grid = MedianMs(GridFirstPaint, 7);
    const double bare = MedianMs(BareFirstPaint, 7);
    std::printf("first paint of %d rows: grid %.2f ms, bare QTableView %.2f ms, ratio %.2f "
                "(target <= 2.0)\n",
                Rows, grid, bare, grid / bare);
    return 0;
}
