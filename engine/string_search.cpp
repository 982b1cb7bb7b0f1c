#include "engine/string_search.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <iterator>
#include <limits>

// The vector paths are compiled in target regions, GCC's and Clang's own
// forms of the same thing; elsewhere only the portable path is built.
#if defined(__x86_64__) && defined(__GNUC__)
#define TARVO_X86_VECTORS 1
#include <immintrin.h>
#define TARVO_PRAGMA(...) _Pragma(#__VA_ARGS__)
#if defined(__clang__)
#define TARVO_TARGET_BEGIN(isa)                                                                    \
    TARVO_PRAGMA(clang attribute push(__attribute__((target(isa))), apply_to = function))
#define TARVO_TARGET_END() TARVO_PRAGMA(clang attribute pop)
#else
#define TARVO_TARGET_BEGIN(isa) TARVO_PRAGMA(GCC push_options) TARVO_PRAGMA(GCC target(isa))
#define TARVO_TARGET_END() TARVO_PRAGMA(GCC pop_options)
#endif
#endif

// A search finds candidate positions by comparing a few bytes of the pattern
// (every byte of a pattern of up to four, else the rarest two by a fixed table
// of byte frequencies) with the text 16, 32 or 64 positions at a time (SSE2,
// AVX2, AVX-512BW), and compares the pattern in full only where all of them
// agree. So a pattern that starts with a common byte (a zero, a blank, an
// "e") costs no more than one that starts with a rare one. The vector loops
// are compiled once per instruction set, each with its own target, and the
// widest that the processor offers is chosen at start-up; the rest of the
// program keeps the default instruction set.

