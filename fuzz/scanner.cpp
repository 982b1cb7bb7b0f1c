// The block scanner against the plain reference run: a file of any content
// and size, any pattern, origin block, direction, case choice and count mode,
// on any vector path, gives the reference's end, state and percentages shown;
// after a match the next run goes on from the state the last one left.
#include "search/scanner.h"
#include "fuzz/check.h"
#include "tests/reference_search.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    SearchState s;
    s.SearchDirection = in.ConsumeBool() ? search::Direction::Up : search::Direction::Down;
    s.MatchCase = in.ConsumeBool();
    s.CountMode = in.ConsumeBool();
    const auto path = static_cast<engine::SimdPath>(in.ConsumeIntegralInRange(0, 3));
    const std::size_t m = in.ConsumeIntegralInRange<std::size_t>(1, 100);
    const std::uint8_t origin = in.ConsumeIntegral<std::uint8_t>();
    s.SearchPattern = QByteArray::fromStdString(in.ConsumeBytesAsString(m));
    if (s.SearchPattern.isEmpty())
        return 0;
    const QByteArray file = QByteArray::fromStdString(in.ConsumeRemainingBytesAsString());
    const auto fileSize = static_cast<std::int32_t>(file.size());
    // The origin: any block of the file, or one just past either end.
    const std::int32_t blocks = fileSize / 160 + 2;
    s.BlockStart = (origin % blocks - 1) * 160 + 1;

    static const QString name = QDir::tempPath() + QStringLiteral("/tarvo-fuzz-scanner-") +
                                QString::number(QCoreApplication::applicationPid());
    {
        QFile f(name);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(f.write(file) == file.size());
    }
    const engine::SimdPath before = engine::simdPath();
    (void)engine::useSimdPath(path);
    for (int run = 0; run < 50; ++run) {
        const reference::RunOutcome want = reference::run(s, file);
        std::vector<int> shown;
        ScanHooks hooks;
        hooks.yield = [] {};
        hooks.showPercent = [&](int percent) { shown.push_back(percent); };
        s.MatchFound = false;
        const ScanResult got = ScanFile(s, s, name, fileSize, hooks);
        FUZZ_CHECK(got.error.isEmpty());
        const ScanEnd end =
            want.end == reference::RunOutcome::Found ? ScanEnd::Found : ScanEnd::EndOfData;
        FUZZ_CHECK(got.end == end);
        FUZZ_CHECK(s.BlockStart == want.state.BlockStart);
        FUZZ_CHECK(s.HitPosition == want.state.HitPosition);
        FUZZ_CHECK(s.MatchFound == want.state.MatchFound);
        FUZZ_CHECK(s.OccurrenceCount == want.state.OccurrenceCount);
        FUZZ_CHECK(s.LastPercent == want.state.LastPercent);
        FUZZ_CHECK(shown == want.shown);
        if (got.end != ScanEnd::Found)
            break;
    }
    (void)engine::useSimdPath(before);
    return 0;
}
