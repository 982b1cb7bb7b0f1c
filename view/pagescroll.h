#pragma once
#include "core/page.h"

#include <climits>

// The scroll bar's positions as a view of the page index. A scroll bar holds
// int positions: up to INT_MAX pages each position is a page index; beyond,
// the positions 0 .. INT_MAX stand for the pages in proportion, the first and
// the last position for the first and the last page exactly. The page index
// itself stays the truth: steps move it by whole pages and only then ask
// which position shows it. Products of a page index and a position need 94
// bits: they are taken in engine::Wide.
namespace view {

class PageScroll {
  public:
    constexpr PageScroll() = default;
    explicit constexpr PageScroll(engine::ByteNumber lastPage)
        : lastPage_(lastPage < 0 ? 0 : lastPage) {}

    [[nodiscard]] constexpr engine::ByteNumber lastPage() const { return lastPage_; }
    // Whether positions stand for more than one page each.
    [[nodiscard]] constexpr bool scaled() const { return lastPage_ > INT_MAX; }
    // The scroll bar's largest position.
    [[nodiscard]] constexpr int maximum() const {
        return scaled() ? INT_MAX : static_cast<int>(lastPage_);
    }

    // The position that shows a page: the nearest in proportion.
    [[nodiscard]] constexpr int positionOf(engine::ByteNumber page) const {
        if (!scaled())
            return static_cast<int>(page);
        const engine::Wide scaledUp = engine::Wide{page} * INT_MAX + lastPage_ / 2;
        return static_cast<int>(scaledUp / lastPage_);
    }

    // The page a position stands for; the ends stand for the first and last pages.
    [[nodiscard]] constexpr engine::ByteNumber pageAt(int position) const {
        if (!scaled())
            return position;
        if (position >= INT_MAX)
            return lastPage_;
        if (position <= 0)
            return 0;
        return static_cast<engine::ByteNumber>(engine::Wide{position} * lastPage_ / INT_MAX);
    }

  private:
    engine::ByteNumber lastPage_ = 0;
};

} // namespace view
