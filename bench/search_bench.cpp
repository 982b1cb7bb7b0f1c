// Search speed against a plain memmem pass over the same bytes, and how soon a
// cancel takes effect on the largest file.
//
// The 1 GiB file is made once in the temporary folder (TARVO_BENCH_DIR if set)
// with random bytes and the searched text only in its last bytes; it is read
// once before the first measure so that all runs find it in the page cache.
// The x_memmem counter is the speed relative to memmem passes interleaved with
// the runs measured: 1.0 is as fast, above 1 faster.
#include "platform/fileaccess.h"
#include "search/scanner.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <cstring>
#include <ctime>
#include <limits>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int64_t kFileSize = std::int64_t{1} << 30;
const QByteArray kNeedle("TarvoNeedle!");
const QByteArray kNeedleOtherCase("tARVOnEEDLE!");

QString benchDir() {
    const QByteArray dir = qgetenv("TARVO_BENCH_DIR");
    return dir.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(dir);
}

// Random bytes with the needle in the last bytes; made once, kept for later runs.
const QString& bigFile() {
    static const QString path = [] {
        const QString p = benchDir() + QStringLiteral("/tarvo_search_bench_1g.bin");
        QFile f(p);
        bool ready = QFileInfo(p).size() == kFileSize && f.open(QIODevice::ReadOnly) &&
                     f.seek(kFileSize - kNeedle.size()) && f.read(kNeedle.size()) == kNeedle;
        f.close();
        if (!ready && f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::vector<std::uint64_t> piece(1 << 20); // 8 MiB
            std::uint64_t x = 0x9E3779B97F4A7C15ull;
            for (std::int64_t done = 0; done < kFileSize;
                 done += static_cast<std::int64_t>(piece.size() * 8)) {
                for (auto& w : piece) { // xorshift64
                    x ^= x << 13;
                    x ^= x >> 7;
                    x ^= x << 17;
                    w = x;
                }
                f.write(reinterpret_cast<const char*>(piece.data()),
                        static_cast<qint64>(piece.size() * 8));
            }
            f.seek(kFileSize - kNeedle.size());
            f.write(kNeedle);
            f.close();
        }
        // Warm the page cache.
        std::vector<char> buf(1 << 22);
        platform::ReadOnlyFile rf;
        if (rf.open(p, nullptr))
            for (std::int64_t at = 0; at < kFileSize; at += static_cast<std::int64_t>(buf.size()))
                (void)rf.read(at, buf.data(), static_cast<std::int64_t>(buf.size()), nullptr);
        return p;
    }();
    return path;
}

// memmem over the file read through a buffer of the scanner's kind: 256,000
// bytes a read, overlapping by the needle's length less one. Returns the
// needle's byte number, or -1.
std::int64_t memmemPass(const QString& path) {
    constexpr std::int64_t chunk = 256'000;
    const std::int64_t overlap = kNeedle.size() - 1;
    static std::vector<char> buf(static_cast<std::size_t>(chunk + overlap));
    platform::ReadOnlyFile file;
    if (!file.open(path, nullptr))
        return -1;
    for (std::int64_t at = 0; at < kFileSize; at += chunk) {
        const std::int64_t n =
            file.read(at, buf.data(), std::min(chunk + overlap, kFileSize - at), nullptr);
        if (n <= 0)
            break;
        const void* hit = memmem(buf.data(), static_cast<std::size_t>(n), kNeedle.constData(),
                                 static_cast<std::size_t>(kNeedle.size()));
        if (hit)
            return at + (static_cast<const char*>(hit) - buf.data()) + 1;
    }
    return -1;
}

double seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

