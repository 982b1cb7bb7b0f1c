/*
 * Lays out and fills the page panels that follow the first ByteView across the available area.
 * arrange builds a PageGrid from the first view's page box size and puts the first view in box 0.
 * It then creates or deletes PagePanels until their count fits the grid, and places each panel.
 * show cuts one byte buffer into consecutive pages for the panels. setColors keeps the colours, so
 * panels created later get them too.
 */
#include "view/followingpages.h"

#include "core/page.h"
#include "view/pagetext.h"

#include <algorithm>

namespace view {

FollowingPages::FollowingPages(ByteView* first) : QObject(first), first_(first) {}

bool FollowingPages::arrange(const QRect& area, const PageLayout& layout) {
    const PageGrid grid(area, first_->pageBoxSize(layout));
    const int before = pageCount();
    first_->setGeometry(grid.box(0));
    while (pageCount() < grid.count()) {
        auto* panel = new PagePanel(first_->parentWidget());
        panel->setObjectName(QStringLiteral("txtHex%1").arg(pageCount() + 1));
        panel->setFont(first_->font());
        panel->setAccessibleName(QStringLiteral("Page %1 on screen").arg(pageCount() + 1));
        // An invalid background means setColors was never called; the panel then keeps its
        // defaults.
        if (background_.isValid())
            panel->setColors(background_, text_);
        panels_.append(panel);
        emit panelAdded(panel);
    }
    while (pageCount() > grid.count())
        delete panels_.takeLast();
    // Box 0 belongs to the first view, so panel k-1 takes box k.
    for (int k = 1; k < pageCount(); ++k) {
        panels_[k - 1]->setGeometry(grid.box(k));
        panels_[k - 1]->show();
    }
    // True only when panels were added or removed.
    return pageCount() != before;
}

void FollowingPages::show(engine::ByteNumber firstStart, engine::ByteNumber fileSize,
                          const QByteArray& bytes, core::NumberStyle style) {
    std::array<unsigned char, core::PageSize> buffer{};
    for (qsizetype k = 0; k < panels_.size(); ++k) {
        PagePanel* panel = panels_[k];
        const qsizetype from = k * core::PageSize;
        // Panels beyond the supplied bytes are blanked. If the bytes hold one and a half pages,
        // panel 0 gets a full page, panel 1 half a page, and later panels nothing.
        if (from >= bytes.size()) {
            panel->setViewText({});
            continue;
        }
        const qsizetype length = std::min<qsizetype>(core::PageSize, bytes.size() - from);
        // Zero-filling first keeps a short last page from showing bytes left over from the
        // previous panel's copy.
        buffer.fill(0);
        std::copy_n(bytes.cbegin() + from, length, buffer.begin());
        // Counted from firstStart, whose page exists: the sum stays a byte number.
        const engine::ByteNumber start = firstStart + core::PageSize * (k + 1);
        panel->setViewText(pageText(start, fileSize, buffer.data(), style), start);
    }
}

void FollowingPages::clear() {
    for (PagePanel* panel : std::as_const(panels_))
        panel->setViewText({});
}

void FollowingPages::setColors(const QColor& background, const QColor& text) {
    background_ = background;
    text_ = text;
    for (PagePanel* panel : std::as_const(panels_))
        panel->setColors(background, text);
}

} // namespace view
