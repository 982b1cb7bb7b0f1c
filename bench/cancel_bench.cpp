// How soon a click on &Cancel ends a search run in the real main window: a
// count over the warm 1 GiB text file is cancelled by a click after a while,
// and the time from the click to the end of the run is measured, buttons and
// progress window included. Also the longest gap between two turns of the
// window's event loop during the run (max_gap_ms), seen by a 1 ms timer on
// the window's thread. (A 0 ms timer would keep the thread busy and make it
// compete with the workers for the processor, which the window never does.)
#include "app/frmmain.h"
#include "bench/bench_files.h"
#include "tests/fakes.h"

#include "bench/qt_bench_main.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

void BM_CancelClickToEndOfRun(benchmark::State& st) {
    FakeServices fakes;
    core::AppState state;
    app::frmMain window(state, fakes.services);
    window.Form_Load();
    fakes.files.next.push_back(benchfiles::textFile());
    window.cmdFile_Click();
    const int delayMs = static_cast<int>(st.range(0));
    double worst = 0, maxGap = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    Clock::time_point lastTick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        maxGap = std::max(maxGap, std::chrono::duration<double>(now - lastTick).count());
        lastTick = now;
    });
    for (auto _ : st) {
        core::SearchState& s = state.searchState;
        s.SearchMode = core::Mode::Text;
        s.SearchDirection = core::Direction::Down;
        s.SearchOrigin = core::Origin::Top;
        s.SearchPattern = QByteArray("e");
        s.MatchCase = false;
        s.CountMode = true;
        s.BlockStart = 1;
        s.HitPosition = 0;
        Clock::time_point clicked;
        QTimer::singleShot(delayMs, &window, [&] {
            clicked = Clock::now();
            window.cmdCancel->click();
        });
        lastTick = Clock::now();
        tick.start(1);
        window.RunSearch();
        tick.stop();
        const double latency = std::chrono::duration<double>(Clock::now() - clicked).count();
        if (s.MatchFound || !fakes.prompts.shown.empty() || window.progressWindow()) {
            st.SkipWithError("the run ended before the click, or not as a cancelled run");
            break;
        }
        worst = std::max(worst, latency);
        st.SetIterationTime(latency);
    }
    st.counters["worst_ms"] = worst * 1000;
    st.counters["max_gap_ms"] = maxGap * 1000;
}
BENCHMARK(BM_CancelClickToEndOfRun)
    ->Arg(10)
    ->Arg(30)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runQtBenchmarks(argc, argv, QString());
}
