// The file map against a Count search over the same warm 1 GiB file, timed
// in the same iterations so that the machine's load cancels out:
//  - x_count: the map's time to completion over the Count run's (1.0: as
//    fast as counting);
//  - first_sample_ms: from the start until every band has at least its sample;
// and the map of a sparse file of 2^63 - 1 bytes (on /dev/shm, whose tmpfs
// holds one) with a few KiB of data, to completion.
#include "bench/bench_files.h"
#include "engine/file_map.h"
#include "search/scanner.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The bands of the main window's map: one per row of its trough.
constexpr int kBands = 240;

double seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

bool everyBandSampled(const engine::FileMap& map) {
    for (int b = 0; b < map.bands(); ++b)
        if (map.stageOf(b) == engine::BandStage::None)
            return false;
    return true;
}

// Maps the file to its end; the seconds to completion and to the first full sample.
std::pair<double, double> mapFile(std::shared_ptr<const engine::ByteSource> source,
                                  engine::ByteNumber size) {
    engine::MapScan scan(std::move(source), size, kBands);
    const auto t0 = Clock::now();
    scan.start();
    double sampled = -1;
    while (!scan.finished()) {
        if (sampled < 0 && everyBandSampled(scan.map()))
            sampled = seconds(t0);
        std::this_thread::sleep_for(200us);
    }
    const double whole = seconds(t0);
    return {whole, sampled < 0 ? whole : sampled};
}

void BM_MapAgainstCount(benchmark::State& state, const QString& (*file)(),
                        const QByteArray& pattern) {
    const QString& path = file();
    const auto source = benchfiles::fileSource(path);
    double mapSeconds = 0, countSeconds = 0, sampleSeconds = 0;
    for (auto _ : state) {
        core::SearchState s;
        s.SearchMode = core::Mode::Text;
        s.SearchPattern = pattern;
        s.CountMode = true;
        s.BlockStart = 1;
        auto t0 = Clock::now();
        const search::ScanResult r = search::ScanFile(s, s, source, benchfiles::kFileSize, {});
        countSeconds += seconds(t0);
        if (r.end != search::ScanEnd::EndOfData) {
            state.SkipWithError("the count did not reach the end");
            return;
        }
        const auto [whole, sampled] = mapFile(source, benchfiles::kFileSize);
        mapSeconds += whole;
        sampleSeconds += sampled;
        state.SetIterationTime(whole);
    }
    state.SetBytesProcessed(state.iterations() * benchfiles::kFileSize);
    const auto n = static_cast<double>(state.iterations());
    state.counters["x_count"] = mapSeconds / countSeconds;
    state.counters["count_ms"] = 1000 * countSeconds / n;
    state.counters["first_sample_ms"] = 1000 * sampleSeconds / n;
}

void BM_MapLargestSparseFile(benchmark::State& state) {
    const QString path = QStringLiteral("/dev/shm/tarvo_map_bench_max.bin");
    constexpr engine::ByteNumber size = engine::kMaxByteNumber;
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || !f.resize(size)) {
            state.SkipWithError("cannot make the sparse file");
            return;
        }
        for (const engine::ByteNumber at : {size / 7, size / 2, size - 4096}) {
            f.seek(at);
            f.write(QByteArray(4096, 'x'));
        }
    }
    const auto source = benchfiles::fileSource(path);
    double sampleSeconds = 0;
    for (auto _ : state) {
        const auto [whole, sampled] = mapFile(source, size);
        sampleSeconds += sampled;
        state.SetIterationTime(whole);
    }
    state.counters["first_sample_ms"] =
        1000 * sampleSeconds / static_cast<double>(state.iterations());
    QFile::remove(path);
}

} // namespace

BENCHMARK_CAPTURE(BM_MapAgainstCount, Random, &benchfiles::randomFile, QByteArray("e"))
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_MapAgainstCount, Text, &benchfiles::textFile, QByteArray(" the"))
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_MapAgainstCount, Zeros, &benchfiles::zerosFile, QByteArray("X"))
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_MapLargestSparseFile)->Unit(benchmark::kMillisecond)->UseManualTime();

BENCHMARK_MAIN();
