#pragma once
#include "engine/bytenumber.h"
#include "engine/stripe_scan.h"

// Where a run's block scan looks and which of the places it looks at count:
// the run's blocks and stripes, the starts each stripe searches, and the
// window rule. A value worked out once from the request; nothing in it reads,
// locks or remembers.
namespace engine {

// Byte numbers lo..hi where an occurrence may begin; empty when hi < lo.
struct StartRange {
    ByteNumber lo = 1;
    ByteNumber hi = 0;
    [[nodiscard]] bool empty() const { return hi < lo; }
    friend bool operator==(const StartRange&, const StartRange&) = default;
};

class ScanGeometry {
  public:
    explicit ScanGeometry(const ScanRequest& request);

    [[nodiscard]] bool up() const { return up_; }
    [[nodiscard]] ByteNumber size() const { return size_; }
    [[nodiscard]] ByteNumber patternLength() const { return m_; }
    // Whether the pattern fits a window at all (1 to 260 bytes).
    [[nodiscard]] bool searchable() const { return m_ >= 1 && m_ <= kWindow; }
    [[nodiscard]] ByteNumber blocks() const { return blocks_; }
    [[nodiscard]] ByteNumber stripeBlocks() const { return k_; }
    [[nodiscard]] ByteNumber stripes() const { return stripes_; }

    // Block j of the run (0 is the first), by its first byte.
    [[nodiscard]] ByteNumber blockAt(ByteNumber j) const {
        return saturated(up_ ? Wide(b0_) - Wide(j) * kBlockBytes
                             : Wide(b0_) + Wide(j) * kBlockBytes);
    }
    // Where a byte lies in its block: 0 for the block's first byte.
    [[nodiscard]] ByteNumber offsetInBlock(ByteNumber p) const {
        return static_cast<ByteNumber>(((Wide(p) - b0_) % kBlockBytes + kBlockBytes) % kBlockBytes);
    }
    // The run's index of the block that holds byte p.
    [[nodiscard]] ByteNumber blockIndexOf(ByteNumber p) const;
    // The stripe that holds byte p; stripes() past the last.
    [[nodiscard]] ByteNumber stripeOf(ByteNumber p) const {
        return std::min(stripes_, blockIndexOf(p) / k_);
    }

    // The starts one stripe searches, and those of stripes first..end-1;
    // the stripes' ranges follow one another without a gap or an overlap.
    // An occurrence must also end within the size.
    [[nodiscard]] StartRange starts(ByteNumber stripe) const;
    [[nodiscard]] StartRange starts(ByteNumber first, ByteNumber end) const;

    // Whether an occurrence beginning at p counts: it lies wholly within its
    // block's window (the block and the 100 bytes after it), and it begins
    // at a multiple of the alignment from byte 1.
    [[nodiscard]] bool counts(ByteNumber p) const {
        const ByteNumber r = offsetInBlock(p);
        return r <= windowLimit_ && r % alignment_ == phase_;
    }
    // Whether every start counts, so that a plain count of a text's
    // occurrences is the count of the rule.
    [[nodiscard]] bool everyStartCounts() const {
        return windowLimit_ >= kBlockBytes - 1 && alignment_ == 1;
    }
    // How many starts of a range count; the first and the last that does
    // (0 for none), and the one nearest the run's beginning.
    [[nodiscard]] ByteNumber countIn(StartRange range) const;
    [[nodiscard]] ByteNumber firstIn(StartRange range) const;
    [[nodiscard]] ByteNumber lastIn(StartRange range) const;
    [[nodiscard]] ByteNumber nearestIn(StartRange range) const {
        return up_ ? lastIn(range) : firstIn(range);
    }

    // The percentage shown as block j comes up.
    [[nodiscard]] int percentAt(ByteNumber j) const { return blockPercent(blockAt(j), size_, up_); }

    // The cursor a block scan leaves when it is about to scan a stripe's
    // first block (stripes() for past the last one).
    [[nodiscard]] ByteNumber blockStartBefore(ByteNumber stripe) const;
    [[nodiscard]] ByteNumber hitPositionBefore(ByteNumber stripe) const;

    static constexpr ByteNumber kWindow = 260; // a block and the longest pattern after it

  private:
    // Starts up to x that count, from far below (the difference of two is a count).
    [[nodiscard]] Wide countUpTo(ByteNumber x) const;
    // Offsets in a block up to t that count.
    [[nodiscard]] ByteNumber offsetsUpTo(ByteNumber t) const;

    bool up_ = false;
    ByteNumber size_ = 0;
    ByteNumber m_ = 0;
    ByteNumber alignment_ = 1;
    ByteNumber b0_ = 1;          // the run's first block
    ByteNumber hitStart_ = 0;    // the cursor's hit position before the first block
    ByteNumber start_ = 0;       // the first start searched (the last, upward)
    ByteNumber windowLimit_ = 0; // the last offset in a block where an occurrence may begin
    ByteNumber phase_ = 0;       // the offset in a block of the first aligned start
    ByteNumber lastOffset_ = -1; // the last offset in a block that counts; -1: none does
    ByteNumber blocks_ = 0;      // blocks in the run
    ByteNumber k_ = 1;           // blocks per stripe
    ByteNumber stripes_ = 0;
};

} // namespace engine
