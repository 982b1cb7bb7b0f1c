#pragma once
#include "view/byteview.h"
#include "view/pagegrid.h"
#include "view/pagepanel.h"

#include <QByteArray>
#include <QList>
#include <QObject>

namespace view {

// The pages a grown view shows after the current one: one PagePanel each,
// placed by a PageGrid beside and below the current page's own ByteView. They
// report the pointer and the mouse as that view does, but take no focus: the
// keys, the caret and the selection stay with the current page.
class FollowingPages : public QObject {
    Q_OBJECT
  public:
    // `first` shows the current page; the views made here are its siblings.
    explicit FollowingPages(ByteView* first);

    // Places the first view and as many more as `area` holds for this
    // layout's pages; true when the number of pages changed.
    bool arrange(const QRect& area, const PageLayout& layout);
    // How many pages show, the current one included.
    [[nodiscard]] int pageCount() const { return static_cast<int>(panels_.size()) + 1; }
    [[nodiscard]] const QList<PagePanel*>& panels() const { return panels_; }

    // Shows the pages after the one that starts at byte number firstStart;
    // `bytes` holds theirs, from byte number firstStart + 160 on. Boxes past
    // the file's end stay empty.
    void show(engine::ByteNumber firstStart, engine::ByteNumber fileSize, const QByteArray& bytes,
              core::NumberStyle style = core::NumberStyle::ByteNumbers);
    // Empties every box (no page is on screen).
    void clear();
    void setColors(const QColor& background, const QColor& text);

  signals:
    // A panel was made: the window wires it as it wires the first view.
    void panelAdded(view::PagePanel* panel);

  private:
    ByteView* first_;
    QList<PagePanel*> panels_;
    QColor background_;
    QColor text_;
};

} // namespace view
