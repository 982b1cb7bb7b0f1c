/*
 * Records jumps in a deque with a cursor on the place last reached; back and forward only move the
 * cursor, and a new jump drops the places ahead.
 */
#include "core/jumphistory.h"

namespace core {

void JumpHistory::jumped(ByteNumber from, ByteNumber to) {
    if (from == to)
        return;
    if (!places_.empty())
        places_.erase(places_.begin() + static_cast<std::ptrdiff_t>(current_) + 1, places_.end());
    // A jump from where the previous one landed does not store that place twice.
    if (places_.empty() || places_.back() != from)
        places_.push_back(from);
    places_.push_back(to);
    while (places_.size() > kCapacity)
        places_.pop_front();
    current_ = places_.size() - 1;
}

std::optional<ByteNumber> JumpHistory::back() {
    if (!canGoBack())
        return std::nullopt;
    return places_[--current_];
}

std::optional<ByteNumber> JumpHistory::forward() {
    if (!canGoForward())
        return std::nullopt;
    return places_[++current_];
}

void JumpHistory::clear() {
    places_.clear();
    current_ = 0;
}

} // namespace core
