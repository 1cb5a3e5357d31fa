// The shared grid against a bare QTableView over a minimal model of the same memory table:
// first paint (offscreen) with footer totals, which must read as a pass over the rows gives
// them; and a thousand row edits under the grid with its footer read after each edit, as a
// painted footer is, against the same edits under the same grid without a footer: what the
// totals cost per changed row.
#include "BenchSupport.h"

#include "grid/GridControl.h"
#include "grid/SummaryFormat.h"
#include "memtable/MemTable.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

int Rows = vx::bench::DefaultRows; ///< set by the command line before the table is filled

void Fill(vx::MemTable& table) {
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
}

/// The table the grid shows.
vx::MemTable& Fees() {
    static vx::MemTable table;
    if (!table.Active())
        Fill(table);
    return table;
}

/// The same rows for the bare view's side, so that no grid hears of its edits.
vx::MemTable& BareFees() {
    static vx::MemTable table;
    if (!table.Active())
        Fill(table);
    return table;
}

/// The least a live table model over the memory table can be: it shows the rows and tells its
/// view which row changed.
class BareModel final : public QAbstractTableModel, private vx::IMemTableObserver {
public:
    explicit BareModel(vx::MemTable& table) : m_table(table) { m_table.AddObserver(this); }
    ~BareModel() override { m_table.RemoveObserver(this); }
    int rowCount(const QModelIndex& = {}) const override { return m_table.RecordCount(); }
    int columnCount(const QModelIndex& = {}) const override { return m_table.FieldCount(); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        return QString::fromStdString(m_table.ValueAt(index.row(), index.column()).AsText());
    }

private:
    void RowChanged(int row, int) override {
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }

    vx::MemTable& m_table;
};

void AddFooter(vx::widgets::GridView& view) {
    view.Options().footer = true;
    view.Options().rowNumbers = true;
    view.AddFooterItem(*view.ColumnByField("AMOUNT"), vx::widgets::SummaryKind::Sum,
                       QStringLiteral("合计(0.######)"));
    view.AddFooterItem(*view.ColumnByField("QTY"), vx::widgets::SummaryKind::Average, {});
    view.AddFooterItem(*view.ColumnByField("ID"), vx::widgets::SummaryKind::Count,
                       QStringLiteral("共(0)条"));
    view.NotifyChanged();
}

/// The footer texts a pass over the rows gives, made untimed before a measure: a first paint
/// counts only when it showed these.
std::vector<QString> FooterByScan() {
    const vx::MemTable& table = Fees();
    vx::Currency amount;
    double quantity = 0;
    for (int row = 0; row < table.RecordCount(); ++row) {
        amount += table.ValueAt(row, 3).AsCurrency();
        quantity += table.ValueAt(row, 2).AsDouble();
    }
    const auto rows = double(table.RecordCount());
    return {vx::widgets::FormatSummary(QStringLiteral("合计(0.######)"), amount),
            vx::widgets::FormatSummary(QStringLiteral("0.######"), quantity / rows),
            vx::widgets::FormatSummary(QStringLiteral("共(0)条"), rows)};
}

void GridFirstPaint(const std::vector<QString>& expected) {
    vx::widgets::GridControl grid;
    grid.resize(1000, 600);
    grid.SetDataSet(&Fees());
    grid.View().CreateAllColumns();
    AddFooter(grid.View());
    grid.show();
    benchmark::DoNotOptimize(grid.grab());
    const auto& items = grid.View().FooterItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const QString shown = grid.View().FooterText(items[i]);
        if (shown != expected.at(i)) {
            std::fprintf(stderr, "the footer shows %s where a pass over the rows gives %s\n",
                         qPrintable(shown), qPrintable(expected[i]));
            std::abort();
        }
    }
}

void BareFirstPaint() {
    BareModel model(Fees());
    QTableView table;
    table.resize(1000, 600);
    table.setModel(&model);
    table.show();
    benchmark::DoNotOptimize(table.grab());
}

constexpr int Edits = 1000;

/// Edits spread over the table, each posted on its own as a clerk would.
void EditRows(vx::MemTable& table, int round, const std::function<void()>& afterEach) {
    const int step = std::max(1, table.RecordCount() / Edits);
    for (int i = 0; i < Edits; ++i) {
        table.SetRecNo(1 + (i * step) % table.RecordCount());
        table.Edit();
        table.Fields(3).SetAsCurrency(vx::Currency::FromScaled(round * 10000 + i));
        table.Post();
        afterEach();
    }
}

std::shared_ptr<vx::widgets::GridControl> ShownGrid(vx::MemTable& table, bool footer) {
    auto grid = std::make_shared<vx::widgets::GridControl>();
    grid->resize(1000, 600);
    grid->SetDataSet(&table);
    grid->View().CreateAllColumns();
    if (footer)
        AddFooter(grid->View());
    grid->show();
    grid->grab();
    return grid;
}

std::pair<vx::bench::Side, vx::bench::Side> EditSides() {
    auto withFooter = ShownGrid(Fees(), true);
    auto without = ShownGrid(BareFees(), false);
    auto round = std::make_shared<int>(0);
    return {vx::bench::Side{[withFooter, round] {
                const auto& view = withFooter->View();
                EditRows(Fees(), ++*round, [&view] {
                    for (const auto& item : view.FooterItems())
                        benchmark::DoNotOptimize(view.FooterText(item));
                });
                QCoreApplication::processEvents();
            }},
            vx::bench::Side{[without, round] {
                EditRows(BareFees(), ++*round, [] {});
                QCoreApplication::processEvents();
            }}};
}

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    return vx::bench::RunMain(argc, argv, [](int rows) {
        Rows = rows;
        Fees();
        // A paint takes milliseconds: ten to a run keep the clock's and the scheduler's
        // grain out of the medians.
        const auto tenTimes = [](std::function<void()> paint) {
            return vx::bench::Side{[paint] {
                for (int i = 0; i < 10; ++i)
                    paint();
            }};
        };
        vx::bench::AddMeasure("grid_first_paint", rows, 2.0, [tenTimes] {
            auto expected = std::make_shared<const std::vector<QString>>(FooterByScan());
            return std::pair{tenTimes([expected] { GridFirstPaint(*expected); }),
                             tenTimes(BareFirstPaint)};
        });
        vx::bench::AddMeasure("grid_footer_edits", rows, vx::bench::NoTarget, EditSides);
    });
}