namespace engine {

using Prepared = PatternSearch::Prepared;

namespace {

using uchar = unsigned char;

struct CaseTables {
    std::array<uchar, 256> fold{};    // the lower-case letter of a pair, else the byte itself
    std::array<uchar, 256> partner{}; // the other letter of a pair, else the byte itself
};

constexpr CaseTables makeCaseTables() {
    CaseTables t{};
    for (int i = 0; i < 256; ++i) {
        t.fold[i] = static_cast<uchar>(i);
        t.partner[i] = static_cast<uchar>(i);
    }
    auto pair = [&t](int upper, int lower) {
        t.fold[upper] = static_cast<uchar>(lower);
        t.partner[upper] = static_cast<uchar>(lower);
        t.partner[lower] = static_cast<uchar>(upper);
    };
    for (int c = 'A'; c <= 'Z'; ++c)
        pair(c, c + 0x20);
    for (int c = 0xC0; c <= 0xDE; ++c)
        if (c != 0xD7)
            pair(c, c + 0x20);
    pair(0x8A, 0x9A);
    pair(0x8C, 0x9C);
    pair(0x8E, 0x9E);
    pair(0x9F, 0xFF);
    return t;
}

constexpr CaseTables kCase = makeCaseTables();

// How common each byte value is in ordinary files, text and programs alike,
// as a rank from 0 (rarest) to 255 (the byte 0, commonest). Counted once over
// a mix of documentation, source text, shared libraries and programs.
constexpr std::array<uchar, 256> kByteRank = {
    255, 224, 190, 179, 187, 183, 141, 152, 208, 168, 241, 134, 131, 148, 196, 228, 195, 118, 135,
    81,  113, 120, 65,  67,  172, 56,  52,  55,  86,  64,  66,  175, 254, 72,  159, 178, 231, 142,
    87,  164, 226, 222, 213, 92,  217, 200, 198, 202, 207, 221, 191, 166, 173, 170, 167, 124, 185,
    181, 165, 186, 150, 189, 128, 57,  176, 233, 188, 212, 218, 235, 182, 180, 250, 227, 98,  155,
    230, 193, 214, 205, 210, 95,  206, 229, 220, 184, 157, 126, 174, 121, 115, 151, 158, 154, 69,
    251, 137, 244, 209, 240, 238, 253, 237, 211, 219, 248, 94,  194, 242, 225, 247, 243, 234, 109,
    245, 246, 252, 236, 215, 171, 201, 199, 127, 129, 156, 140, 74,  68,  160, 93,  47,  204, 192,
    203, 80,  49,  122, 239, 22,  232, 84,  216, 51,  45,  153, 14,  18,  29,  78,  48,  17,  10,
    79,  12,  4,   11,  35,  25,  2,   13,  97,  0,   3,   24,  50,  26,  8,   7,   71,  5,   19,
    21,  30,  16,  1,   20,  91,  9,   6,   15,  59,  33,  111, 43,  110, 61,  108, 40,  88,  70,
    119, 102, 197, 133, 106, 162, 123, 103, 136, 169, 100, 99,  39,  23,  37,  27,  34,  28,  144,
    53,  114, 44,  31,  42,  41,  36,  116, 63,  46,  90,  32,  58,  75,  139, 138, 54,  77,  38,
    76,  60,  85,  105, 223, 177, 82,  143, 112, 96,  107, 146, 147, 62,  89,  101, 83,  73,  149,
    117, 161, 104, 125, 132, 130, 145, 163, 249,
};

// The rank of a byte as searched for together with its other value (its
// other case, or the byte itself): that of the commoner, since both are
// looked for.
int rarity(uchar b, uchar other) {
    return std::max(kByteRank[b], kByteRank[other]);
}

// Whether the pattern lies at t, each unit taking either all its own values
// or all its alternatives. Kept out of line, so that the other compares stay
// as small as they are.
[[gnu::noinline]] bool agreesEither(const Prepared& p, const uchar* t) {
    bool own = true, other = true;
    for (std::size_t j = 0; j < p.length; ++j) {
        if (p.unitStart[j])
            own = other = true;
        own = own && t[j] == p.pattern[j];
        other = other && t[j] == p.alternative[j];
        if (!own && !other)
            return false;
    }
    return true;
}

// Whether the pattern lies at t; the anchors may already be known to agree.
inline bool agreesAt(const Prepared& p, const uchar* t) {
    if (p.matchCase)
        return std::memcmp(t, p.pattern, p.length) == 0;
    if (p.either) [[unlikely]]
        return agreesEither(p, t);
    for (std::size_t j = 0; j < p.length; ++j)
        if (kCase.fold[t[j]] != p.folded[j])
            return false;
    return true;
}

// A position whose anchors agree: a match when the anchors are the whole pattern.
inline bool candidateMatches(const Prepared& p, const uchar* t) {
    return p.anchorsAreAll || agreesAt(p, t);
}

inline bool anchorsAgree(const Prepared& p, const uchar* t) {
    for (int k = 0; k < p.anchors; ++k) {
        const uchar a = t[p.anchor[k]];
        if (a != p.byte[k] && a != p.other[k])
            return false;
    }
    return true;
}

// The plain loops, for the portable path and for texts too short for a vector.
// Positions are 0-based: first/count look at from..last, lastAt at upto..0.
std::ptrdiff_t scalarFirst(const Prepared& p, const uchar* t, std::size_t from, std::size_t last) {
    for (std::size_t i = from; i <= last; ++i)
        if (anchorsAgree(p, t + i) && candidateMatches(p, t + i))
            return static_cast<std::ptrdiff_t>(i);
    return -1;
}

std::ptrdiff_t scalarLast(const Prepared& p, const uchar* t, std::size_t upto) {
    for (std::size_t i = upto + 1; i-- > 0;)
        if (anchorsAgree(p, t + i) && candidateMatches(p, t + i))
            return static_cast<std::ptrdiff_t>(i);
    return -1;
}

std::int64_t scalarCount(const Prepared& p, const uchar* t, std::size_t from, std::size_t last) {
    std::int64_t n = 0;
    for (std::size_t i = from; i <= last; ++i)
        if (anchorsAgree(p, t + i) && candidateMatches(p, t + i))
            ++n;
    return n;
}

// Indexed by Prepared::kind and by the number of anchors less one.
struct Kernels {
    PatternSearch::FindFn first[3][Prepared::kMaxAnchors];
    PatternSearch::FindFn last[3][Prepared::kMaxAnchors];
    PatternSearch::CountFn count[3][Prepared::kMaxAnchors];
};

// The table of one path's loops, F<Kind, Anchors> for every kind and count.
#define TARVO_EACH_KIND(F)                                                                         \
    {                                                                                              \
        {F<0, 1>, F<0, 2>, F<0, 3>, F<0, 4>}, {F<1, 1>, F<1, 2>, F<1, 3>, F<1, 4>}, {              \
            F<2, 1>, F<2, 2>, F<2, 3>, F<2, 4>                                                     \
        }                                                                                          \
    }

namespace portable {

// Without vectors: the C library's memchr finds the next place of the first
// anchor's byte when there is only one case of it to look for.
std::ptrdiff_t first(const Prepared& p, const uchar* t, std::size_t n, std::size_t from) {
    const std::size_t last = n - p.length;
    if (p.byte[0] != p.other[0])
        return scalarFirst(p, t, from, last);
    const std::size_t a = p.anchor[0];
    for (std::size_t i = from; i <= last;) {
        const void* hit = std::memchr(t + i + a, p.byte[0], last - i + 1);
        if (!hit)
            return -1;
        i = static_cast<std::size_t>(static_cast<const uchar*>(hit) - t) - a;
        if (anchorsAgree(p, t + i) && candidateMatches(p, t + i))
            return static_cast<std::ptrdiff_t>(i);
        ++i;
    }
    return -1;
}

std::ptrdiff_t last(const Prepared& p, const uchar* t, std::size_t, std::size_t upto) {
    return scalarLast(p, t, upto);
}

std::int64_t count(const Prepared& p, const uchar* t, std::size_t n, std::size_t from) {
    return scalarCount(p, t, from, n - p.length);
}

constexpr Kernels kKernels = {
    {{first, first, first, first}, {first, first, first, first}, {first, first, first, first}},
    {{last, last, last, last}, {last, last, last, last}, {last, last, last, last}},
    {{count, count, count, count}, {count, count, count, count}, {count, count, count, count}}};

} // namespace portable

#if defined(TARVO_X86_VECTORS)

TARVO_TARGET_BEGIN("sse2")
namespace sse2 {

constexpr std::size_t kWidth = 16;
using Mask = std::uint32_t;

using Vec = __m128i;
inline Vec splat(unsigned char b) {
    return _mm_set1_epi8(static_cast<char>(b));
}

#include "engine/string_search_consts.inc"

// Bit j set where anchor k agrees with the text at t + j.
template <int Kind> inline Mask agreeing(const Consts& c, int k, const uchar* t) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + c.at[k]));
    if constexpr (Kind == Prepared::OrBit)
        return static_cast<Mask>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(a, c.bit[k]), c.byte[k])));
    if constexpr (Kind == Prepared::TwoCases)
        return static_cast<Mask>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(a, c.byte[k]), _mm_cmpeq_epi8(a, c.other[k]))));
    return static_cast<Mask>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, c.byte[k])));
}

