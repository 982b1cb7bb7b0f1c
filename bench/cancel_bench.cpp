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
// BM_CloseDuringCountToProgramEnd: the main window closed during a count over
// the largest file (2^31 - 1 bytes of text), timed from the close to the end
// of what main() runs: the application's event loop has returned and the
// window, its job's threads joined, is gone.
#include "app/frmmain.h"
#include "bench/bench_files.h"
#include "search/progresswindow.h"
#include "tests/fakes.h"

#include "bench/qt_bench_main.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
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
    explicit OpenWindow(const QString& path) {
        window.Form_Load();
        // As the program starts with a file named: the first activation selects it.
        window.setStartFile(path);
        window.Form_Activate();
    }
};

// A count of "e", the commonest letter of the text, from the top.
void setCount(core::SearchState& s) {
    s.SearchMode = core::Mode::Text;
    s.SearchDirection = core::Direction::Down;
    s.SearchOrigin = core::Origin::Top;
    s.SearchPattern = QByteArray("e");
    s.MatchCase = false;
    s.CountMode = true;
    s.BlockStart = 1;
    s.HitPosition = 0;
}

// Starts a run and turns the window's event loop until it has shown the run's end.
void runToEnd(app::frmMain& window) {
    QEventLoop loop;
    QObject::connect(&window, &app::frmMain::searchEnded, &loop, &QEventLoop::quit);
    window.RunSearch();
    loop.exec();
}

void BM_CancelClickToEndOfRun(benchmark::State& st) {
    OpenWindow w(benchfiles::textFile());
    app::frmMain& window = w.window;
    core::AppState& state = w.state;
    const int delayMs = static_cast<int>(st.range(0));
    double worst = 0;
    GapMeter gaps;
    for (auto _ : st) {
        core::SearchState& s = state.searchState;
        setCount(s);
        Clock::time_point clicked;
        QTimer::singleShot(delayMs, &window, [&] {
            clicked = Clock::now();
            window.cmdCancel->click();
        });
        gaps.start();
        runToEnd(window);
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
    OpenWindow w(benchfiles::textFile());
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

void BM_CloseDuringCountToProgramEnd(benchmark::State& st) {
    const QString& path = benchfiles::largestTextFile();
    const int delayMs = static_cast<int>(st.range(0));
    double worst = 0, worstClose = 0, worstLoop = 0, worstDelete = 0;
    int leastPercent = 100;
    const auto ms = [](Clock::duration d) {
        return std::chrono::duration<double>(d).count() * 1000;
    };
    for (auto _ : st) {
        auto w = std::make_unique<OpenWindow>(path);
        app::frmMain& window = w->window;
        setCount(w->state.searchState);
        window.show();
        window.RunSearch();
        Clock::time_point closing, closed;
        int percentAtClose = -1; // -1: no run going at the close
        QString whyNot;
        QTimer::singleShot(delayMs, &window, [&] {
            if (window.searchRunning() && window.progressWindow())
                percentAtClose = window.progressWindow()->pnlProg->value();
            for (const auto& p : w->fakes.prompts.shown)
                whyNot += p.text + QLatin1Char(' ');
            closing = Clock::now();
            window.close();
            closed = Clock::now();
        });
        // Should the close not end the loop, this does, and the check below fails.
        QTimer stuck;
        stuck.setSingleShot(true);
        QObject::connect(&stuck, &QTimer::timeout, qApp, &QCoreApplication::quit);
        stuck.start(delayMs + 10'000);
        QApplication::exec();
        const Clock::time_point loopEnded = Clock::now();
        const bool endedByClose = stuck.isActive();
        w.reset();
        const Clock::time_point ended = Clock::now();
        if (!endedByClose) {
            st.SkipWithError("the close did not end the application's event loop");
            break;
        }
        if (percentAtClose < 0 || percentAtClose >= 100) {
            const std::string error = "the count was not running at the close (" +
                                      std::to_string(percentAtClose) + "%) " + whyNot.toStdString();
            st.SkipWithError(error.c_str());
            break;
        }
        worst = std::max(worst, ms(ended - closing));
        worstClose = std::max(worstClose, ms(closed - closing));
        worstLoop = std::max(worstLoop, ms(loopEnded - closed));
        worstDelete = std::max(worstDelete, ms(ended - loopEnded));
        leastPercent = std::min(leastPercent, percentAtClose);
        st.SetIterationTime(std::chrono::duration<double>(ended - closing).count());
    }
    // The worst of the whole, and of its parts: the close itself (the
    // settings saved), the event loop's end, the window deleted (the job joined).
    st.counters["worst_ms"] = worst;
    st.counters["worst_close_ms"] = worstClose;
    st.counters["worst_loop_ms"] = worstLoop;
    st.counters["worst_delete_ms"] = worstDelete;
    st.counters["least_percent_at_close"] = leastPercent;
}
BENCHMARK(BM_CloseDuringCountToProgramEnd)
    ->Arg(20)
    ->Arg(100)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Closing the window saves the settings: into a folder of the run's own.
    const QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    return runQtBenchmarks(argc, argv, QString());
}