void BM_MemmemBaseline(benchmark::State& state) {
    const QString& path = bigFile();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const std::int64_t found = memmemPass(path);
        state.SetIterationTime(seconds(t0));
        if (found != kFileSize - kNeedle.size() + 1) {
            state.SkipWithError("needle not found at the end");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

SearchState criteria(const QByteArray& pattern, bool matchCase, bool count, bool upward) {
    SearchState s;
    s.SearchMode = search::Mode::Text;
    s.SearchDirection = upward ? search::Direction::Up : search::Direction::Down;
    s.SearchOrigin = upward ? search::Origin::Bottom : search::Origin::Top;
    s.SearchPattern = pattern;
    s.MatchCase = matchCase;
    s.CountMode = count;
    s.BlockStart = upward ? static_cast<std::int32_t>((kFileSize - 1) / 160 * 160 + 1) : 1;
    return s;
}

// A whole run as the main window makes it, with a yield that does nothing.
// Each iteration also times a memmem pass, so that the ratio compares runs
// made under the same load.
void runScan(benchmark::State& state, const QByteArray& pattern, bool matchCase, bool count,
             bool upward, ScanEnd expectedEnd) {
    const QString& path = bigFile();
    ScanHooks hooks;
    hooks.yield = [] {};
    hooks.showPercent = [](int) {};
    double scanSeconds = 0, memmemSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(memmemPass(path));
        memmemSeconds += seconds(t0);

        SearchState s = criteria(pattern, matchCase, count, upward);
        t0 = Clock::now();
        const ScanResult r = ScanFile(s, s, path, static_cast<std::int32_t>(kFileSize), hooks);
        const double took = seconds(t0);
        scanSeconds += took;
        state.SetIterationTime(took);
        if (r.end != expectedEnd ||
            (r.end == ScanEnd::Found && s.HitPosition != kFileSize - pattern.size() + 1)) {
            state.SkipWithError("unexpected end of the run");
            return;
        }
        if (count)
            state.counters["count"] = s.OccurrenceCount;
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
    state.counters["x_memmem"] = memmemSeconds / scanSeconds;
}

void BM_ScanTopDownMatchCase(benchmark::State& state) {
    runScan(state, kNeedle, true, false, false, ScanEnd::Found);
}

void BM_ScanTopDownIgnoreCase(benchmark::State& state) {
    runScan(state, kNeedleOtherCase, false, false, false, ScanEnd::Found);
}

void BM_ScanCountFrequentByte(benchmark::State& state) {
    runScan(state, "e", true, true, false, ScanEnd::EndOfData);
}

// Upward over the whole file for a text that is not in it.
void BM_ScanBottomUpMatchCaseAbsent(benchmark::State& state) {
    runScan(state, "NotInTheFile", true, false, true, ScanEnd::EndOfData);
}

void BM_ScanBottomUpIgnoreCaseAbsent(benchmark::State& state) {
    runScan(state, "NotInTheFile", false, false, true, ScanEnd::EndOfData);
}

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The largest file (2^31-1 bytes, sparse): the longest scanning time between
// two turns of the event loop, and the time from a cancel to the run's end.
void BM_CancelLatencyLargestFile(benchmark::State& state) {
    const QString path = benchDir() + QStringLiteral("/tarvo_search_bench_max.bin");
    constexpr std::int32_t size = std::numeric_limits<std::int32_t>::max();
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || !f.resize(size)) {
            state.SkipWithError("cannot make the sparse file");
            return;
        }
    }
    double maxGap = 0, maxCpuGap = 0, cancelTook = 0;
    std::int64_t yields = 0;
    for (auto _ : state) {
        for (bool cancel : {false, true}) {
            SearchState s = criteria("xyz", false, true, false);
            const auto began = Clock::now();
            Clock::time_point lastTurn;
            double lastTurnCpu = 0;
            Clock::time_point cancelledAt;
            std::int64_t n = 0;
            ScanHooks hooks;
            hooks.showPercent = [](int) {};
            hooks.yield = [&] {
                const auto now = Clock::now();
                const double cpu = threadCpuSeconds();
                if (n++ > 0) {
                    maxGap =
                        std::max(maxGap, std::chrono::duration<double>(now - lastTurn).count());
                    maxCpuGap = std::max(maxCpuGap, cpu - lastTurnCpu);
                }
                if (cancel && !s.CancelRequested && now - began >= std::chrono::milliseconds(100)) {
                    s.CancelRequested = true;
                    cancelledAt = Clock::now();
                }
                lastTurn = Clock::now();
                lastTurnCpu = threadCpuSeconds();
            };
            const ScanResult r = ScanFile(s, s, path, size, hooks);
            const auto end = Clock::now();
            if (cancel) {
                if (r.end != ScanEnd::Cancelled) {
                    state.SkipWithError("not cancelled");
                    return;
                }
                cancelTook =
                    std::max(cancelTook, std::chrono::duration<double>(end - cancelledAt).count());
            } else {
                yields = n;
            }
        }
    }
    QFile::remove(path);
    state.counters["max_gap_ms"] = maxGap * 1e3;
    state.counters["max_gap_cpu_ms"] = maxCpuGap * 1e3;
    state.counters["cancel_to_return_ms"] = cancelTook * 1e3;
    state.counters["yields_whole_file"] = static_cast<double>(yields);
}

} // namespace

BENCHMARK(BM_MemmemBaseline)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ScanTopDownMatchCase)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ScanTopDownIgnoreCase)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ScanCountFrequentByte)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ScanBottomUpMatchCaseAbsent)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ScanBottomUpIgnoreCaseAbsent)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_CancelLatencyLargestFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
