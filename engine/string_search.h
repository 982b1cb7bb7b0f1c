#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Byte-string search used by the block scanner. Positions and start values
// count from 1; a result of 0 means "no occurrence". Every byte value, 0
// included, is an ordinary byte. Text and pattern are never changed.
//
// The case-insensitive forms take as equal the letters A-Z/a-z and the
// Windows-1252 letter pairs: C0-DE/E0-FE (except D7/F7, the multiplication
// and division signs), 8A/9A, 8C/9C, 8E/9E and 9F/FF.
//
// An empty pattern occurs nowhere (result 0). Only the first 2^31-1 bytes of
// a longer text are searched, since results are signed 32-bit positions.
namespace engine {

using ByteSpan = std::span<const unsigned char>;

// First occurrence of pattern wholly within text that begins at or after
// start (a start below 1 counts as 1); 0 if none or start lies beyond the text.
[[nodiscard]] std::int32_t QInstr(std::int32_t start, ByteSpan text, ByteSpan pattern);
// As QInstr, upper and lower case letters taken as equal.
[[nodiscard]] std::int32_t QInstr2(std::int32_t start, ByteSpan text, ByteSpan pattern);

// First byte of the last occurrence of pattern that lies wholly within the
// text's positions 1 to start (positions past the text's end do not exist,
// so a larger start means the whole text); 0 if none.
[[nodiscard]] std::int32_t QInstrB(std::int32_t start, ByteSpan text, ByteSpan pattern);
// As QInstrB, upper and lower case letters taken as equal.
[[nodiscard]] std::int32_t QInstrB2(std::int32_t start, ByteSpan text, ByteSpan pattern);

// The instruction sets the searches can use, narrowest first. The widest one
// the processor offers is chosen once, at start-up.
enum class SimdPath { Portable, Sse2, Avx2, Avx512 };

// Whether this processor (and this build) can run the path.
[[nodiscard]] bool simdPathSupported(SimdPath path);
// The path that searches prepared from now on use.
[[nodiscard]] SimdPath simdPath();
// Makes later searches use the path (for tests and measurements); false, and
// nothing changed, when the processor cannot run it.
bool useSimdPath(SimdPath path);

// One pattern prepared for many searches: the bytes it is anchored by, the vector
// constants and the path are chosen once, so that each search call only
// scans. The pattern's bytes must outlive the object.
class PatternSearch {
  public:
    PatternSearch(ByteSpan pattern, bool matchCase);
    // A pattern whose bytes may each take either of two values, for text
    // encodings whose case pairs the letter pairs above do not cover: with
    // case ignored and an alternative as long as the pattern, position j
    // takes pattern[j] or alternative[j]. unitStarts, when not empty, cuts
    // the pattern into units (a character's bytes), non-zero where a unit
    // begins: a unit matches when all its bytes take the pattern's values or
    // all take the alternative's, so two cases of a character never mix into
    // a third. An empty alternative, or case that matters, is the
    // constructor above. The alternative and the units are copied.
    PatternSearch(ByteSpan pattern, bool matchCase, ByteSpan alternative, ByteSpan unitStarts = {});

    // QInstr (or QInstr2 when case is ignored) for this pattern.
    [[nodiscard]] std::int32_t forward(std::int32_t start, ByteSpan text) const;
    // QInstrB (or QInstrB2) for this pattern.
    [[nodiscard]] std::int32_t backward(std::int32_t start, ByteSpan text) const;
    // The number of occurrences wholly within text that begin at or after
    // start, overlapping ones included: as many as calls of forward, each
    // from one past the last result, return before 0.
    [[nodiscard]] std::int64_t count(std::int32_t start, ByteSpan text) const;

    // What the search loops of every path share (not for use outside them).
    struct Prepared;
    using FindFn = std::ptrdiff_t (*)(const Prepared&, const unsigned char* text, std::size_t n,
                                      std::size_t bound);
    using CountFn = std::int64_t (*)(const Prepared&, const unsigned char* text, std::size_t n,
                                     std::size_t from);
    struct Prepared {
        const unsigned char* pattern;
        std::size_t length;
        bool matchCase;
        bool either;        // each byte has an alternative (below)
        bool anchorsAreAll; // the anchors cover the pattern: a candidate is a match
        // The pattern's bytes compared in the vector loops: every byte of a
        // pattern of up to kMaxAnchors, else the two rarest.
        static constexpr int kMaxAnchors = 4;
        int anchors;
        std::size_t anchor[kMaxAnchors]; // their positions in the pattern
        unsigned char byte[kMaxAnchors]; // their values
        // Their other case (the byte itself when it has none or case matters).
        unsigned char other[kMaxAnchors];
        // How the vector loops compare the anchors: Exact; OrBit, where each
        // anchor's two cases differ in one bit, orBit, so that (byte | orBit)
        // takes both to one value; or TwoCases, comparing with both cases.
        enum Kind { Exact, OrBit, TwoCases } kind;
        unsigned char orBit[kMaxAnchors];
        std::vector<unsigned char> folded; // the pattern's bytes with case folded
        // With an alternative per byte: the other value of each byte, and
        // where the units begin (both empty with the letter pairs).
        std::vector<unsigned char> alternative;
        std::vector<unsigned char> unitStart;
    };

  private:
    void prepare(ByteSpan pattern, bool matchCase);

    Prepared p_;
    FindFn first_;
    FindFn last_;
    CountFn count_;
};

} // namespace engine
