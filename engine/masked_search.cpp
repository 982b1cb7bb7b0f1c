/*
 * Searches with a bit mask by narrowing the search to the pattern's longest fully fixed run. The
 * constructor drops an all-FF mask, copies that run out of the pattern and builds the inner
 * PatternSearch on it. forward and backward let the inner search find the run in a stretch of text
 * trimmed so that each run position equals a pattern start, then check the whole pattern under the
 * mask there. Without a mask every call goes straight to the inner search; with a mask but no
 * fixed byte, every start is compared.
 */
#include "engine/masked_search.h"

#include <algorithm>

namespace engine {

namespace {

// The first longest stretch of bytes whose mask is FF: {offset, length}.
std::pair<std::size_t, std::size_t> longestFixedRun(ByteSpan mask) {
    // Only a strictly longer run replaces the best, so the first of equal runs wins; with no FF
    // byte the result is {0, 0}.
    std::size_t best = 0, bestLength = 0;
    for (std::size_t i = 0; i < mask.size();) {
        if (mask[i] != 0xFF) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < mask.size() && mask[j] == 0xFF)
            ++j;
        if (j - i > bestLength) {
            best = i;
            bestLength = j - i;
        }
        i = j;
    }
    return {best, bestLength};
}

std::vector<unsigned char> runOf(ByteSpan pattern, ByteSpan mask) {
    if (mask.empty())
        return {pattern.begin(), pattern.end()};
    const auto [offset, length] = longestFixedRun(mask);
    return {pattern.begin() + static_cast<std::ptrdiff_t>(offset),
            pattern.begin() + static_cast<std::ptrdiff_t>(offset + length)};
}

} // namespace

// Member order matters: run_ and runOffset_ are taken from mask_ after it is normalised, and
// inner_ is built last, on run_'s storage. With a mask the inner search is exact and has no
// alternative forms, so matchesAt alone judges the rest of each candidate.
MaskedSearch::MaskedSearch(ByteSpan pattern, ByteSpan mask, bool matchCase, ByteSpan alternative,
                           ByteSpan unitStarts)
    : pattern_(pattern.begin(), pattern.end()),
      mask_(std::all_of(mask.begin(), mask.end(), [](unsigned char b) { return b == 0xFF; })
                ? std::vector<unsigned char>{}
                : std::vector<unsigned char>(mask.begin(), mask.end())),
      run_(runOf(pattern, mask_)), runOffset_(mask_.empty() ? 0 : longestFixedRun(mask_).first),
      inner_(ByteSpan(run_.data(), run_.size()), mask_.empty() ? matchCase : true,
             mask_.empty() ? alternative : ByteSpan{}, mask_.empty() ? unitStarts : ByteSpan{}) {}

bool MaskedSearch::matchesAt(const unsigned char* text, std::int64_t p) const {
    // p counts from 1, so pattern byte j is compared with text[p - 1 + j]; this is called only
    // when mask_ is not empty.
    const unsigned char* at = text + (p - 1);
    for (std::size_t j = 0; j < pattern_.size(); ++j)
        if ((at[j] & mask_[j]) != pattern_[j])
            return false;
    return true;
}

ByteSpan MaskedSearch::runText(ByteSpan text) const {
    // Start p's run lies at p + runOffset_: starts 1..n - m + 1 put it
    // within bytes runOffset_ + 1 .. n - m + runOffset_ + runLength.
    const std::size_t m = pattern_.size();
    // Example: a pattern of 6 bytes with a run at offset 2 of length 3, in 10 bytes of text.
    // Starts 1..5 put the run on bytes 3..9, so the stretch begins at index 2 and has 10 - 6 + 3 =
    // 7 bytes. A run found at stretch position q then means a pattern start at q.
    return text.subspan(runOffset_, text.size() - m + run_.size());
}

std::int32_t MaskedSearch::forward(std::int32_t start, ByteSpan text) const {
    if (mask_.empty())
        return inner_.forward(start, text);
    if (pattern_.empty() || text.size() < pattern_.size())
        return 0;
    // The text is capped at 0x7FFFFFFF bytes so that starts fit the int32 results: 10 bytes and a
    // pattern of 4 give starts 1..7.
    const auto starts = static_cast<std::int64_t>(std::min<std::size_t>(text.size(), 0x7FFFFFFF) -
                                                  pattern_.size() + 1);
    if (run_.empty()) {
        for (std::int64_t p = std::max(start, 1); p <= starts; ++p)
            if (matchesAt(text.data(), p))
                return static_cast<std::int32_t>(p);
        return 0;
    }
    const ByteSpan runs = runText(text);
    // Each inner hit is a candidate start; when the masked bytes around the run do not match, the
    // search goes on from one past it.
    for (std::int32_t at = std::max(start, 1);;) {
        const std::int32_t q = inner_.forward(at, runs);
        if (q == 0 || matchesAt(text.data(), q))
            return q;
        at = q + 1;
    }
}

std::int32_t MaskedSearch::backward(std::int32_t start, ByteSpan text) const {
    if (mask_.empty())
        return inner_.backward(start, text);
    // Only the first start bytes of the text are searched, so an occurrence must lie wholly within
    // them; a negative start leaves no text.
    const ByteSpan within = text.first(
        std::min<std::size_t>(text.size(), static_cast<std::size_t>(std::max(start, 0))));
    if (pattern_.empty() || within.size() < pattern_.size())
        return 0;
    const auto starts = static_cast<std::int64_t>(within.size() - pattern_.size() + 1);
    if (run_.empty()) {
        for (std::int64_t p = std::min<std::int64_t>(starts, 0x7FFFFFFF); p >= 1; --p)
            if (matchesAt(within.data(), p))
                return static_cast<std::int32_t>(p);
        return 0;
    }
    const ByteSpan runs = runText(within);
    const auto length = static_cast<std::int32_t>(run_.size());
    for (auto end = static_cast<std::int32_t>(std::min<std::size_t>(runs.size(), 0x7FFFFFFF));;) {
        const std::int32_t q = inner_.backward(end, runs);
        if (q == 0 || matchesAt(within.data(), q))
            return q;
        // The failed candidate's run ended at q + length - 1 of the stretch, so bounding the next
        // run one byte earlier makes the next candidate start at q - 1 or before.
        end = q + length - 2;
    }
}

std::int64_t MaskedSearch::count(std::int32_t start, ByteSpan text) const {
    if (mask_.empty())
        return inner_.count(start, text);
    std::int64_t n = 0;
    // Counts overlapping occurrences, since each search resumes one past the last start found.
    for (std::int32_t at = start; (at = forward(at, text)) != 0; ++at)
        ++n;
    return n;
}

} // namespace engine
