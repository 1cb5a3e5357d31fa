#pragma once
// What every benchmark here shares, so that their numbers can be trusted and read by a script:
// the row count (100,000, or 1,000,000 with --large), temporary files of their own, and the
// measure itself: a warm-up of both sides, then the project and its bare baseline in turns
// (ABBA, so that neither always runs on a warmer machine), the medians of at least nine runs,
// and at the end one line per measure: "ratio <name> <rows> <value> target <limit>".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace vx::bench {

constexpr int DefaultRows = 100000;
constexpr int LargeRows = 1000000;
constexpr int Repetitions = 9;

/// Takes "--large" (or "--rows=N") out of the arguments before Google Benchmark sees them.
inline int TakeRowsOption(int& argc, char** argv) {
    int rows = DefaultRows;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--large") == 0)
            rows = LargeRows;
        else if (std::strncmp(argv[i], "--rows=", 7) == 0)
            rows = std::max(1, std::atoi(argv[i] + 7));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return rows;
}

/// A file in the temporary folder that belongs to this process only; removed at the end.
class TempFile {
public:
    explicit TempFile(const std::string& stem)
        : m_path(std::filesystem::temp_directory_path() /
                 ("vx_bench_" + stem + "_" + std::to_string(::getpid()) + ".db")) {
        Remove();
    }
    ~TempFile() { Remove(); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    std::string Path() const { return m_path.string(); }

private:
    void Remove() const {
        std::error_code ignored;
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            std::filesystem::remove(m_path.string() + suffix, ignored);
    }
    std::filesystem::path m_path;
};

struct Side {
    std::function<void()> run;
    std::function<void()> reset = {}; ///< untimed, before each run
};

struct Outcome {
    double projectSeconds = 0;
    double baselineSeconds = 0;
    double Ratio() const { return baselineSeconds > 0 ? projectSeconds / baselineSeconds : 0; }
};

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double TimeOnce(const Side& side) {
    if (side.reset)
        side.reset();
    const auto start = std::chrono::steady_clock::now();
    side.run();
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// Warm-up of both, then `repetitions` runs of each in ABBA order; the medians.
inline Outcome Interleave(const Side& project, const Side& baseline,
                          int repetitions = Repetitions) {
    TimeOnce(project);
    TimeOnce(baseline);
    std::vector<double> a, b;
    for (int i = 0; i < repetitions; ++i) {
        if (i % 2 == 0) {
            a.push_back(TimeOnce(project));
            b.push_back(TimeOnce(baseline));
        } else {
            b.push_back(TimeOnce(baseline));
            a.push_back(TimeOnce(project));
        }
    }
    return {Median(a), Median(b)};
}

/// One side on its own: a warm-up, then the median of `repetitions` runs.
inline double MedianSeconds(const Side& side, int repetitions = Repetitions) {
    TimeOnce(side);
    std::vector<double> seconds;
    for (int i = 0; i < repetitions; ++i)
        seconds.push_back(TimeOnce(side));
    return Median(seconds);
}

struct RatioLine {
    std::string name;
    int rows;
    double value;
    double limit;
};

inline std::vector<RatioLine>& RatioLines() {
    static std::vector<RatioLine> lines;
    return lines;
}

/// For measures without a limit to hold.
constexpr double NoTarget = 0;

/// Registers one measure with Google Benchmark: a single iteration that interleaves both sides
/// and reports their medians as counters.
inline void AddMeasure(const std::string& name, int rows, double limit,
                       std::function<std::pair<Side, Side>()> makeSides) {
    benchmark::RegisterBenchmark(name.c_str(),
                                 [=](benchmark::State& state) {
                                     const auto [project, baseline] = makeSides();
                                     Outcome outcome;
                                     for (auto _ : state)
                                         outcome = Interleave(project, baseline);
                                     state.counters["project_ms"] = outcome.projectSeconds * 1e3;
                                     state.counters["bare_ms"] = outcome.baselineSeconds * 1e3;
                                     state.counters["ratio"] = outcome.Ratio();
                                     RatioLines().push_back({name, rows, outcome.Ratio(), limit});
                                 })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

/// The lines a script reads; last in the output.
inline void PrintRatios() {
    std::fflush(stdout);
    for (const RatioLine& line : RatioLines()) {
        if (line.limit > 0)
            std::printf("ratio %s %d %.3f target %.1f\n", line.name.c_str(), line.rows, line.value,
                        line.limit);
        else
            std::printf("ratio %s %d %.3f target none\n", line.name.c_str(), line.rows, line.value);
    }
}

/// The whole main of a benchmark program once its measures are added by `addMeasures(rows)`.
inline int RunMain(int argc, char** argv, const std::function<void(int rows)>& addMeasures) {
    // Freed memory stays in the process: otherwise every run faults its tables and documents
    // in again, and the kernel's page clearing, which swings with the neighbours, swamps both
    // sides.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    const int rows = TakeRowsOption(argc, argv);
    benchmark::Initialize(&argc, argv);
    addMeasures(rows);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatios();
    return 0;
}

} // namespace vx::bench