#include "engine/string_search_loops.inc"

} // namespace sse2
TARVO_TARGET_END()

TARVO_TARGET_BEGIN("avx2")
namespace avx2 {

constexpr std::size_t kWidth = 32;
using Mask = std::uint32_t;

using Vec = __m256i;
inline Vec splat(unsigned char b) {
    return _mm256_set1_epi8(static_cast<char>(b));
}

#include "engine/string_search_consts.inc"

// Bit j set where anchor k agrees with the text at t + j.
template <int Kind> inline Mask agreeing(const Consts& c, int k, const uchar* t) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + c.at[k]));
    if constexpr (Kind == Prepared::OrBit)
        return static_cast<Mask>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_or_si256(a, c.bit[k]), c.byte[k])));
    if constexpr (Kind == Prepared::TwoCases)
        return static_cast<Mask>(_mm256_movemask_epi8(
            _mm256_or_si256(_mm256_cmpeq_epi8(a, c.byte[k]), _mm256_cmpeq_epi8(a, c.other[k]))));
    return static_cast<Mask>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, c.byte[k])));
}

#include "engine/string_search_loops.inc"

} // namespace avx2
TARVO_TARGET_END()

TARVO_TARGET_BEGIN("avx512f,avx512bw")
namespace avx512 {

constexpr std::size_t kWidth = 64;
using Mask = std::uint64_t;

using Vec = __m512i;
inline Vec splat(unsigned char b) {
    return _mm512_set1_epi8(static_cast<char>(b));
}

#include "engine/string_search_consts.inc"

// Bit j set where anchor k agrees with the text at t + j.
template <int Kind> inline Mask agreeing(const Consts& c, int k, const uchar* t) {
    const __m512i a = _mm512_loadu_si512(t + c.at[k]);
    if constexpr (Kind == Prepared::OrBit)
        return _mm512_cmpeq_epi8_mask(_mm512_or_si512(a, c.bit[k]), c.byte[k]);
    if constexpr (Kind == Prepared::TwoCases)
        return _mm512_cmpeq_epi8_mask(a, c.byte[k]) | _mm512_cmpeq_epi8_mask(a, c.other[k]);
    return _mm512_cmpeq_epi8_mask(a, c.byte[k]);
}

#include "engine/string_search_loops.inc"

} // namespace avx512
TARVO_TARGET_END()

