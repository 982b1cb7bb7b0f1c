// How soon a click on &Cancel ends a search run in the real main window: a
// count over the warm 1 GiB text file is cancelled by a click after a while,
// and the time from the click to the end of the run is measured, buttons and
// progress window included. Also the longest gap between two turns of the
// window's event loop during the run, seen by a 1 ms timer on the window's
// thread: the longest of all runs (max_gap_ms) and the median of each run's
// longest (median_gap_ms). (A 0 ms timer would keep the thread busy and make it
// compete with the workers for the processor, which the window never does.)
// BM_IdleEventLoopGap is the baseline: the same timer on the same window for
// as long, with no search running. On a virtual machine an idle thread's
// timer can be late by a host's tick too.
#include "app/frmmain.h"
#include "bench/bench_files.h"
#include "tests/fakes.h"

#include "bench/qt_bench_main.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The longest time between two turns of the event loop of the thread it
// lives on, while it runs, seen by a 1 ms timer.
class GapMeter {
  public:
    GapMeter() {
        tick_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick_, &QTimer::timeout, [this] {
            const auto now = Clock::now();
            runMax_ = std::max(runMax_, std::chrono::duration<double>(now - last_).count());
            last_ = now;
        });
    }
    void start() {
        runMax_ = 0;
        last_ = Clock::now();
        tick_.start(1);
    }
    void stop() {
        tick_.stop();
        runMaxima_.push_back(runMax_ * 1000);
    }
    // The longest gap of all, and the median of each run's longest gap.
    void report(benchmark::State& st) {
        std::sort(runMaxima_.begin(), runMaxima_.end());
        if (runMaxima_.empty())
            return;
        st.counters["max_gap_ms"] = runMaxima_.back();
        st.counters["median_gap_ms"] = runMaxima_[runMaxima_.size() / 2];
    }

  private:
    QTimer tick_;
    Clock::time_point last_;
    double runMax_ = 0;
    std::vector<double> runMaxima_;
};

struct OpenWindow {
    FakeServices fakes;
    core::AppState state;
    app::frmMain window{state, fakes.services};
    OpenWindow() {
        window.Form_Load();
        fakes.files.next.push_back(benchfiles::textFile());
        window.cmdFile_Click();
    }
};

void BM_CancelClickToEndOfRun(benchmark::State& st) {
    OpenWindow w;
    app::frmMain& window = w.window;
    core::AppState& state = w.state;
    const int delayMs = static_cast<int>(st.range(0));
    double worst = 0;
    GapMeter gaps;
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
        gaps.start();
        window.RunSearch();
        gaps.stop();
        const double latency = std::chrono::duration<double>(Clock::now() - clicked).count();
        if (s.MatchFound || !w.fakes.prompts.shown.empty() || window.progressWindow()) {
            st.SkipWithError("the run ended before the click, or not as a cancelled run");
            break;
        }
        worst = std::max(worst, latency);
        st.SetIterationTime(latency);
    }
    st.counters["worst_ms"] = worst * 1000;
    gaps.report(st);
}
BENCHMARK(BM_CancelClickToEndOfRun)
    ->Arg(10)
    ->Arg(30)
    ->Iterations(50)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_IdleEventLoopGap(benchmark::State& st) {
    OpenWindow w;
    GapMeter gaps;
    for (auto _ : st) {
        QEventLoop idle;
        QTimer::singleShot(static_cast<int>(st.range(0)), &idle, &QEventLoop::quit);
        gaps.start();
        idle.exec();
        gaps.stop();
    }
    gaps.report(st);
}
BENCHMARK(BM_IdleEventLoopGap)->Arg(10)->Arg(30)->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runQtBenchmarks(argc, argv, QString());
}
