/*
 * Works out once, from a ScanRequest, which blocks of kBlockBytes a run visits and how they group
 * into stripes of k_ blocks. The run starts at its first block b0_ and goes toward the end of the
 * file, or back toward byte 1 when up. It also decides which starts count under the window and
 * alignment rules. The counting offsets are the same in every block (phase_ to lastOffset_ in
 * steps of the alignment), so counts and first/last lookups reduce a start to its offset in its
 * block.
 */
#include "engine/scan_geometry.h"

namespace engine {

ScanGeometry::ScanGeometry(const ScanRequest& r)
    : up_(r.up), size_(std::max<ByteNumber>(r.size, 0)), m_(r.pattern.size()),
      alignment_(r.alignment == 2 ? 2 : 1), b0_(r.blockStart), hitStart_(r.hitPosition) {
    // An occurrence must fit its m bytes in the window: m = 4 allows offsets up to 256, unless the
    // block's last offset is lower.
    windowLimit_ = std::min<ByteNumber>(kBlockBytes - 1, kWindow - m_);
    // Aligned starts lie at the same offsets in every block, a block being
    // a whole number of alignments long.
    phase_ = static_cast<ByteNumber>(((Wide(1) - b0_) % alignment_ + alignment_) % alignment_);
    // Example: with b0_ = 4 and alignment 2, phase_ is 1, and a limit of 256 makes lastOffset_
    // 255. lastOffset_ stays -1 when even phase_ lies past the limit.
    if (phase_ <= windowLimit_)
        lastOffset_ = windowLimit_ - (windowLimit_ - phase_) % alignment_;
    const int windowStart = firstWindowStart(up_, b0_, r.hitPosition, size_);
    // A first block outside 1..size leaves no blocks or stripes. Going up from b0_ = 2 *
    // kBlockBytes + 1 gives 3 blocks, down to byte 1.
    if (b0_ >= 1 && b0_ <= size_) {
        blocks_ = up_ ? (b0_ - 1) / kBlockBytes + 1 : (size_ - b0_) / kBlockBytes + 1;
        // The first window start is counted from 1 within the first block, so it is added to b0_
        // less one.
        start_ = b0_ + (windowStart - 1);
    }
    k_ = r.stripeBlocks > 0 ? r.stripeBlocks : kDefaultStripeBlocks;
    stripes_ = blocks_ / k_ + (blocks_ % k_ != 0 ? 1 : 0);
}

ByteNumber ScanGeometry::blockIndexOf(ByteNumber p) const {
    // block is the first byte of p's block; upward blocks lie below b0_, so the index is counted
    // down from b0_.
    const Wide block = Wide(p) - offsetInBlock(p);
    return static_cast<ByteNumber>((up_ ? Wide(b0_) - block : block - b0_) / kBlockBytes);
}

StartRange ScanGeometry::starts(ByteNumber stripe) const {
    const ByteNumber j0 = stripe * k_;
    const ByteNumber j1 = std::min(blocks_, j0 + k_) - 1;
    StartRange range;
    if (!up_) {
        // Stripe 0 begins at start_ rather than at its first block's first byte.
        range.lo = stripe == 0 ? start_ : blockAt(j0);
        range.hi = saturated(std::min<Wide>(Wide(blockAt(j1)) + kBlockBytes - 1, size_));
    } else {
        range.hi = stripe == 0 ? start_ : blockAt(j0) + kBlockBytes - 1;
        range.lo = blockAt(j1);
    }
    // No occurrence may begin after size - m + 1, where its last byte is the file's last.
    range.hi = std::min(range.hi, size_ - m_ + 1);
    return range;
}

StartRange ScanGeometry::starts(ByteNumber first, ByteNumber end) const {
    // Upward, later stripes lie lower, so the far stripe gives lo and the near one gives hi.
    const StartRange near = starts(first), far = starts(end - 1);
    return up_ ? StartRange{far.lo, near.hi} : StartRange{near.lo, far.hi};
}

ByteNumber ScanGeometry::offsetsUpTo(ByteNumber t) const {
    t = std::min(t, windowLimit_);
    // Counts phase_, phase_ + alignment, and so on, up to min(t, windowLimit_): phase 1, alignment
    // 2 and t = 6 give 1, 3, 5, a count of 3.
    return t < phase_ ? 0 : (t - phase_) / alignment_ + 1;
}

Wide ScanGeometry::countUpTo(ByteNumber x) const {
    // Taken from a whole number of blocks far below, so that q is never negative.
    const Wide q = Wide(x) - b0_ + (Wide(kBlockBytes) << 64);
    // Each whole block below x adds offsetsUpTo(kBlockBytes - 1) counting starts, and the partial
    // block adds those up to x's offset. The large shift is a whole number of blocks, so it
    // cancels in countIn's difference.
    return q / kBlockBytes * offsetsUpTo(kBlockBytes - 1) +
           offsetsUpTo(static_cast<ByteNumber>(q % kBlockBytes));
}

ByteNumber ScanGeometry::countIn(StartRange range) const {
    if (range.empty())
        return 0;
    // When every start counts, the range's length is its count.
    if (everyStartCounts())
        return range.hi - range.lo + 1;
    return static_cast<ByteNumber>(countUpTo(range.hi) - countUpTo(range.lo - 1));
}

ByteNumber ScanGeometry::firstIn(StartRange range) const {
    if (range.empty() || lastOffset_ < 0)
        return 0;
    // lo's offset decides the case. Past lastOffset_, the first counting start is phase_ of the
    // next block. Before phase_, lo moves up to phase_. Otherwise lo rounds up to an aligned
    // offset: phase 1, alignment 2 and r = 4 move lo up by 1.
    const ByteNumber r = offsetInBlock(range.lo);
    Wide p;
    if (r > lastOffset_) // the next block's first
        p = Wide(range.lo) + (kBlockBytes - r) + phase_;
    else if (r < phase_)
        p = Wide(range.lo) + (phase_ - r);
    else
        p = Wide(range.lo) + (alignment_ - (r - phase_) % alignment_) % alignment_;
    return p <= range.hi ? static_cast<ByteNumber>(p) : 0;
}

ByteNumber ScanGeometry::lastIn(StartRange range) const {
    if (range.empty() || lastOffset_ < 0)
        return 0;
    // The mirror of firstIn: hi rounds down to a counting offset, or to the previous block's
    // lastOffset_.
    const ByteNumber r = offsetInBlock(range.hi);
    Wide p;
    if (r < phase_) // the block before's last
        p = Wide(range.hi) - r - kBlockBytes + lastOffset_;
    else if (r > lastOffset_)
        p = Wide(range.hi) - (r - lastOffset_);
    else
        p = Wide(range.hi) - (r - phase_) % alignment_;
    return p >= range.lo ? static_cast<ByteNumber>(p) : 0;
}

ByteNumber ScanGeometry::blockStartBefore(ByteNumber stripe) const {
    // Past the last stripe, this is the first byte of the block after the run's last.
    return blockAt(std::min(blocks_, stripe * k_));
}

ByteNumber ScanGeometry::hitPositionBefore(ByteNumber stripe) const {
    // Only the first stripe resumes at the request's hit position; every later stripe begins on a
    // block boundary.
    if (std::min(blocks_, stripe * k_) == 0)
        return hitStart_;
    return up_ ? 1 : kBlockBytes;
}

} // namespace engine
