// How soon a click on &Cancel ends a search run in the real main window: a
// run over a file of 2,147,483,647 bytes (sparse, so it holds no match) is
// cancelled by a click after a while, and the time from the click to the end
// of the run is measured, buttons and progress window included.
#include "app/frmmain.h"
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

QString largestFile() {
    const QString path = QDir::temp().filePath(QStringLiteral("tarvo-cancel-2g.bin"));
    QFile f(path);
    if (f.size() != 2147483647 && f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.resize(2147483647);
    return path;
}

void BM_CancelClickToEndOfRun(benchmark::State& st) {
    FakeServices fakes;
    AppState state;
    frmMain window(state, fakes.services);
    window.Form_Load();
    fakes.files.next.push_back(largestFile());
    window.cmdFile_Click();
    const int delayMs = static_cast<int>(st.range(0));
    double worst = 0;
    for (auto _ : st) {
        SearchState& s = state.searchState;
        s.SearchMode = search::Mode::Text;
        s.SearchDirection = search::Direction::Down;
        s.SearchOrigin = search::Origin::Top;
        s.SearchPattern = QByteArray("not there");
        s.MatchCase = true;
        s.CountMode = false;
        s.BlockStart = 1;
        s.HitPosition = 0;
        Clock::time_point clicked;
        QTimer::singleShot(delayMs, &window, [&] {
            clicked = Clock::now();
            window.cmdCancel->click();
        });
        window.RunSearch();
        const double latency = std::chrono::duration<double>(Clock::now() - clicked).count();
        if (s.MatchFound || !fakes.prompts.shown.empty() || window.progressWindow()) {
            st.SkipWithError("the run ended before the click, or not as a cancelled run");
            break;
        }
        worst = std::max(worst, latency);
        st.SetIterationTime(latency);
    }
    st.counters["worst_ms"] = worst * 1000;
}
BENCHMARK(BM_CancelClickToEndOfRun)
    ->Arg(20)
    ->Arg(100)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runQtBenchmarks(argc, argv, QStringLiteral("tarvo-cancel-2g.bin"));
}
