// The string search against the plain reference, through every vector path
// this processor has: the same first match forward, the same last match
// backward and the same count of overlapping occurrences, for any text,
// pattern (1 to 100 bytes), case choice and start.
#include "engine/string_search.h"
#include "fuzz/check.h"
#include "tests/reference_search.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

std::int64_t referenceCount(std::int32_t start, const reference::Bytes& text,
                            const reference::Bytes& pattern, bool ignoreCase) {
    const auto n = static_cast<std::int64_t>(text.size());
    const auto m = static_cast<std::int64_t>(pattern.size());
    std::int64_t found = 0;
    for (std::int64_t p = std::max<std::int64_t>(start, 1); p <= n; ++p)
        found += reference::occursAt(text.data(), n, p, pattern.data(), m, ignoreCase) ? 1 : 0;
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const bool matchCase = in.ConsumeBool();
    // Starts around both ends of the text and past them.
    const std::int32_t start = in.ConsumeIntegralInRange<std::int32_t>(-2, 300);
    const std::size_t m = in.ConsumeIntegralInRange<std::size_t>(1, 100);
    const reference::Bytes pattern = in.ConsumeBytes<unsigned char>(m);
    if (pattern.empty())
        return 0;
    const reference::Bytes text = in.ConsumeRemainingBytes<unsigned char>();
    const std::int32_t backStart =
        start > 250 ? static_cast<std::int32_t>(text.size()) - (start - 250) : start;

    const std::int32_t first = reference::forward(start, text, pattern, !matchCase);
    const std::int32_t last = reference::backward(backStart, text, pattern, !matchCase);
    const std::int64_t count = referenceCount(start, text, pattern, !matchCase);

    const engine::SimdPath before = engine::simdPath();
    for (engine::SimdPath path : {engine::SimdPath::Portable, engine::SimdPath::Sse2,
                                  engine::SimdPath::Avx2, engine::SimdPath::Avx512}) {
        if (!engine::useSimdPath(path))
            continue;
        const engine::PatternSearch search(reference::span(pattern), matchCase);
        FUZZ_CHECK(search.forward(start, reference::span(text)) == first);
        FUZZ_CHECK(search.backward(backStart, reference::span(text)) == last);
        FUZZ_CHECK(search.count(start, reference::span(text)) == count);
    }
    (void)engine::useSimdPath(before);
    return 0;
}
