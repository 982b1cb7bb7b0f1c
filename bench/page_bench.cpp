// A page change as the main window does it: read 160 bytes, build the view
// text, put it into the view and select the first byte. On a 1 KiB file, a
// 2 GiB sparse file, a 4 GiB file of random bytes (with no map and while its
// map is drawn) and a sparse file of the largest size, 2^63 - 1 bytes (on
// /dev/shm, whose tmpfs holds one); the resident memory is reported so that
// one can see it does not grow with the file's size. The WithBytes case does it as the main
// window does since the view knows its bytes (for copying and for naming the
// byte at the caret): readPage, and the bytes handed to the view with its
// text; the plain cases, without that, are its baseline.
#include "core/appstate.h"
#include "engine/filenames.h"
#include "platform/fileselection.h"
#include "platform/fonts.h"
#include "view/byteview.h"
#include "view/followingpages.h"
#include "view/mapscrollbar.h"
#include "view/pagetext.h"

#include "bench/bench_files.h"
#include "bench/qt_bench_main.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <thread>
#include <unistd.h>

namespace {

QString benchFile(const char* name, std::int64_t size, const QDir& folder = QDir::temp()) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile f(path);
    if (f.size() != size && f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.resize(size);
    return path;
}

double residentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// The page at pageStart read as the main window reads it (readPage) and
// shown with its bytes, its first byte selected; false if it cannot be read.
bool showPage(view::ByteView& view, const engine::ByteSource& source, const QString& path,
              engine::ByteNumber pageStart, engine::ByteNumber size,
              std::array<unsigned char, core::PageSize>& buffer) {
    const auto layout = view::PageLayout::forFileSize(size);
    const auto page = platform::readPage(source, path, pageStart, size, core::PageSize);
    if (!page.bytes)
        return false;
    std::copy(page.bytes->cbegin(), page.bytes->cend(), buffer.begin());
    view.setViewText(view::pageText(pageStart, size, buffer.data()), pageStart, *page.bytes,
                     layout);
    view.setViewSelection(layout.charOffset(0), 1);
    return true;
}

void pageChanges(benchmark::State& st, engine::ByteNumber fileSize, const char* name,
                 bool withBytes = false, const QDir& folder = QDir::temp()) {
    const QString path = benchFile(name, fileSize, folder);
    const engine::FileByteSource source(engine::encodeFileName(path));
    const engine::ByteNumber size = fileSize;
    const engine::ByteNumber lastPage = core::LastPageIndex(size);
    const auto layout = view::PageLayout::forFileSize(size);
    view::ByteView view;
    view.setFont(platform::fixedsysFont());
    view.resize(425, 317);
    std::mt19937 rng(7);
    std::uniform_int_distribution<engine::ByteNumber> pick(0, lastPage);
    std::array<unsigned char, core::PageSize> buffer{};
    QString error;
    for (auto _ : st) {
        const engine::ByteNumber pageStart = core::pageStartOf(pick(rng));
        if (withBytes) {
            if (!showPage(view, source, path, pageStart, size, buffer))
                st.SkipWithError("read failed");
            continue;
        }
        const engine::ByteNumber wanted =
            std::min<engine::ByteNumber>(core::PageSize - 1, size - pageStart) + 1;
        const auto reader = source.open(&error);
        if (!reader || reader->read(pageStart - 1, buffer.data(), wanted, &error) != wanted)
            st.SkipWithError("read failed");
        view.setViewText(view::pageText(pageStart, size, buffer.data()));
        view.setViewSelection(layout.charOffset(0), 1);
    }
    st.counters["resident_MiB"] = residentMiB();
}

// 4 GiB of random bytes, made once in the benchmarks' folder and kept.
const QString& randomFile4GiB() {
    static const QString path = benchfiles::makeFile(
        QStringLiteral("tarvo_page_bench_random_4g.bin"), {}, {},
        [x = std::uint64_t{0x9E3779B97F4A7C15ull}](std::vector<char>& piece, std::int64_t) mutable {
            for (std::size_t i = 0; i < piece.size(); i += 8) {
                const std::uint64_t w = benchfiles::xorshift(x);
                std::memcpy(piece.data() + i, &w, 8);
            }
        },
        std::int64_t{4} << 30);
    return path;
}

// A page change in the main window's view at its designed size (one page)
// and grown to a 1600 x 1000 window (the view 1544 x 885 pixels, twelve
// pages): the current page read and shown as above, then the pages after it
// read at once and shown in their views. Run together, the two give the cost
// of the larger screen against the designed one.
void pageChangesOnScreen(benchmark::State& st, QSize viewArea) {
    const engine::ByteNumber size = std::int64_t{2147483647};
    const QString path = benchFile("tarvo-bench-2g.bin", size);
    const engine::FileByteSource source(engine::encodeFileName(path));
    const auto layout = view::PageLayout::forFileSize(size);
    QWidget window;
    auto* first = new view::ByteView(&window);
    first->setFont(platform::fixedsysFont());
    view::FollowingPages more(first);
    more.arrange(QRect(QPoint(8, 44), viewArea), layout);
    std::mt19937 rng(7);
    // Pages far enough from the end that every box holds a page.
    std::uniform_int_distribution<engine::ByteNumber> pick(0, core::LastPageIndex(size) - 16);
    std::array<unsigned char, core::PageSize> buffer{};
    for (auto _ : st) {
        const engine::ByteNumber pageStart = core::pageStartOf(pick(rng));
        const auto page = platform::readPage(source, path, pageStart, size, core::PageSize);
        if (!page.bytes)
            st.SkipWithError("read failed");
        std::copy(page.bytes->cbegin(), page.bytes->cend(), buffer.begin());
        first->setViewText(view::pageText(pageStart, size, buffer.data()), pageStart, *page.bytes,
                           layout);
        first->setViewSelection(layout.charOffset(0), 1);
        if (more.pageCount() > 1) {
            const auto after = platform::readPage(source, path, pageStart + core::PageSize, size,
                                                  (more.pageCount() - 1) * core::PageSize);
            more.show(pageStart, size, after.bytes.value_or(QByteArray()));
        }
    }
    st.counters["pages"] = more.pageCount();
}

void BM_PageChange_Screen_Designed(benchmark::State& st) {
    pageChangesOnScreen(st, QSize(425, 317));
}
void BM_PageChange_Screen_1600x1000(benchmark::State& st) {
    pageChangesOnScreen(st, QSize(1544, 885));
}

void BM_PageChange_1KiB(benchmark::State& st) {
    pageChanges(st, 1024, "tarvo-bench-1k.bin");
}
void BM_PageChange_2GiB(benchmark::State& st) {
    pageChanges(st, std::int64_t{2147483647}, "tarvo-bench-2g.bin");
}
void BM_PageChange_2GiB_WithBytes(benchmark::State& st) {
    pageChanges(st, std::int64_t{2147483647}, "tarvo-bench-2g.bin", true);
}
// The largest file: its pages at 64-bit offsets, with the wider headings.
void BM_PageChange_Largest_WithBytes(benchmark::State& st) {
    pageChanges(st, engine::kMaxByteNumber, "tarvo-bench-largest.bin", true,
                QDir(QStringLiteral("/dev/shm")));
    QFile::remove(QStringLiteral("/dev/shm/tarvo-bench-largest.bin"));
}
void BM_PageChange_1KiB_WithBytes(benchmark::State& st) {
    pageChanges(st, 1024, "tarvo-bench-1k.bin", true);
}
// Page changes on 4 GiB of random bytes as the main window makes them, with
// no map or while the scroll bar draws the file's map (begun again whenever
// it ends), each change told to the scroll bar as the window tells it. Back
// to back, the map's workers give way to the changes all the while; spaced
// 40 ms apart, as a held key brings them, each change comes while the
// workers are at work again. Each change is timed alone.
void pageChanges4GiB(benchmark::State& st, bool mapped, bool spaced) {
    const QString& path = randomFile4GiB();
    const engine::ByteNumber size = std::int64_t{4} << 30;
    const auto source = std::make_shared<engine::FileByteSource>(engine::encodeFileName(path));
    view::ByteView view;
    view.setFont(platform::fixedsysFont());
    view.resize(425, 317);
    view::MapScrollBar bar;
    bar.resize(33, 309);
    std::mt19937 rng(7);
    std::uniform_int_distribution<engine::ByteNumber> pick(0, core::LastPageIndex(size));
    std::array<unsigned char, core::PageSize> buffer{};
    int maps = 0;
    for (auto _ : st) {
        if (mapped && (!bar.mapScan() || bar.mapScan()->finished())) {
            bar.startMap(source, size);
            ++maps;
        }
        if (spaced)
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        const auto t0 = std::chrono::steady_clock::now();
        const engine::ByteNumber pageStart = core::pageStartOf(pick(rng));
        if (!showPage(view, *source, path, pageStart, size, buffer))
            st.SkipWithError("read failed");
        if (mapped)
            bar.setShownOffset(pageStart - 1);
        st.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    if (mapped)
        st.counters["maps"] = maps;
}
BENCHMARK(BM_PageChange_1KiB);
BENCHMARK(BM_PageChange_2GiB);
BENCHMARK(BM_PageChange_2GiB_WithBytes);
BENCHMARK(BM_PageChange_1KiB_WithBytes);
BENCHMARK(BM_PageChange_Largest_WithBytes);
BENCHMARK_CAPTURE(pageChanges4GiB, NoMap, false, false)->UseManualTime();
BENCHMARK_CAPTURE(pageChanges4GiB, MapDrawn, true, false)->UseManualTime();
BENCHMARK_CAPTURE(pageChanges4GiB, NoMap_Spaced, false, true)->UseManualTime()->Iterations(150);
BENCHMARK_CAPTURE(pageChanges4GiB, MapDrawn_Spaced, true, true)->UseManualTime()->Iterations(150);
BENCHMARK(BM_PageChange_Screen_Designed);
BENCHMARK(BM_PageChange_Screen_1600x1000);

} // namespace

int main(int argc, char** argv) {
    return runQtBenchmarks(argc, argv, QStringLiteral("tarvo-bench-2g.bin"));
}
