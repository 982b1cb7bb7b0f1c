#pragma once
#include "view/byteview.h"
#include "view/pagegrid.h"

#include <QByteArray>
#include <QList>
#include <QObject>

namespace view {

// The pages a grown view shows after the current one: one ByteView each,
// placed by a PageGrid beside and below the current page's own view. They
// take the pointer and the mouse as that view does, but not the focus: the
// keys and the caret stay with the current page.
class FollowingPages : public QObject {
    Q_OBJECT
  public:
    // `first` shows the current page; the views made here are its siblings.
    explicit FollowingPages(ByteView* first);

    // Places the first view and as many more as `area` holds for this
    // layout's pages; true when the number of pages changed.
    bool arrange(const QRect& area, const PageLayout& layout);
    // How many pages show, the current one included.
    [[nodiscard]] int pageCount() const { return static_cast<int>(views_.size()) + 1; }
    [[nodiscard]] const QList<ByteView*>& views() const { return views_; }

    // Shows the pages after the one that starts at byte number firstStart;
    // `bytes` holds theirs, from byte number firstStart + 160 on. Boxes past
    // the file's end stay empty.
    void show(engine::ByteNumber firstStart, engine::ByteNumber fileSize, const QByteArray& bytes);
    // Empties every box (no page is on screen).
    void clear();
    void setColors(const QColor& background, const QColor& text);

  signals:
    // A view was made: the window wires it as it wires the first.
    void viewAdded(view::ByteView* view);

  private:
    ByteView* first_;
    QList<ByteView*> views_;
    QColor background_;
    QColor text_;
};

} // namespace view
