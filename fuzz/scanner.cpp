// The striped scanner against the plain reference run: bytes of any content
// and size with holes anywhere, any pattern, origin block, direction, case
// choice and count mode, any number of workers and stripe length, on any
// vector path, in any encoding, hex with wildcard bytes and nibbles, give the
// reference's end, state and
// percentages shown; after a match the next run goes on from the state the
// last one left. The run goes through the stripe dealer, the result orderer
// and the stripe scanner on several threads.
#include "search/scanner.h"
#include "engine/byte_source.h"
#include "fuzz/check.h"
#include "tests/search/reference_run.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <memory>
#include <mutex>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    core::SearchState s;
    s.SearchDirection = in.ConsumeBool() ? core::Direction::Up : core::Direction::Down;
    s.MatchCase = in.ConsumeBool();
    s.CountMode = in.ConsumeBool();
    // A text in UTF-16 counts only at odd byte numbers; hex and the other
    // encodings anywhere.
    s.SearchMode = in.ConsumeBool() ? core::Mode::Hex : core::Mode::Text;
    s.searchEncoding = engine::kTextEncodings[in.ConsumeIntegralInRange<std::size_t>(0, 3)];
    const auto path = static_cast<engine::SimdPath>(in.ConsumeIntegralInRange(0, 3));
    const int workers = in.ConsumeIntegralInRange(1, 4);
    const engine::ByteNumber stripeBlocks = in.ConsumeIntegralInRange(1, 4);
    const std::size_t holeCount = in.ConsumeIntegralInRange<std::size_t>(0, 3);
    std::vector<std::pair<std::uint16_t, std::uint16_t>> holeSeeds;
    for (std::size_t i = 0; i < holeCount; ++i)
        holeSeeds.emplace_back(in.ConsumeIntegral<std::uint16_t>(),
                               in.ConsumeIntegral<std::uint16_t>());
    const std::size_t m = in.ConsumeIntegralInRange<std::size_t>(1, 100);
    const std::uint8_t origin = in.ConsumeIntegral<std::uint8_t>();
    s.SearchPattern = QByteArray::fromStdString(in.ConsumeBytesAsString(m));
    if (s.SearchPattern.isEmpty())
        return 0;
    // A hex search with wildcards: each byte whole, one nibble or none fixed,
    // the pattern's other bits 0.
    if (s.SearchMode == core::Mode::Hex && in.ConsumeBool()) {
        static constexpr char kMasks[] = {'\xFF', '\xF0', '\x0F', '\0'};
        for (qsizetype j = 0; j < s.SearchPattern.size(); ++j) {
            const char mask = kMasks[in.ConsumeIntegralInRange<std::size_t>(0, 3)];
            s.searchMask += mask;
            s.SearchPattern[j] = static_cast<char>(s.SearchPattern[j] & mask);
        }
        s.MatchCase = true;
    }
    QByteArray file = QByteArray::fromStdString(in.ConsumeRemainingBytesAsString());
    const engine::ByteNumber fileSize = file.size();
    // The origin: any block of the file, or one just past either end.
    const engine::ByteNumber blocks = fileSize / 160 + 2;
    s.BlockStart = (origin % blocks - 1) * 160 + 1;

    // Holes: in order, apart, within the file; the reference sees zeros there.
    std::vector<std::pair<engine::ByteNumber, engine::ByteNumber>> holes;
    engine::ByteNumber from = 0;
    for (const auto& [gap, length] : holeSeeds) {
        if (fileSize == 0)
            break;
        const engine::ByteNumber start = from + gap % (fileSize + 1);
        if (start >= fileSize)
            break;
        const engine::ByteNumber n =
            std::min<engine::ByteNumber>(length % 2048 + 1, fileSize - start);
        holes.emplace_back(start, n);
        std::fill_n(file.begin() + start, n, '\0');
        from = start + n + 1;
    }
    const auto source = std::make_shared<engine::MemoryByteSource>(file, holes);

    const engine::SimdPath before = engine::simdPath();
    (void)engine::useSimdPath(path);
    for (int run = 0; run < 50; ++run) {
        const reference::RunOutcome want = reference::run(s, file);
        std::mutex shownLock;
        std::vector<int> shown;
        search::ScanHooks hooks;
        hooks.showPercent = [&](int percent) {
            const std::lock_guard lock(shownLock);
            shown.push_back(percent);
        };
        hooks.workers = workers;
        hooks.stripeBlocks = stripeBlocks;
        s.MatchFound = false;
        const search::ScanResult got = search::ScanFile(s, s, source, fileSize, hooks);
        FUZZ_CHECK(got.error.isEmpty());
        const search::ScanEnd end = want.end == reference::RunOutcome::Found
                                        ? search::ScanEnd::Found
                                        : search::ScanEnd::EndOfData;
        FUZZ_CHECK(got.end == end);
        FUZZ_CHECK(s.BlockStart == want.state.BlockStart);
        FUZZ_CHECK(s.HitPosition == want.state.HitPosition);
        FUZZ_CHECK(s.MatchFound == want.state.MatchFound);
        FUZZ_CHECK(s.OccurrenceCount == want.state.OccurrenceCount);
        FUZZ_CHECK(s.LastPercent == want.state.LastPercent);
        FUZZ_CHECK(shown == want.shown);
        if (got.end != search::ScanEnd::Found)
            break;
    }
    (void)engine::useSimdPath(before);
    return 0;
}