#endif // TARVO_X86_VECTORS

const Kernels& kernelsFor(SimdPath path) {
    switch (path) {
#if defined(TARVO_X86_VECTORS)
    case SimdPath::Avx512:
        return avx512::kKernels;
    case SimdPath::Avx2:
        return avx2::kKernels;
    case SimdPath::Sse2:
        return sse2::kKernels;
#endif
    default:
        return portable::kKernels;
    }
}

SimdPath widestSupported() {
    for (SimdPath p : {SimdPath::Avx512, SimdPath::Avx2, SimdPath::Sse2})
        if (simdPathSupported(p))
            return p;
    return SimdPath::Portable;
}

std::atomic<SimdPath> gPath{widestSupported()};

std::size_t usableLength(ByteSpan text) {
    return std::min<std::size_t>(
        text.size(), static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()));
}

#undef TARVO_EACH_KIND

} // namespace

bool simdPathSupported(SimdPath path) {
    switch (path) {
    case SimdPath::Portable:
        return true;
#if defined(TARVO_X86_VECTORS)
    case SimdPath::Sse2:
        return true; // part of every x86-64 processor
    case SimdPath::Avx2:
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2");
    case SimdPath::Avx512:
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
#endif
    default:
        return false;
    }
}

SimdPath simdPath() {
    return gPath.load(std::memory_order_relaxed);
}

bool useSimdPath(SimdPath path) {
    if (!simdPathSupported(path))
        return false;
    gPath.store(path, std::memory_order_relaxed);
    return true;
}

PatternSearch::PatternSearch(ByteSpan pattern, bool matchCase) {
    prepare(pattern, matchCase);
}

PatternSearch::PatternSearch(ByteSpan pattern, bool matchCase, ByteSpan alternative,
                             ByteSpan unitStarts) {
    if (!matchCase && !alternative.empty() && alternative.size() == pattern.size()) {
        p_.alternative.assign(alternative.begin(), alternative.end());
        if (unitStarts.size() == pattern.size())
            p_.unitStart.assign(unitStarts.begin(), unitStarts.end());
        else
            p_.unitStart.assign(pattern.size(), 1);
        if (!pattern.empty())
            p_.unitStart[0] = 1;
        // With no byte that has another value, case matters after all.
        if (std::equal(pattern.begin(), pattern.end(), alternative.begin())) {
            p_.alternative.clear();
            p_.unitStart.clear();
            matchCase = true;
        }
    }
    prepare(pattern, matchCase);
}

