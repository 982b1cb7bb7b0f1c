// Search speed as ratios against baselines timed in the same iterations, so
// that the load of the machine cancels out:
//  - x_pread: the run's time over that of a plain pread loop through the same
//    file with a buffer of the scanner's read size (the floor: 1.0 is as fast
//    as reading, above 1 slower);
//  - x_memmem: the time of a memmem pass for a 12-byte text at the end of the
//    random file over the run's time (above 1: faster than memmem).
// Also how soon a cancel takes effect on the largest file, and which read
// size gives the fastest search.
#include "bench/bench_files.h"
#include "engine/string_search.h"
#include "search/criteria.h"
#include "search/hitsmodel.h"
#include "search/scanner.h"
#include "tests/search/criteria_search.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using benchfiles::kFileSize;

// The scanner's read: 6,400 blocks of 160 bytes and the 100 that the last
// window reaches past them.
constexpr std::int64_t kReadBytes = 6399 * 160 + 260;

double seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// Reads the whole file through a buffer of chunk bytes, each read overlapping
// the one before by overlap bytes, and hands each piece to look, which returns
// the 0-based index of a hit in it or -1. Returns the hit's byte number or -1.
template <class Look>
std::int64_t readPass(const QString& path, std::int64_t chunk, std::int64_t overlap, Look look) {
    static std::vector<unsigned char> buf;
    buf.resize(static_cast<std::size_t>(chunk));
    const auto file = benchfiles::openFile(path);
    if (!file)
        return -1;
    for (std::int64_t at = 0; at < kFileSize; at += chunk - overlap) {
        const std::int64_t n = file->read(at, buf.data(), std::min(chunk, kFileSize - at), nullptr);
        if (n <= 0)
            break;
        const std::int64_t hit = look(buf.data(), n);
        if (hit >= 0)
            return at + hit + 1;
    }
    return -1;
}

// The floor: reading alone.
std::int64_t preadPass(const QString& path, std::int64_t chunk = kReadBytes) {
    return readPass(path, chunk, 0, [](const unsigned char* b, std::int64_t) -> std::int64_t {
        benchmark::DoNotOptimize(b[0]);
        return -1;
    });
}

// The floor on several threads: each reads its share of the file, as the
// scan's workers read their stripes.
std::int64_t preadPassThreads(const QString& path, int threads) {
    std::vector<std::thread> readers;
    const std::int64_t share = (kFileSize + threads - 1) / threads;
    for (int t = 0; t < threads; ++t)
        readers.emplace_back([&, t] {
            std::vector<unsigned char> buf(static_cast<std::size_t>(kReadBytes));
            const auto file = benchfiles::openFile(path);
            if (!file)
                return;
            const std::int64_t end = std::min(kFileSize, (t + 1) * share);
            for (std::int64_t at = t * share; at < end; at += kReadBytes)
                if (file->read(at, buf.data(), std::min(kReadBytes, end - at), nullptr) <= 0)
                    break;
        });
    for (auto& r : readers)
        r.join();
    return 0;
}

// memmem for the text at the end of the random file.
std::int64_t memmemPass() {
    const QByteArray& needle = benchfiles::kEndNeedle;
    return readPass(benchfiles::randomFile(), kReadBytes, needle.size() - 1,
                    [&](const unsigned char* b, std::int64_t n) -> std::int64_t {
                        const void* hit = memmem(b, static_cast<std::size_t>(n), needle.constData(),
                                                 static_cast<std::size_t>(needle.size()));
                        return hit ? static_cast<const unsigned char*>(hit) - b : -1;
                    });
}

