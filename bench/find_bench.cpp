// A Top Down find of the text at the end of a warm 1 GiB file in the real
// main window, from the click on &OK in the criteria dialog to the match
// shown by the go-to, against `grep -c -F` (with -i when case is ignored) on
// the same file, timed in the same iterations. x_grep is the find's time over
// grep's: 0.5 is twice as fast; x_rg_best likewise over the better of
// `rg -c -F` and `rg --no-mmap -c -F`. With atStart the text is at byte 1:
// what the window adds around a scan (the tools are not run then). The main
// window is on screen: run under an X server (QT_QPA_PLATFORM=xcb) the time
// ends when the window has painted the match and the server has it.
#include "app/frmmain.h"
#include "bench/bench_files.h"
#include "bench/qt_bench_main.h"
#include "search/frmfind.h"
#include "tests/fakes.h"

#include <QApplication>
#include <QProcess>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// A counting tool's time for one run over the file; -1 when it did not
// count the one line (or is not installed).
double toolSeconds(const QString& tool, QStringList args, const QString& path,
                   const QByteArray& text, bool ignoreCase) {
    if (ignoreCase)
        args << QStringLiteral("-i");
    args << QStringLiteral("--") << QString::fromLatin1(text) << path;
    QProcess grep;
    const auto t0 = Clock::now();
    grep.start(tool, args);
    grep.waitForFinished(-1);
    const double took = seconds(t0, Clock::now());
    return grep.readAllStandardOutput().trimmed() == "1" ? took : -1;
}

void BM_FindAtEndThroughWindow(benchmark::State& st) {
    const bool matchCase = st.range(0) != 0;
    // At byte 1: the floor of what the window adds around a scan.
    const bool atStart = st.range(1) != 0;
    const QString& path = benchfiles::randomFile();
    const QByteArray text = atStart     ? benchfiles::kStartNeedle
                            : matchCase ? benchfiles::kEndNeedle
                                        : QByteArray("tARVOnEEDLE!");
    FakeServices fakes;
    core::AppState state;
    app::frmMain window(state, fakes.services);
    window.Form_Load();
    window.show();
    fakes.files.next.push_back(path);
    window.cmdFile_Click();
    QApplication::processEvents();
    const QString expected =
        atStart ? QStringLiteral("1")
                : QString::number(benchfiles::kFileSize - benchfiles::kEndNeedle.size() + 1);
    double findTotal = 0, grepTotal = 0, rgTotal = 0, rgReadTotal = 0;
    for (auto _ : st) {
        const double grep =
            atStart ? 1 : toolSeconds(QStringLiteral("grep"), {"-c", "-F"}, path, text, !matchCase);
        if (grep < 0) {
            st.SkipWithError("grep did not count one line");
            return;
        }
        grepTotal += grep;
        // ripgrep reads a file this large through a memory map by default.
        const double rg =
            atStart ? 1 : toolSeconds(QStringLiteral("rg"), {"-c", "-F"}, path, text, !matchCase);
        const double rgRead = atStart ? 1
                                      : toolSeconds(QStringLiteral("rg"), {"--no-mmap", "-c", "-F"},
                                                    path, text, !matchCase);
        rgTotal += rg;
        rgReadTotal += rgRead;
        Clock::time_point clicked;
        std::function<void()> fill = [&] {
            auto* d = qobject_cast<search::frmFind*>(QApplication::activeModalWidget());
            if (!d) {
                QTimer::singleShot(1, &window, fill);
                return;
            }
            d->optAscii->setChecked(true);
            d->optTopDn->setChecked(true);
            d->chkCase->setChecked(matchCase);
            d->chkCount->setChecked(false);
            d->cbxString->setEditText(QString::fromLatin1(text));
            clicked = Clock::now();
            d->cmdOK->click();
        };
        QTimer::singleShot(0, &window, fill);
        window.cmdFind->click();
        window.repaint();
        QGuiApplication::sync();
        const double took = seconds(clicked, Clock::now());
        if (window.txtGoTo->text() != expected || !fakes.prompts.shown.empty()) {
            st.SkipWithError("the find did not show the match at the end");
            return;
        }
        findTotal += took;
        st.SetIterationTime(took);
    }
    st.counters["grep_ms"] = grepTotal / static_cast<double>(st.iterations()) * 1000;
    st.counters["x_grep"] = findTotal / grepTotal;
    const auto n = static_cast<double>(st.iterations());
    st.counters["rg_ms"] = rgTotal / n * 1000;
    st.counters["rg_nommap_ms"] = rgReadTotal / n * 1000;
    // Over the better of ripgrep's two ways of reading (below 1: faster).
    st.counters["x_rg_best"] = findTotal / std::min(rgTotal, rgReadTotal);
}
BENCHMARK(BM_FindAtEndThroughWindow)
    ->ArgNames({"matchCase", "atStart"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runQtBenchmarks(argc, argv, QString());
}
