#include "platform/string_search.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Candidate positions are found 16 at a time by comparing the pattern's first
// and last bytes (both cases of each when case is ignored) with the text at
// once, so that only positions where both agree are compared in full. For
// text that rarely holds the pair this runs at about the speed of memchr.

namespace platform {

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

struct Exact {
    static constexpr bool folds = false;
    static bool eq(uchar a, uchar b) { return a == b; }
    static uchar other(uchar b) { return b; }
    static bool same(const uchar* t, const uchar* p, std::size_t len) {
        return std::memcmp(t, p, len) == 0;
    }
};

struct Folded {
    static constexpr bool folds = true;
    static bool eq(uchar a, uchar b) { return kCase.fold[a] == kCase.fold[b]; }
    static uchar other(uchar b) { return kCase.partner[b]; }
    static bool same(const uchar* t, const uchar* p, std::size_t len) {
        for (std::size_t j = 0; j < len; ++j)
            if (kCase.fold[t[j]] != kCase.fold[p[j]])
                return false;
        return true;
    }
};

// The bytes between the first and the last agree (the ends were checked).
template <class M> inline bool middleAgrees(const uchar* t, const uchar* p, std::size_t m) {
    return m <= 2 || M::same(t + 1, p + 1, m - 2);
}

template <class M> inline bool agreesAt(const uchar* t, const uchar* p, std::size_t m) {
    return M::eq(t[0], p[0]) && M::eq(t[m - 1], p[m - 1]) && middleAgrees<M>(t, p, m);
}

#if defined(__SSE2__)
// Bit j set where the 16 bytes at t + j and t + j + k may start an occurrence.
template <class M> struct Anchors {
    __m128i f1, f2, l1, l2;
    std::size_t k;
    Anchors(const uchar* p, std::size_t m)
        : f1(_mm_set1_epi8(static_cast<char>(p[0]))),
          f2(_mm_set1_epi8(static_cast<char>(M::other(p[0])))),
          l1(_mm_set1_epi8(static_cast<char>(p[m - 1]))),
          l2(_mm_set1_epi8(static_cast<char>(M::other(p[m - 1])))), k(m - 1) {}
    unsigned mask(const uchar* t) const {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + k));
        __m128i ef = _mm_cmpeq_epi8(a, f1);
        __m128i el = _mm_cmpeq_epi8(b, l1);
        if constexpr (M::folds) {
            ef = _mm_or_si128(ef, _mm_cmpeq_epi8(a, f2));
            el = _mm_or_si128(el, _mm_cmpeq_epi8(b, l2));
        }
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(ef, el)));
    }
};
#endif

// 0-based index of the first occurrence beginning in [from, n - m], or -1.
// Requires 1 <= m <= n and from <= n - m.
template <class M>
std::ptrdiff_t findForward(const uchar* t, std::size_t n, const uchar* p, std::size_t m,
                           std::size_t from) {
    const std::size_t last = n - m;
    std::size_t i = from;
#if defined(__SSE2__)
    const Anchors<M> anchors(p, m);
    for (; i <= last && last - i >= 15; i += 16) {
        for (unsigned mask = anchors.mask(t + i); mask != 0; mask &= mask - 1) {
            const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
            if (middleAgrees<M>(t + at, p, m))
                return static_cast<std::ptrdiff_t>(at);
        }
    }
#endif
    for (; i <= last; ++i)
        if (agreesAt<M>(t + i, p, m))
            return static_cast<std::ptrdiff_t>(i);
    return -1;
}

// 0-based index of the last occurrence beginning in [0, upto], or -1.
// Requires 1 <= m <= n and upto <= n - m.
template <class M>
std::ptrdiff_t findBackward(const uchar* t, std::size_t n, const uchar* p, std::size_t m,
                            std::size_t upto) {
    (void)n;
    std::size_t end = upto + 1; // candidates are [0, end)
#if defined(__SSE2__)
    const Anchors<M> anchors(p, m);
    for (; end >= 16; end -= 16) {
        const std::size_t base = end - 16;
        for (unsigned mask = anchors.mask(t + base); mask != 0;) {
            const unsigned j = 31u - static_cast<unsigned>(__builtin_clz(mask));
            if (middleAgrees<M>(t + base + j, p, m))
                return static_cast<std::ptrdiff_t>(base + j);
            mask &= ~(1u << j);
        }
    }
#endif
    while (end > 0) {
        --end;
        if (agreesAt<M>(t + end, p, m))
            return static_cast<std::ptrdiff_t>(end);
    }
    return -1;
}

std::size_t usableLength(ByteView text) {
    return std::min<std::size_t>(
        text.size(), static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()));
}

template <class M> std::int32_t forward(std::int32_t start, ByteView text, ByteView pattern) {
    const std::size_t n = usableLength(text);
    const std::size_t m = pattern.size();
    if (m == 0 || m > n)
        return 0;
    const std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start) - 1;
    if (from > n - m)
        return 0;
    const uchar* t = text.data();
    const uchar* p = pattern.data();
    if constexpr (!M::folds) {
        // The C library's searches are linear in the worst case and vectorised.
        const void* hit =
            m == 1 ? std::memchr(t + from, p[0], n - from) : ::memmem(t + from, n - from, p, m);
        return hit ? static_cast<std::int32_t>(static_cast<const uchar*>(hit) - t + 1) : 0;
    }
    const std::ptrdiff_t at = findForward<M>(t, n, p, m, from);
    return at < 0 ? 0 : static_cast<std::int32_t>(at + 1);
}

template <class M> std::int32_t backward(std::int32_t start, ByteView text, ByteView pattern) {
    const std::size_t n = usableLength(text);
    const std::size_t m = pattern.size();
    if (m == 0 || start < 1)
        return 0;
    const std::size_t end = std::min(static_cast<std::size_t>(start), n); // positions 1..end
    if (m > end)
        return 0;
    const uchar* t = text.data();
    const uchar* p = pattern.data();
    if constexpr (!M::folds) {
        if (m == 1) {
            const void* hit = ::memrchr(t, p[0], end);
            return hit ? static_cast<std::int32_t>(static_cast<const uchar*>(hit) - t + 1) : 0;
        }
    }
    const std::ptrdiff_t at = findBackward<M>(t, n, p, m, end - m);
    return at < 0 ? 0 : static_cast<std::int32_t>(at + 1);
}

} // namespace

std::int32_t QInstr(std::int32_t start, ByteView text, ByteView pattern) {
    return forward<Exact>(start, text, pattern);
}

std::int32_t QInstr2(std::int32_t start, ByteView text, ByteView pattern) {
    return forward<Folded>(start, text, pattern);
}

std::int32_t QInstrB(std::int32_t start, ByteView text, ByteView pattern) {
    return backward<Exact>(start, text, pattern);
}

std::int32_t QInstrB2(std::int32_t start, ByteView text, ByteView pattern) {
    return backward<Folded>(start, text, pattern);
}

unsigned char foldCase(unsigned char b) {
    return kCase.fold[b];
}

} // namespace platform
