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
        auto* view = new ByteView(first_->parentWidget());
        view->setObjectName(QStringLiteral("txtHex%1").arg(pageCount() + 1));
        view->setFont(first_->font());
        view->setFocusPolicy(Qt::NoFocus);
        view->setAccessibleName(
            QStringLiteral("Byte view, page %1 on screen").arg(pageCount() + 1));
        if (background_.isValid())
            view->setColors(background_, text_);
        views_.append(view);
        emit viewAdded(view);
    }
    while (pageCount() > grid.count())
        delete views_.takeLast();
    for (int k = 1; k < pageCount(); ++k) {
        views_[k - 1]->setGeometry(grid.box(k));
        views_[k - 1]->show();
    }
    return pageCount() != before;
}

void FollowingPages::show(engine::ByteNumber firstStart, engine::ByteNumber fileSize,
                          const QByteArray& bytes) {
    std::array<unsigned char, core::PageSize> buffer{};
    for (qsizetype k = 0; k < views_.size(); ++k) {
        ByteView* view = views_[k];
        const qsizetype from = k * core::PageSize;
        if (from >= bytes.size()) {
            view->setViewText({});
            continue;
        }
        const QByteArray page = bytes.mid(from, core::PageSize);
        buffer.fill(0);
        std::copy(page.cbegin(), page.cend(), buffer.begin());
        // Counted from firstStart, whose page exists: the sum stays a byte number.
        const engine::ByteNumber start = firstStart + core::PageSize * (k + 1);
        view->setViewText(pageText(start, fileSize, buffer.data()), start, page,
                          PageLayout::forFileSize(fileSize));
    }
}

void FollowingPages::clear() {
    for (ByteView* view : std::as_const(views_))
        view->setViewText({});
}

void FollowingPages::setColors(const QColor& background, const QColor& text) {
    background_ = background;
    text_ = text;
    for (ByteView* view : std::as_const(views_))
        view->setColors(background, text);
}

} // namespace view
