#pragma once
// One plain reference for the search tests, written from the rules of the
// search rather than from the code's arithmetic: a byte-by-byte comparison at
// every position. tests/search/reference_run.h adds a whole search run.
#include "engine/string_search.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace reference {

// Case folding as the rule lists it: A-Z/a-z, C0-DE/E0-FE but not D7/F7,
// 8A/9A, 8C/9C, 8E/9E and 9F/FF.
inline unsigned char fold(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<unsigned char>(c + 0x20);
    switch (c) {
    case 0x8A:
        return 0x9A;
    case 0x8C:
        return 0x9C;
    case 0x8E:
        return 0x9E;
    case 0x9F:
        return 0xFF;
    default:
        return c;
    }
}

// Whether the pattern lies wholly within bytes 1..n of text from position p (from 1).
inline bool occursAt(const unsigned char* text, std::int64_t n, std::int64_t p,
                     const unsigned char* pat, std::int64_t m, bool ignoreCase) {
    if (m == 0 || p < 1 || p + m - 1 > n)
        return false;
    for (std::int64_t j = 0; j < m; ++j) {
        const unsigned char a = text[p - 1 + j], b = pat[j];
        if (ignoreCase ? fold(a) != fold(b) : a != b)
            return false;
    }
    return true;
}

// Whether pattern byte j matches text byte t under mask[j] (an empty mask:
// every bit), the pattern's masked-out bits being 0.
inline bool maskedEqual(unsigned char t, const unsigned char* pat, const unsigned char* mask,
                        std::int64_t j) {
    return mask ? (t & mask[j]) == pat[j] : t == pat[j];
}

// occursAt for a pattern with wildcard bits: each byte j compared under mask[j].
inline bool occursMaskedAt(const unsigned char* text, std::int64_t n, std::int64_t p,
                           const unsigned char* pat, const unsigned char* mask, std::int64_t m) {
    if (m == 0 || p < 1 || p + m - 1 > n)
        return false;
    for (std::int64_t j = 0; j < m; ++j)
        if (!maskedEqual(text[p - 1 + j], pat, mask, j))
            return false;
    return true;
}

using Bytes = std::vector<unsigned char>;

inline engine::ByteSpan span(const Bytes& b) {
    return {b.data(), b.size()};
}

// QInstr/QInstr2: the first occurrence that begins at or after start.
inline std::int32_t forward(std::int32_t start, const Bytes& text, const Bytes& pat,
                            bool ignoreCase) {
    const auto n = static_cast<std::int64_t>(text.size());
    for (std::int64_t p = std::max<std::int64_t>(start, 1); p <= n; ++p)
        if (occursAt(text.data(), n, p, pat.data(), static_cast<std::int64_t>(pat.size()),
                     ignoreCase))
            return static_cast<std::int32_t>(p);
    return 0;
}

// QInstrB/QInstrB2: the last occurrence that lies wholly within positions 1..start.
inline std::int32_t backward(std::int32_t start, const Bytes& text, const Bytes& pat,
                             bool ignoreCase) {
    const std::int64_t n = std::min<std::int64_t>(start, static_cast<std::int64_t>(text.size()));
    for (std::int64_t p = n; p >= 1; --p)
        if (occursAt(text.data(), n, p, pat.data(), static_cast<std::int64_t>(pat.size()),
                     ignoreCase))
            return static_cast<std::int32_t>(p);
    return 0;
}

// A pattern whose byte j may take pat[j] or alt[j], cut into units that
// begin where units[j] is non-zero: each unit lies in the text with all its
// own bytes or with all its alternatives.
inline bool occursEitherAt(const Bytes& text, std::int64_t p, const Bytes& pat, const Bytes& alt,
                           const Bytes& units) {
    const auto m = static_cast<std::int64_t>(pat.size());
    if (m == 0 || p < 1 || p + m - 1 > static_cast<std::int64_t>(text.size()))
        return false;
    for (std::int64_t begin = 0; begin < m;) {
        std::int64_t end = begin + 1;
        while (end < m && units[static_cast<std::size_t>(end)] == 0)
            ++end;
        bool own = true, other = true;
        for (std::int64_t j = begin; j < end; ++j) {
            const unsigned char t = text[static_cast<std::size_t>(p - 1 + j)];
            own = own && t == pat[static_cast<std::size_t>(j)];
            other = other && t == alt[static_cast<std::size_t>(j)];
        }
        if (!own && !other)
            return false;
        begin = end;
    }
    return true;
}

// The first such occurrence at or after start, and the last within 1..start.
inline std::int32_t forwardEither(std::int32_t start, const Bytes& text, const Bytes& pat,
                                  const Bytes& alt, const Bytes& units) {
    for (std::int64_t p = std::max<std::int64_t>(start, 1);
         p <= static_cast<std::int64_t>(text.size()); ++p)
        if (occursEitherAt(text, p, pat, alt, units))
            return static_cast<std::int32_t>(p);
    return 0;
}

inline std::int32_t backwardEither(std::int32_t start, const Bytes& text, const Bytes& pat,
                                   const Bytes& alt, const Bytes& units) {
    const Bytes within(
        text.begin(),
        text.begin() + std::clamp<std::int64_t>(start, 0, static_cast<std::int64_t>(text.size())));
    for (std::int64_t p = static_cast<std::int64_t>(within.size()); p >= 1; --p)
        if (occursEitherAt(within, p, pat, alt, units))
            return static_cast<std::int32_t>(p);
    return 0;
}
// Makes the searches use one vector path while it lives; skips the test when
// the processor lacks the path.
class ForcedPath {
  public:
    explicit ForcedPath(engine::SimdPath path) : before_(engine::simdPath()) {
        supported_ = engine::useSimdPath(path);
    }
    ~ForcedPath() { (void)engine::useSimdPath(before_); }
    bool supported() const { return supported_; }

  private:
    engine::SimdPath before_;
    bool supported_ = false;
};

inline const char* pathName(engine::SimdPath path) {
    switch (path) {
    case engine::SimdPath::Portable:
        return "Portable";
    case engine::SimdPath::Sse2:
        return "Sse2";
    case engine::SimdPath::Avx2:
        return "Avx2";
    case engine::SimdPath::Avx512:
        return "Avx512";
    }
    return "?";
}

// The paths as test parameters, named after the path.
inline const auto kAllPaths = testing::Values(engine::SimdPath::Portable, engine::SimdPath::Sse2,
                                              engine::SimdPath::Avx2, engine::SimdPath::Avx512);
inline std::string pathParamName(const testing::TestParamInfo<engine::SimdPath>& info) {
    return pathName(info.param);
}

} // namespace reference

// Forces the test's path, or skips the test when this processor lacks it.
#define FORCE_PATH_OR_SKIP(path)                                                                   \
    reference::ForcedPath forcedPath_(path);                                                       \
    if (!forcedPath_.supported())                                                                  \
    GTEST_SKIP() << reference::pathName(path) << " is not available on this processor"