void PatternSearch::prepare(ByteSpan pattern, bool matchCase) {
    const std::size_t m = pattern.size();
    p_.pattern = pattern.data();
    p_.length = m;
    p_.matchCase = matchCase;
    const bool either = !p_.alternative.empty();
    p_.either = either;
    if (!either) {
        p_.folded.resize(m);
        for (std::size_t j = 0; j < m; ++j)
            p_.folded[j] = kCase.fold[pattern[j]];
    }
    // The other value of the byte at j: its alternative, its other case, or
    // itself when case matters.
    auto otherAt = [&](std::size_t j) -> uchar {
        if (matchCase)
            return pattern[j];
        return either ? p_.alternative[j] : kCase.partner[pattern[j]];
    };
    auto rarityAt = [&](std::size_t j) { return rarity(pattern[j], otherAt(j)); };
    // Whether the bytes at i and j stand for the same two values.
    auto sameAt = [&](std::size_t i, std::size_t j) {
        const uchar a = pattern[i], b = pattern[j], oa = otherAt(i), ob = otherAt(j);
        return (a == b && oa == ob) || (a == ob && oa == b);
    };

    // Every byte of a short pattern; else the rarest byte, then the rarest
    // that differs from it, failing that (a pattern of one byte value) the
    // other end of the pattern.
    std::size_t anchors[Prepared::kMaxAnchors] = {};
    if (m <= static_cast<std::size_t>(Prepared::kMaxAnchors)) {
        p_.anchors = std::max(1, static_cast<int>(m));
        for (int k = 0; k < p_.anchors; ++k)
            anchors[k] = static_cast<std::size_t>(k);
    } else {
        std::size_t a0 = 0;
        for (std::size_t j = 1; j < m; ++j)
            if (rarityAt(j) < rarityAt(a0))
                a0 = j;
        std::size_t a1 = a0;
        for (std::size_t j = 0; j < m; ++j)
            if (!sameAt(j, a0) && (a1 == a0 || rarityAt(j) < rarityAt(a1)))
                a1 = j;
        if (a1 == a0)
            a1 = a0 == m - 1 ? 0 : m - 1;
        p_.anchors = 2;
        anchors[0] = a0;
        anchors[1] = a1;
    }
    // The anchors alone decide a match when they cover the pattern, unless a
    // unit has two bytes with other values, whose mixing the anchors miss.
    bool unitsMix = false;
    for (std::size_t j = 0, differing = 0; either && j < m; ++j) {
        if (p_.unitStart[j])
            differing = 0;
        if (pattern[j] != p_.alternative[j] && ++differing > 1)
            unitsMix = true;
    }
    p_.anchorsAreAll = static_cast<std::size_t>(p_.anchors) == m && !unitsMix;
    // Most letter pairs differ in one bit (0x20, or 0x10 for 8A/9A and the
    // like), which one OR takes away; 9F/FF differ in two.
    bool oneBit = true, folds = false;
    for (int k = 0; k < p_.anchors; ++k) {
        p_.anchor[k] = anchors[k];
        p_.byte[k] = m == 0 ? 0 : pattern[anchors[k]];
        p_.other[k] = m == 0 ? 0 : otherAt(anchors[k]);
        p_.orBit[k] = static_cast<uchar>(p_.byte[k] ^ p_.other[k]);
        folds = folds || p_.orBit[k] != 0;
        oneBit = oneBit && (p_.orBit[k] == 0 || std::has_single_bit(p_.orBit[k]));
    }
    p_.kind = !folds ? Prepared::Exact : oneBit ? Prepared::OrBit : Prepared::TwoCases;
    if (p_.kind == Prepared::TwoCases)
        std::fill(std::begin(p_.orBit), std::end(p_.orBit), uchar{0});

    const Kernels& k = kernelsFor(simdPath());
    first_ = k.first[p_.kind][p_.anchors - 1];
    last_ = k.last[p_.kind][p_.anchors - 1];
    count_ = k.count[p_.kind][p_.anchors - 1];
}

std::int32_t PatternSearch::forward(std::int32_t start, ByteSpan text) const {
    const std::size_t n = usableLength(text);
    const std::size_t m = p_.length;
    if (m == 0 || m > n)
        return 0;
    const std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start) - 1;
    if (from > n - m)
        return 0;
    const std::ptrdiff_t at = first_(p_, text.data(), n, from);
    return at < 0 ? 0 : static_cast<std::int32_t>(at + 1);
}

std::int32_t PatternSearch::backward(std::int32_t start, ByteSpan text) const {
    const std::size_t n = usableLength(text);
    const std::size_t m = p_.length;
    if (m == 0 || start < 1)
        return 0;
    const std::size_t end = std::min(static_cast<std::size_t>(start), n); // positions 1..end
    if (m > end)
        return 0;
    const std::ptrdiff_t at = last_(p_, text.data(), n, end - m);
    return at < 0 ? 0 : static_cast<std::int32_t>(at + 1);
}

std::int64_t PatternSearch::count(std::int32_t start, ByteSpan text) const {
    const std::size_t n = usableLength(text);
    const std::size_t m = p_.length;
    if (m == 0 || m > n)
        return 0;
    const std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start) - 1;
    if (from > n - m)
        return 0;
    return count_(p_, text.data(), n, from);
}

std::int32_t QInstr(std::int32_t start, ByteSpan text, ByteSpan pattern) {
    return PatternSearch(pattern, true).forward(start, text);
}

std::int32_t QInstr2(std::int32_t start, ByteSpan text, ByteSpan pattern) {
    return PatternSearch(pattern, false).forward(start, text);
}

std::int32_t QInstrB(std::int32_t start, ByteSpan text, ByteSpan pattern) {
    return PatternSearch(pattern, true).backward(start, text);
}

std::int32_t QInstrB2(std::int32_t start, ByteSpan text, ByteSpan pattern) {
    return PatternSearch(pattern, false).backward(start, text);
}

} // namespace engine
