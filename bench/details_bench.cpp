// The details window's fills, timed on the real window offscreen: the values
// table at a byte (BM_ValuesFill; BM_ValuesFillPastThePage reads the bytes
// after the page from a file, as the last 15 bytes of a page do), and a step
// within a group by a key press, from the press to the window painted again
// (BM_StepKeyAndPaint). BM_GroupGridFill, the fill of the group grid of
// eight bytes in five notations that the window has always done on every
// double-click, is the baseline: quote the others as ratios to it.
#include "core/appstate.h"
#include "details/frmexam.h"
#include "engine/byte_source.h"
#include "engine/filenames.h"
#include "tests/platform_fakes.h"

#include "bench/qt_bench_main.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const char* const kScratch = "tarvo_details_bench.bin";

// A window on page 2 of a 1000-byte file of counting bytes, shown offscreen.
struct Window {
    core::OpenPage state;
    FakePrompts prompts;
    FakePrintService printer;
    std::unique_ptr<details::frmExam> exam;
    QString path = QDir::temp().filePath(QString::fromLatin1(kScratch));

    Window() {
        QByteArray bytes(1000, '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 7);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
        state.fileSession = core::FileSession{
            path, bytes.size(), QString(),
            std::make_shared<engine::FileByteSource>(engine::encodeFileName(path))};
        state.PageStart = 161;
        std::copy(bytes.cbegin() + 160, bytes.cbegin() + 320, state.PageBuffer.begin());
        exam = std::make_unique<details::frmExam>(state, nullptr, printer, prompts);
        QObject::connect(exam.get(), &details::frmExam::stepRequested, exam.get(),
                         &details::frmExam::showByte);
        exam->Form_Load();
        exam->ShowDetails(QStringLiteral("201")); // the first of its group
        QApplication::processEvents();
    }
};

void BM_GroupGridFill(benchmark::State& st) {
    Window w;
    engine::ByteNumber n = 161;
    for (auto _ : st) {
        w.exam->fillGroup(n);
        n = n == 161 ? 169 : 161;
    }
}

void BM_ValuesFill(benchmark::State& st) {
    Window w;
    engine::ByteNumber n = 161;
    for (auto _ : st) {
        w.exam->fillValues(n);
        n = n == 161 ? 162 : 161;
    }
}

void BM_ValuesFillPastThePage(benchmark::State& st) {
    Window w;
    engine::ByteNumber n = 310;
    for (auto _ : st) {
        w.exam->fillValues(n);
        n = n == 310 ? 311 : 310;
    }
}

void BM_StepKeyAndPaint(benchmark::State& st) {
    Window w;
    bool right = true;
    engine::ByteNumber steps = 0;
    for (auto _ : st) {
        QKeyEvent press(QEvent::KeyPress, right ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier);
        QApplication::sendEvent(w.exam->cmdExit, &press);
        w.exam->repaint();
        steps += w.exam->shownByte() == (right ? 202 : 201) ? 1 : 0;
        right = !right;
    }
    if (steps != static_cast<engine::ByteNumber>(st.iterations()))
        st.SkipWithError("a key did not step the byte");
}

} // namespace

BENCHMARK(BM_GroupGridFill);
BENCHMARK(BM_ValuesFill);
BENCHMARK(BM_ValuesFillPastThePage);
BENCHMARK(BM_StepKeyAndPaint);

int main(int argc, char** argv) {
    return runQtBenchmarks(argc, argv, QString::fromLatin1(kScratch));
}
