// Where the pages of a grown view stand: how many a view area holds and the
// box of each.
#include "view/pagegrid.h"

#include <gtest/gtest.h>

namespace {

// A page of ten-digit headings in the view font (7 x 14 pixel cells).
const QSize kPage(357, 272);
// The view as designed, in a window of 481 x 432 pixels.
const QRect kDesigned(8, 44, 425, 317);

TEST(PageGrid, HowManyPagesAnAreaHolds) {
    struct Case {
        const char* what;
        QRect area;
        int columns;
        int rows;
    };
    const Case cases[] = {
        {"the designed view", kDesigned, 1, 1},
        {"narrower and lower than a page", QRect(0, 0, 100, 100), 1, 1},
        {"just short of a second row", QRect(0, 0, 425, 2 * 272 - 1), 1, 1},
        {"two rows exactly", QRect(0, 0, 425, 2 * 272), 1, 2},
        {"two columns exactly", QRect(0, 0, 2 * 357 + view::PageGrid::kColumnGap, 317), 2, 1},
        {"a window of 1600 x 1000", QRect(8, 44, 1544, 885), 4, 3},
        {"maximised under a title bar", QRect(8, 44, 1544, 861), 4, 3},
        {"no room at all", QRect(0, 0, 0, 0), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const view::PageGrid grid(c.area, kPage);
        EXPECT_EQ(grid.columns(), c.columns);
        EXPECT_EQ(grid.rows(), c.rows);
        EXPECT_EQ(grid.count(), c.columns * c.rows);
    }
}

TEST(PageGrid, OnePageTakesTheWholeArea) {
    EXPECT_EQ(view::PageGrid(kDesigned, kPage).box(0), kDesigned);
    // Larger, but not large enough for a second page: the view grows.
    const QRect wider(8, 44, 600, 400);
    EXPECT_EQ(view::PageGrid(wider, kPage).box(0), wider);
}

TEST(PageGrid, PagesGoDownAColumnThenAcross) {
    const QRect area(8, 44, 1544, 885);
    const view::PageGrid grid(area, kPage);
    ASSERT_EQ(grid.count(), 12);
    for (int k = 0; k < grid.count(); ++k) {
        SCOPED_TRACE(k);
        const QRect box = grid.box(k);
        // Every page fits its box, and every box lies in the area.
        EXPECT_GE(box.width(), kPage.width());
        EXPECT_GE(box.height(), kPage.height());
        EXPECT_TRUE(area.contains(box));
        // Down a column, then on in the next one to the right.
        if (k % grid.rows() != 0) {
            EXPECT_EQ(box.left(), grid.box(k - 1).left());
            EXPECT_EQ(box.top(), grid.box(k - 1).bottom() + 1);
        } else if (k > 0) {
            EXPECT_EQ(box.top(), area.top());
            EXPECT_EQ(box.left(), grid.box(k - 1).right() + 1 + view::PageGrid::kColumnGap);
        }
        for (int j = 0; j < k; ++j)
            EXPECT_FALSE(box.intersects(grid.box(j))) << j;
    }
    // The boxes take the area to its right and bottom edges.
    EXPECT_EQ(grid.box(grid.count() - 1).bottomRight(), area.bottomRight());
}

} // namespace
