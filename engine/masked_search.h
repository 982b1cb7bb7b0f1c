#pragma once
#include "engine/string_search.h"

#include <cstdint>
#include <vector>

// A search for a pattern some of whose bits do not matter: a byte of the text
// matches pattern byte j when (text & mask[j]) == pattern[j]. The longest run
// of fully fixed bytes (mask FF) is looked for with the vector search, and the
// rest of the pattern is compared only where that run occurs. Without a mask
// it is the PatternSearch of the whole pattern. Positions count from 1 as in
// PatternSearch, and the results are those of the same calls there.
namespace engine {

class MaskedSearch {
  public:
    // pattern holds 0 bits wherever mask does (the bits that do not matter);
    // an empty mask makes every bit matter. The case and alternative forms
    // are PatternSearch's and apply only without a mask.
    MaskedSearch(ByteSpan pattern, ByteSpan mask, bool matchCase, ByteSpan alternative = {},
                 ByteSpan unitStarts = {});
    MaskedSearch(const MaskedSearch&) = delete;
    MaskedSearch& operator=(const MaskedSearch&) = delete;

    [[nodiscard]] std::int32_t forward(std::int32_t start, ByteSpan text) const;
    [[nodiscard]] std::int32_t backward(std::int32_t start, ByteSpan text) const;
    [[nodiscard]] std::int64_t count(std::int32_t start, ByteSpan text) const;

    // Where the run looked for lies in the pattern (from 0) and its length;
    // 0 when no byte is wholly fixed and every start is compared.
    [[nodiscard]] std::size_t runOffset() const { return runOffset_; }
    [[nodiscard]] std::size_t runLength() const { return run_.size(); }

  private:
    // Whether the whole pattern matches at start p (from 1) of text.
    [[nodiscard]] bool matchesAt(const unsigned char* text, std::int64_t p) const;
    // The texts' stretch where the run of starts 1..n - m + 1 lies.
    [[nodiscard]] ByteSpan runText(ByteSpan text) const;

    std::vector<unsigned char> pattern_;
    std::vector<unsigned char> mask_; // empty: every bit matters
    std::vector<unsigned char> run_;  // the run's bytes, which inner_ points at
    std::size_t runOffset_ = 0;
    PatternSearch inner_;
};

} // namespace engine
