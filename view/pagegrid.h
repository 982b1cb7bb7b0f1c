#pragma once
#include <QRect>
#include <QSize>

// Where the pages of a grown view stand. The page shown first (the current
// one) takes the top-left box; the pages after it follow down the column and
// then on in the next column to the right. An area that holds no more than
// one page is the first page's box whole, so the designed view is unchanged.
namespace view {

class PageGrid {
  public:
    // Columns stand this many pixels apart.
    static constexpr int kColumnGap = 8;

    PageGrid() = default;
    // The boxes in `area` for pages that need at least `page` pixels each.
    PageGrid(const QRect& area, const QSize& page);

    [[nodiscard]] int columns() const { return columns_; }
    [[nodiscard]] int rows() const { return rows_; }
    // How many pages show, at least one.
    [[nodiscard]] int count() const { return columns_ * rows_; }
    // The box of the page shown k-th (from 0): down a column, then across.
    [[nodiscard]] QRect box(int k) const;

  private:
    QRect area_;
    int columns_ = 1;
    int rows_ = 1;
};

} // namespace view
