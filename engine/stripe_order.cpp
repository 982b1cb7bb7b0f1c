/*
 * Splits a scan into stripes handed out and finished in any order, yet reported in stripe order.
 * StripeDealer deals ascending stripe numbers, or a whole run at once, and deals none past the
 * lowest stop given to stopAt. ResultOrder parks finished pieces by first stripe and releases
 * their counts and hits only as pieces join up at the frontier. A piece that ends early lowers the
 * stop, which finish returns. PercentTrail turns the frontier's last block into percent values,
 * each shown once.
 */
#include "engine/stripe_order.h"

#include <utility>

namespace engine {

std::optional<ByteNumber> StripeDealer::next() {
    const std::lock_guard lock(mutex_);
    // A stripe equal to the stop is still dealt; only those beyond it are refused.
    if (next_ >= stripes_ || next_ > stop_.load())
        return std::nullopt;
    return next_++;
}

Piece StripeDealer::takeHoleRun(ByteNumber stripe, ByteNumber holeEnd) {
    const std::lock_guard lock(mutex_);
    // Starts past the stripe being scanned and past anything already dealt, and moves next_ to end
    // so the whole run is one piece.
    const ByteNumber from = std::max(next_, stripe + 1);
    const ByteNumber end = std::min(holeEnd, stripes_);
    if (from >= end || from > stop_.load())
        return {from, from, true};
    next_ = end;
    return {from, end, true};
}

void StripeDealer::stopAt(ByteNumber stripe) {
    ByteNumber stop = stop_.load();
    // On failure compare_exchange_weak reloads stop, so the loop retries until the stop is no
    // higher than stripe.
    while (stripe < stop && !stop_.compare_exchange_weak(stop, stripe)) {
    }
}

void PercentTrail::through(ByteNumber j, std::vector<int>& shown) {
    if (j < 0 || geometry_.size() <= 0)
        return;
    const int upTo = geometry_.percentAt(j);
    for (int q = last_ + 1; q <= upTo; ++q) {
        ByteNumber lo = 0, hi = j; // the first block that reaches q
        // Finds the first block whose percent reaches q; this assumes percentAt never falls as
        // blocks grow.
        while (lo < hi) {
            const ByteNumber mid = lo + (hi - lo) / 2;
            if (geometry_.percentAt(mid) >= q)
                hi = mid;
            else
                lo = mid + 1;
        }
        // A percent that percentAt jumps over is never shown, and last_ is not moved to it.
        if (geometry_.percentAt(lo) != q)
            continue;
        last_ = q;
        shown.push_back(q);
    }
}

ResultOrder::ResultOrder(const ScanGeometry& geometry, int startPercent)
    : geometry_(geometry), trail_(geometry, startPercent) {
    stop_.stripe = geometry.stripes();
}

std::optional<ByteNumber> ResultOrder::finish(const Piece& piece, PieceResult result) {
    const std::lock_guard lock(mutex_);
    if (result.kind == PieceResult::Abandoned)
        return std::nullopt;
    std::optional<ByteNumber> newStop;
    ByteNumber doneTo = piece.end;
    const bool done = result.kind == PieceResult::Done;
    if (!done) {
        doneTo = result.stripe;
        if (result.stripe < stop_.stripe) {
            newStop = result.stripe;
            stop_ = std::move(result);
        }
    }
    // A piece that stopped at its own first stripe is not stored.
    if (doneTo > piece.first)
        done_[piece.first] = {doneTo, done ? result.count : 0,
                              done ? std::move(result.hits) : std::vector<ByteNumber>{}};
    const ByteNumber before = frontier_;
    // Takes every stored piece that starts where the frontier ends, so hits and counts come out in
    // stripe order.
    for (auto it = done_.find(frontier_); it != done_.end(); it = done_.find(frontier_)) {
        passedCount_ += it->second.count;
        frontier_ = it->second.end;
        if (dueHits_.empty())
            dueHits_ = std::move(it->second.hits);
        else
            dueHits_.insert(dueHits_.end(), it->second.hits.begin(), it->second.hits.end());
        done_.erase(it);
    }
    // The last block the frontier covers; for example, 3 stripes of 4 blocks in a 10-block text
    // gives min(10, 12) - 1 = 9.
    if (frontier_ != before)
        trail_.through(std::min(geometry_.blocks(), frontier_ * geometry_.stripeBlocks()) - 1,
                       shown_);
    return newStop;
}

void ResultOrder::showThrough(ByteNumber j) {
    const std::lock_guard lock(mutex_);
    trail_.through(j, shown_);
}

std::vector<int> ResultOrder::takeShown() {
    const std::lock_guard lock(mutex_);
    return std::exchange(shown_, {});
}

bool ResultOrder::hasShown() const {
    const std::lock_guard lock(mutex_);
    return !shown_.empty() || !dueHits_.empty();
}

std::vector<ByteNumber> ResultOrder::takeHits() {
    const std::lock_guard lock(mutex_);
    return std::exchange(dueHits_, {});
}

ByteNumber ResultOrder::frontier() const {
    const std::lock_guard lock(mutex_);
    return frontier_;
}

ByteNumber ResultOrder::passedCount() const {
    const std::lock_guard lock(mutex_);
    return passedCount_;
}

PieceResult ResultOrder::stop() const {
    const std::lock_guard lock(mutex_);
    return stop_;
}

int ResultOrder::lastPercent() const {
    const std::lock_guard lock(mutex_);
    return trail_.last();
}

} // namespace engine
