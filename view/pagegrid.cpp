/*
 * Splits an area into page boxes that are filled column by column. The constructor fits as many
 * whole pages down and across as the area allows, with a gap between columns and never fewer than
 * one of each. box() shares out the pixels so that the boxes and gaps cover the area exactly.
 */
#include "view/pagegrid.h"

#include <algorithm>

namespace view {

// Each column after the first also needs one gap: a 500-pixel width and 160-pixel pages give 508 /
// 168 = 3 columns.
PageGrid::PageGrid(const QRect& area, const QSize& page) : area_(area) {
    if (page.width() > 0 && page.height() > 0) {
        rows_ = std::max(1, area.height() / page.height());
        columns_ = std::max(1, (area.width() + kColumnGap) / (page.width() + kColumnGap));
    }
}

QRect PageGrid::box(int k) const {
    // A single box keeps the area unchanged.
    if (count() == 1)
        return area_;
    const int column = k / rows_;
    const int row = k % rows_;
    // The room is shared out evenly; the pixels left over go to the first boxes.
    const int room = area_.width() - kColumnGap * (columns_ - 1);
    // share() gives where part i starts: 10 pixels in 3 parts start at 0, 4 and 7 and end at 10.
    const auto share = [](int whole, int parts, int i) {
        return whole / parts * i + std::min(i, whole % parts);
    };
    const int left = share(room, columns_, column) + kColumnGap * column;
    const int width = share(room, columns_, column + 1) - share(room, columns_, column);
    const int top = share(area_.height(), rows_, row);
    const int height = share(area_.height(), rows_, row + 1) - top;
    return {area_.left() + left, area_.top() + top, width, height};
}

} // namespace view
