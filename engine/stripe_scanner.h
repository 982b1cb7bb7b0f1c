#pragma once
#include "engine/byte_source.h"
#include "engine/masked_search.h"
#include "engine/scan_geometry.h"
#include "engine/string_search.h"
#include "engine/stripe_order.h"

#include <functional>
#include <vector>

// The work of one worker on one piece of a run: reading a stripe's bytes,
// passing over its holes, and searching or counting by the window rule. It
// knows nothing of the other workers: it asks `stopped` now and then whether
// to give up, and returns what it made of the piece.
namespace engine {

// One worker's read buffer. The bytes land at the same offset within a page
// as in the file: the kernel's copy out of the page cache can take half as
// long again when the destination lies a few bytes past the source's place
// in its page.
class ReadBuffer {
  public:
    ReadBuffer();
    // Reads bytes lo..hi (byte numbers, at most kChunk); returns how many
    // came, fewer when the file has become shorter, or -1 with *error.
    ByteNumber fill(ByteReader& reader, ByteNumber lo, ByteNumber hi, QString* error);
    // Bytes from..to as search text.
    [[nodiscard]] ByteSpan text(ByteNumber from, ByteNumber to) const {
        return {bytes_.data() + start_ + (from - lo_), static_cast<std::size_t>(to - from + 1)};
    }

    // Bytes per read: 6,400 blocks and the 100 that the last window reaches
    // past them. Reads of about the size of the processor's second-level
    // cache cost least: the bytes are searched right after the read has put
    // them.
    static constexpr ByteNumber kChunk = 6'400 * kBlockBytes + 100;

  private:
    std::vector<unsigned char> bytes_;
    std::size_t start_ = 0;
    ByteNumber lo_ = 1;
};

class StripeScanner {
  public:
    // The request's pattern must outlive the scanner; one scanner serves
    // every worker of a run.
    StripeScanner(const ScanGeometry& geometry, const ScanRequest& request);

    // The end of the run of stripes from stripe on whose bytes are all hole
    // (as far as the reader can tell): stripe itself when it may hold data.
    // Past the last stripe when the pattern fits no window.
    [[nodiscard]] ByteNumber holeRunEnd(ByteNumber stripe, ByteReader& reader) const;
    // A piece of stripes that are all hole: only a pattern of zeros occurs
    // there, at every start that counts.
    [[nodiscard]] PieceResult holes(const Piece& piece) const;
    // One stripe, read in chunks from its end nearest the run's beginning;
    // holes inside it are passed over without reading. Abandoned as soon as
    // stopped() says so.
    [[nodiscard]] PieceResult scan(ByteNumber stripe, ByteReader& reader, ReadBuffer& buffer,
                                   const std::function<bool()>& stopped) const;

    // Starts searched between two looks at stopped(): well under a
    // millisecond even for a pattern that nearly matches everywhere.
    static constexpr ByteNumber kSlice = 64 * 1024;

  private:
    // The starts of range at its end nearest the run's beginning whose
    // bytes are all hole; empty when the first of them may hold data.
    [[nodiscard]] StartRange holeAtNearEnd(ByteReader& reader, StartRange range) const;
    // The occurrences that count among the starts from..to, whose bytes text
    // holds: counted into count, or the nearest one (0: none).
    [[nodiscard]] ByteNumber search(ByteNumber from, ByteSpan text, PieceResult& result) const;
    // A listing count's occurrences among the starts of a hole, in the run's order.
    void listHole(StartRange range, PieceResult& result) const;

    const ScanGeometry& geometry_;
    const bool count_;
    const bool list_; // a count that lists its occurrences
    const ByteNumber hitLimit_;
    const bool zeroPattern_;
    const MaskedSearch search_; // prepared once, shared by the workers
};

} // namespace engine