void BM_PreadFloor(benchmark::State& state) {
    const QString& path = benchfiles::randomFile();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(preadPass(path));
        state.SetIterationTime(seconds(t0));
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

void BM_MemmemBaseline(benchmark::State& state) {
    double memmemSeconds = 0, preadSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(preadPass(benchfiles::randomFile()));
        preadSeconds += seconds(t0);
        t0 = Clock::now();
        const std::int64_t found = memmemPass();
        const double took = seconds(t0);
        memmemSeconds += took;
        state.SetIterationTime(took);
        if (found != kFileSize - benchfiles::kEndNeedle.size() + 1) {
            state.SkipWithError("needle not found at the end");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
    state.counters["x_pread"] = memmemSeconds / preadSeconds;
}

core::SearchState criteria(const QByteArray& pattern, bool matchCase, bool count, bool upward) {
    core::SearchState s;
    s.SearchMode = core::Mode::Text;
    s.SearchDirection = upward ? core::Direction::Up : core::Direction::Down;
    s.SearchOrigin = upward ? core::Origin::Bottom : core::Origin::Top;
    s.SearchPattern = pattern;
    s.MatchCase = matchCase;
    s.CountMode = count;
    s.BlockStart = upward ? (kFileSize - 1) / 160 * 160 + 1 : 1;
    return s;
}

struct Case {
    const QString& (*file)();
    QByteArray pattern;
    bool matchCase;
    bool count;
    bool upward;
    std::int64_t hit; // the match's byte number, 0: the run ends at the end of data
};

// Whole runs as the main window makes them, on one worker or on one per
// hardware thread; each iteration also times a pread pass over the same file
// on one thread (x_pread) and on as many threads as the run has
// (x_preadN), and a memmem pass.
void runScan(benchmark::State& state, const Case& c, int workers) {
    const QString& path = c.file();
    search::ScanHooks hooks;
    hooks.showPercent = [](int) {};
    hooks.workers = workers;
    double scanSeconds = 0, memmemSeconds = 0, preadSeconds = 0, preadNSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(preadPass(path));
        preadSeconds += seconds(t0);
        t0 = Clock::now();
        benchmark::DoNotOptimize(preadPassThreads(path, workers));
        preadNSeconds += seconds(t0);
        t0 = Clock::now();
        benchmark::DoNotOptimize(memmemPass());
        memmemSeconds += seconds(t0);

        core::SearchState s = criteria(c.pattern, c.matchCase, c.count, c.upward);
        t0 = Clock::now();
        const search::ScanResult r =
            search::ScanFile(s, s, benchfiles::fileSource(path), kFileSize, hooks);
        const double took = seconds(t0);
        scanSeconds += took;
        state.SetIterationTime(took);
        const search::ScanEnd expected =
            c.hit != 0 ? search::ScanEnd::Found : search::ScanEnd::EndOfData;
        if (r.end != expected || (r.end == search::ScanEnd::Found && s.HitPosition != c.hit)) {
            state.SkipWithError("unexpected end of the run");
            return;
        }
        if (c.count)
            state.counters["count"] = s.OccurrenceCount;
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
    state.counters["x_pread"] = scanSeconds / preadSeconds;
    state.counters["x_preadN"] = scanSeconds / preadNSeconds;
    state.counters["x_memmem"] = memmemSeconds / scanSeconds;
    state.counters["workers"] = workers;
}

// The random file's last 100 bytes, which end with kEndNeedle.
QByteArray lastHundredBytes() {
    QFile f(benchfiles::randomFile());
    if (!f.open(QIODevice::ReadOnly) || !f.seek(kFileSize - 100))
        return {};
    return f.read(100);
}

void registerScans() {
    using namespace benchfiles;
    const auto& random = randomFile;
    const std::int64_t atEnd = kFileSize - kEndNeedle.size() + 1;
    const Case cases[] = {
        {random, kEndNeedle, true, false, false, atEnd},
        {random, "tARVOnEEDLE!", false, false, false, atEnd},
        {random, "NotInTheFile", true, false, false, 0},
        {random, "NotInTheFile", false, false, false, 0},
        {random, kStartNeedle, true, false, true, 1},
        {random, "sTARTnEEDLE?", false, false, true, 1},
        {random, "NotInTheFile", true, false, true, 0},
        {random, "NotInTheFile", false, false, true, 0},
        {zerosFile, kZerosNeedle, true, false, false, kFileSize - 3},
        {textFile, kTextNeedle, true, false, false, kFileSize - 5},
        {textFile, " THEz", false, false, false, kFileSize - 5},
        {textFile, kTextEndByte, true, false, false, kFileSize},
        {random, lastHundredBytes(), true, false, false, kFileSize - 99},
        {random, lastHundredBytes().toLower(), false, false, false, kFileSize - 99},
        {random, "e", true, true, false, 0},
        {textFile, " the", true, true, false, 0},
        {textFile, " the", false, true, false, 0},
        {random, "NotInTheFile", true, true, false, 0},
    };
    const char* const names[] = {
        "TopDown/MatchCase/AtEnd",
        "TopDown/IgnoreCase/AtEnd",
        "TopDown/MatchCase/Absent",
        "TopDown/IgnoreCase/Absent",
        "BottomUp/MatchCase/AtEnd",
        "BottomUp/IgnoreCase/AtEnd",
        "BottomUp/MatchCase/Absent",
        "BottomUp/IgnoreCase/Absent",
        "FrequentFirst/Zeros/000X",
        "FrequentFirst/Text/_theZ",
        "FrequentFirst/Text/IgnoreCase",
        "OneByte/Text/AtEnd",
        "Pattern100/MatchCase/AtEnd",
        "Pattern100/IgnoreCase/AtEnd",
        "Count/Random/e",
        "Count/Text/_the",
        "Count/Text/_the/IgnoreCase",
        "Count/Random/Absent",
    };
    for (int workers : {1, engine::hardwareWorkers()})
        for (std::size_t i = 0; i < std::size(cases); ++i)
            benchmark::RegisterBenchmark(
                (std::string("BM_Scan/W") + std::to_string(workers) + "/" + names[i]).c_str(),
                [c = cases[i], workers](benchmark::State& st) { runScan(st, c, workers); })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime();
}

// A text search in each encoding against the same search in Windows-1252,
// timed in the same iterations: x_1252 is the encoding's time over
// Windows-1252's (1.0 as fast, above 1 slower). The text is absent, so every
// byte is looked at; it holds a letter outside ASCII. "Scan" times whole runs
// through the file, "Memory" the string search alone over the file's bytes
// in memory (its first 256 MiB).
core::SearchCriteria encodedCriteria(engine::TextEncoding encoding, bool matchCase) {
    search::CriteriaInput input{QStringLiteral("NotInTh\u00E9File"), core::Mode::Text,
                                search::DirectionChoice::TopDown, matchCase, false};
    input.encoding = encoding;
    return std::get<core::SearchCriteria>(search::checkCriteria(input));
}

void BM_EncodingScan(benchmark::State& state, engine::TextEncoding encoding, bool matchCase) {
    const QString& path = benchfiles::textFile();
    search::ScanHooks hooks;
    hooks.showPercent = [](int) {};
    double encodedSeconds = 0, baseSeconds = 0;
    auto runOnce = [&](engine::TextEncoding e) {
        core::SearchState s;
        static_cast<core::SearchCriteria&>(s) = encodedCriteria(e, matchCase);
        s.BlockStart = 1;
        const auto t0 = Clock::now();
        const search::ScanResult r =
            search::ScanFile(s, s, benchfiles::fileSource(path), kFileSize, hooks);
        benchmark::DoNotOptimize(r);
        return seconds(t0);
    };
    for (auto _ : state) {
        baseSeconds += runOnce(engine::TextEncoding::Windows1252);
        const double took = runOnce(encoding);
        encodedSeconds += took;
        state.SetIterationTime(took);
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
    state.counters["x_1252"] = encodedSeconds / baseSeconds;
}

void BM_EncodingMemory(benchmark::State& state, engine::TextEncoding encoding, bool matchCase) {
    static const QByteArray bytes = [] {
        QFile f(benchfiles::textFile());
        return f.open(QIODevice::ReadOnly) ? f.read(std::int64_t{256} << 20) : QByteArray();
    }();
    const engine::ByteSpan text(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                static_cast<std::size_t>(bytes.size()));
    const core::SearchCriteria base = encodedCriteria(engine::TextEncoding::Windows1252, matchCase);
    const core::SearchCriteria encoded = encodedCriteria(encoding, matchCase);
    auto span = [](const QByteArray& a) {
        return engine::ByteSpan(reinterpret_cast<const unsigned char*>(a.constData()),
                                static_cast<std::size_t>(a.size()));
    };
    const engine::PatternSearch baseSearch = patternSearchFor(base, span(base.SearchPattern));
    const engine::PatternSearch search = patternSearchFor(encoded, span(encoded.SearchPattern));
    double encodedSeconds = 0, baseSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(baseSearch.count(1, text));
        baseSeconds += seconds(t0);
        t0 = Clock::now();
        benchmark::DoNotOptimize(search.count(1, text));
        const double took = seconds(t0);
        encodedSeconds += took;
        state.SetIterationTime(took);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["x_1252"] = encodedSeconds / baseSeconds;
}

void registerEncodings() {
    for (engine::TextEncoding e : engine::kTextEncodings)
        for (bool matchCase : {true, false}) {
            const std::string name =
                engine::encodingName(e).toStdString() + (matchCase ? "/MatchCase" : "/IgnoreCase");
            benchmark::RegisterBenchmark(("BM_EncodingScan/" + name).c_str(), BM_EncodingScan, e,
                                         matchCase)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime();
            benchmark::RegisterBenchmark(("BM_EncodingMemory/" + name).c_str(), BM_EncodingMemory,
                                         e, matchCase)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime();
        }
}

// A hex pattern with wildcards, 4D 5A ?? ?? ?? ?? 50 45, counted through the
// random file against, in the same iterations, the plain hex count of its
// longest fixed run 4D 5A (x_run: the wildcard count's time over that one's)
// and `rg -c -a '(?s-u)MZ.{4}PE'` on the same file (x_rg: rg's time over the
// wildcard count's, above 1 faster than rg; 0 when rg is not installed).
core::SearchState hexCount(const QString& typed) {
    const search::CriteriaInput input{typed, core::Mode::Hex, search::DirectionChoice::TopDown,
                                      false, true};
    core::SearchState s;
    static_cast<core::SearchCriteria&>(s) =
        std::get<core::SearchCriteria>(search::checkCriteria(input));
    s.BlockStart = 1;
    return s;
}

void BM_WildcardCount(benchmark::State& state) {
    const QString& path = benchfiles::randomFile();
    const bool haveRg = std::system("command -v rg > /dev/null 2>&1") == 0;
    const std::string rg =
        "rg -c -a '(?s-u)MZ.{4}PE' '" + path.toStdString() + "' > /dev/null 2>&1";
    search::ScanHooks hooks;
    hooks.showPercent = [](int) {};
    double wildSeconds = 0, runSeconds = 0, rgSeconds = 0;
    const auto count = [&](const QString& typed, double& total) {
        core::SearchState s = hexCount(typed);
        const auto t0 = Clock::now();
        const search::ScanResult r =
            search::ScanFile(s, s, benchfiles::fileSource(path), kFileSize, hooks);
        const double took = seconds(t0);
        total += took;
        benchmark::DoNotOptimize(r);
        return std::pair{took, s.OccurrenceCount};
    };
    for (auto _ : state) {
        count(QStringLiteral("4D 5A"), runSeconds);
        const auto [took, found] = count(QStringLiteral("4D 5A ?? ?? ?? ?? 50 45"), wildSeconds);
        state.SetIterationTime(took);
        state.counters["count"] = static_cast<double>(found);
        if (haveRg) {
            const auto t0 = Clock::now();
            // rg exits with 1 when nothing matches.
            if (std::system(rg.c_str()) == -1) {
                state.SkipWithError("rg did not run");
                return;
            }
            rgSeconds += seconds(t0);
        }
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
    state.counters["x_run"] = wildSeconds / runSeconds;
    state.counters["x_rg"] = rgSeconds / wildSeconds;
}

// List Occurrences against Count in the same iterations, over the random
// file for the byte "e" (about 4.2 million occurrences; argument 0) or for
// "e" followed by a byte whose top two bits are 0 (a mask, about 1 million;
// argument 1): each listed
// occurrence goes into the occurrences window's model as the program sends it
// (as a QList). x_count is the listing run's time over the count's; rows_MiB
// what the model holds for its rows.
void BM_ListAgainstCount(benchmark::State& state) {
    const QString& path = benchfiles::randomFile();
    double listSeconds = 0, countSeconds = 0;
    search::HitsModel model;
    for (auto _ : state) {
        search::ScanHooks hooks;
        hooks.showPercent = [](int) {};
        const auto runState = [&](bool count) {
            core::SearchState r =
                criteria(state.range(0) ? QByteArray("e\0", 2) : "e", true, count, false);
            if (state.range(0))
                r.searchMask = QByteArray("\xFF\xC0", 2);
            r.listMode = !count;
            return r;
        };
        core::SearchState s = runState(true);
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(
            search::ScanFile(s, s, benchfiles::fileSource(path), kFileSize, hooks));
        countSeconds += seconds(t0);
        const engine::ByteNumber counted = s.OccurrenceCount;

        model.begin(benchfiles::fileSource(path), kFileSize, 1);
        hooks.hits = [&](std::vector<engine::ByteNumber>&& found) {
            const QList<qint64> sent(found.begin(), found.end());
            model.append(std::vector<engine::ByteNumber>(sent.begin(), sent.end()));
        };
        s = runState(false);
        t0 = Clock::now();
        benchmark::DoNotOptimize(
            search::ScanFile(s, s, benchfiles::fileSource(path), kFileSize, hooks));
        model.setTotal(s.OccurrenceCount);
        const double took = seconds(t0);
        listSeconds += took;
        state.SetIterationTime(took);
        if (model.rowCount() != counted || s.OccurrenceCount != counted) {
            state.SkipWithError("the list and the count differ");
            return;
        }
        state.counters["count"] = static_cast<double>(counted);
    }
    state.counters["x_count"] = listSeconds / countSeconds;
    state.counters["rows_MiB"] = model.rowCount() * 8.0 / (1 << 20);
}

// The search alone through buffers of several sizes (KiB): a case-insensitive
// search for an absent text, reading and searching each buffer in turn.
void BM_ReadSize(benchmark::State& state) {
    const QString& path = benchfiles::randomFile();
    const std::int64_t chunk = state.range(0) * 1024;
    const QByteArray pattern("NotInTheFile");
    const engine::PatternSearch search({reinterpret_cast<const unsigned char*>(pattern.constData()),
                                        static_cast<std::size_t>(pattern.size())},
                                       false);
    double preadSeconds = 0, searchSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(preadPass(path));
        preadSeconds += seconds(t0);
        t0 = Clock::now();
        const std::int64_t hit =
            readPass(path, chunk, pattern.size() - 1, [&](const unsigned char* b, std::int64_t n) {
                const std::int32_t p = search.forward(1, {b, static_cast<std::size_t>(n)});
                return static_cast<std::int64_t>(p) - 1;
            });
        const double took = seconds(t0);
        searchSeconds += took;
        state.SetIterationTime(took);
        benchmark::DoNotOptimize(hit);
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
    state.counters["x_pread"] = searchSeconds / preadSeconds;
}

// The time from setting the cancel flag to the run's return, during a count
// over the 1 GiB text file (every worker busy), and a whole count of the
// largest sparse file's zeros, whose holes are counted without being read.
void BM_CancelLatency(benchmark::State& state) {
    double cancelTook = 0;
    const QString& path = benchfiles::textFile(); // made before the clock runs
    for (auto _ : state) {
        core::SearchState s = criteria(" the", false, true, false);
        std::atomic<bool> cancel{false};
        search::ScanHooks hooks;
        hooks.cancel = &cancel;
        Clock::time_point cancelledAt;
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            cancelledAt = Clock::now();
            cancel = true;
        });
        const search::ScanResult r =
            search::ScanFile(s, s, benchfiles::fileSource(path), kFileSize, hooks);
        const auto end = Clock::now();
        canceller.join();
        if (r.end != search::ScanEnd::Cancelled) {
            state.SkipWithError("not cancelled");
            return;
        }
        cancelTook = std::max(cancelTook, std::chrono::duration<double>(end - cancelledAt).count());
    }
    state.counters["cancel_to_return_ms"] = cancelTook * 1e3;
}

// A cold run: the page cache dropped (root only) before `cat FILE > /dev/null`
// and before the scan of the same file, of 1 and of 4 GiB; x_cat is the
// scan's time over cat's.
bool dropCaches() {
    ::sync();
    QFile f(QStringLiteral("/proc/sys/vm/drop_caches"));
    return f.open(QIODevice::WriteOnly) && f.write("3\n") == 2;
}

// The random file repeated to `gib` GiB (the 1 GiB file itself for 1).
QString repeatedRandomFile(int gib) {
    const QString& one = benchfiles::randomFile();
    if (gib == 1)
        return one;
    const QString path =
        benchfiles::benchDir() + QStringLiteral("/tarvo_bench_random_%1g.bin").arg(gib);
    if (QFileInfo(path).size() == std::int64_t{gib} * kFileSize)
        return path;
    QFile in(one), out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    for (int i = 0; i < gib; ++i) {
        if (!in.open(QIODevice::ReadOnly))
            return {};
        while (!in.atEnd())
            if (out.write(in.read(8 << 20)) < 0)
                return {};
        in.close();
    }
    return path;
}

void BM_ColdScanAgainstCat(benchmark::State& state) {
    const QString path = repeatedRandomFile(static_cast<int>(state.range(0)));
    if (path.isEmpty()) {
        state.SkipWithError("cannot write the repeated file");
        return;
    }
    const engine::ByteNumber size = state.range(0) * kFileSize;
    double catSeconds = 0, scanSeconds = 0;
    for (auto _ : state) {
        if (!dropCaches()) {
            state.SkipWithError("cannot drop the page cache (root only)");
            return;
        }
        auto t0 = Clock::now();
        if (std::system(("cat '" + path.toStdString() + "' > /dev/null").c_str()) != 0) {
            state.SkipWithError("cat failed");
            return;
        }
        catSeconds += seconds(t0);
        (void)dropCaches();
        core::SearchState s = criteria("NotInTheFile", true, false, false);
        t0 = Clock::now();
        const search::ScanResult r = search::ScanFile(s, s, benchfiles::fileSource(path), size, {});
        const double took = seconds(t0);
        scanSeconds += took;
        state.SetIterationTime(took);
        if (r.end != search::ScanEnd::EndOfData) {
            state.SkipWithError("unexpected end of the run");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["x_cat"] = scanSeconds / catSeconds;
}

void BM_CountZerosLargestSparseFile(benchmark::State& state) {
    // tmpfs holds a file of this size; ext4 stops at 16 TiB.
    const QString path = QStringLiteral("/dev/shm/tarvo_search_bench_max.bin");
    constexpr engine::ByteNumber size = engine::kMaxByteNumber;
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || !f.resize(size) ||
            !f.seek(size - 100) || f.write("NEEDLE") != 6) {
            state.SkipWithError("cannot make the sparse file");
            return;
        }
    }
    for (auto _ : state) {
        core::SearchState s = criteria(QByteArray(1, '\0'), true, true, false);
        const search::ScanResult r = search::ScanFile(s, s, benchfiles::fileSource(path), size, {});
        if (r.end != search::ScanEnd::EndOfData || s.OccurrenceCount != size - 6) {
            state.SkipWithError("wrong count");
            return;
        }
    }
    QFile::remove(path);
}

} // namespace

BENCHMARK(BM_PreadFloor)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_MemmemBaseline)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ReadSize)
    ->Arg(64)
    ->Arg(128)
    ->Arg(256)
    ->Arg(512)
    ->Arg(1024)
    ->Arg(2048)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_WildcardCount)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ListAgainstCount)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_CancelLatency)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ColdScanAgainstCat)
    ->ArgName("GiB")
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK(BM_CountZerosLargestSparseFile)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    registerScans();
    registerEncodings();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
