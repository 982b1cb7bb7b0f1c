#pragma once
#include "core/page.h"

#include <cstddef>
#include <deque>
#include <optional>

namespace core {

// The places (byte numbers) the user jumped from and to in one file, to walk
// back and forward through as a browser walks its pages. A jump records the
// place it left and the one it reached; going back or forward moves along
// them without recording; a new jump after going back drops the places ahead.
// Paging between jumps is no jump: back goes to the place before the last
// jump. The oldest places go once there are more than kCapacity.
class JumpHistory {
  public:
    static constexpr std::size_t kCapacity = 100;

    // A jump from one byte to another; a jump to the place it left is none.
    void jumped(ByteNumber from, ByteNumber to);
    // The place to go back to, now the current one; none at the oldest.
    [[nodiscard]] std::optional<ByteNumber> back();
    // The place to go forward to, now the current one; none at the newest.
    [[nodiscard]] std::optional<ByteNumber> forward();
    [[nodiscard]] bool canGoBack() const { return current_ > 0; }
    [[nodiscard]] bool canGoForward() const { return current_ + 1 < places_.size(); }
    void clear();
    [[nodiscard]] std::size_t size() const { return places_.size(); }

  private:
    std::deque<ByteNumber> places_;
    std::size_t current_ = 0; // the place last reached; meaningless while empty
};

} // namespace core
