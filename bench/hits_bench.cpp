// The occurrences window scrolled by keys, timed on the real window
// offscreen over a 1 GiB file: each key (Page Down, Down, Ctrl+End, Ctrl+Home, Page Up) from the
// press to the table painted again, its rows' context bytes read as they are
// drawn. BM_ScrollKeys/1000 is the baseline, a list of a thousand rows: quote
// the million-row list as a ratio to it. The counter max_ms is the slowest key
// of the run, against a frame of 16.7 ms at 60 Hz.
#include "bench/bench_files.h"
#include "search/frmhits.h"

#include "bench/qt_bench_main.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTableView>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// A 1 GiB file of "-" but for "ab" at each row's hit, in the page cache as
// the file of a run just ended would be.
struct HitsWindow {
    search::frmHits window;

    explicit HitsWindow(engine::ByteNumber rows) {
        const engine::ByteNumber every = benchfiles::kFileSize / rows;
        const QString path = benchfiles::makeFile(
            QStringLiteral("tarvo_hits_%1.bin").arg(rows), QByteArray("ab"), QByteArray("-"),
            [every](std::vector<char>& piece, std::int64_t at) {
                std::fill(piece.begin(), piece.end(), '-');
                for (std::int64_t p = (at + every - 1) / every * every;
                     p < at + static_cast<std::int64_t>(piece.size()); p += every) {
                    piece[static_cast<std::size_t>(p - at)] = 'a';
                    if (p + 1 < at + static_cast<std::int64_t>(piece.size()))
                        piece[static_cast<std::size_t>(p - at + 1)] = 'b';
                }
            });
        window.begin(QStringLiteral("ab"), benchfiles::fileSource(path), benchfiles::kFileSize, 2);
        QList<qint64> chunk;
        for (engine::ByteNumber r = 0; r < rows; ++r) {
            chunk.append(r * every + 1);
            if (chunk.size() == 10'000 || r == rows - 1) {
                window.addHits(chunk);
                chunk.clear();
            }
        }
        window.finish(rows);
        window.show();
        window.grdHits->setFocus();
        QApplication::processEvents();
    }
};

void BM_ScrollKeys(benchmark::State& st) {
    HitsWindow w(st.range(0));
    QTableView* grid = w.window.grdHits;
    // Down the list a page at a time with a row step between, to its end and
    // back to its top now and then, as a reader of the list scrolls.
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    constexpr std::array<Key, 8> kKeys = {{{Qt::Key_PageDown, Qt::NoModifier},
                                           {Qt::Key_Down, Qt::NoModifier},
                                           {Qt::Key_PageDown, Qt::NoModifier},
                                           {Qt::Key_End, Qt::ControlModifier},
                                           {Qt::Key_PageUp, Qt::NoModifier},
                                           {Qt::Key_Up, Qt::NoModifier},
                                           {Qt::Key_Home, Qt::ControlModifier},
                                           {Qt::Key_PageDown, Qt::NoModifier}}};
    std::size_t next = 0;
    double slowest = 0;
    for (auto _ : st) {
        const Key k = kKeys[next];
        const auto from = Clock::now();
        QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers);
        QApplication::sendEvent(grid, &press);
        grid->viewport()->repaint();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - from).count();
        slowest = std::max(slowest, ms);
        next = (next + 1) % kKeys.size();
    }
    if (grid->currentIndex().row() < 0)
        st.SkipWithError("the keys left no current row");
    st.counters["max_ms"] = slowest;
}

} // namespace

BENCHMARK(BM_ScrollKeys)->Arg(1000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return runQtBenchmarks(argc, argv, {});
}
