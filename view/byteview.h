#pragma once
#include "view/pagelayout.h"

#include <QByteArray>
#include <QPlainTextEdit>
#include <QPointF>
#include <QTimer>
#include <QWheelEvent>
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <utility>

class QAction;

namespace view {

// The page view: a read-only text box in the view font, no wrapping and no
// scroll bars, whose selection stays visible without focus. It holds the view
// text with CR LF line ends and takes selections in that text's offsets.
// Knowing the page's bytes, it copies the selected ones (Ctrl+C and its
// context menu) and names the byte at the caret in its accessible description.
// The caret moves by byte: the arrows, Home and End step from byte to byte
// (Shift selects whole bytes), and a step off the page is handed to the
// window, which shows the page holding the byte stepped to.
class ByteView : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit ByteView(QWidget* parent = nullptr);

    // The text of the page that starts at byte number pageStart and holds
    // `bytes`, laid out by `layout`.
    void setViewText(const QString& text, engine::ByteNumber pageStart = 0,
                     const QByteArray& bytes = {},
                     const view::PageLayout& layout = view::PageLayout());
    [[nodiscard]] const QString& viewText() const { return viewText_; }
    // Selects `length` characters from `start`, both counted in the view text.
    // The caret stands at the selection's first byte.
    void setViewSelection(int start, int length);
    // The size of the file the pages come from: the caret keys stop at its
    // last byte.
    void setFileSize(engine::ByteNumber size) { fileSize_ = size; }
    [[nodiscard]] int viewSelectionStart() const;
    [[nodiscard]] int viewSelectionLength() const;
    void setColors(const QColor& background, const QColor& text);
    // Top-left corner of the first character cell, in viewport pixels.
    [[nodiscard]] QPointF firstCellOrigin() const;
    // The bytes of the page shown, and the byte number of its first.
    [[nodiscard]] const QByteArray& pageBytes() const { return pageBytes_; }
    [[nodiscard]] engine::ByteNumber pageStart() const { return pageStart_; }
    // The smallest box, frame included, that shows a whole page of this
    // layout in the view's font.
    [[nodiscard]] QSize pageBoxSize(const view::PageLayout& layout) const;
    // Marks the bytes at these places of the page (0 to 159) as changed:
    // their character and digits stand in the mark colours for `shown`, or
    // until the next text.
    void markChanged(const QList<int>& places, std::chrono::milliseconds shown);
    // The places marked now, in order.
    [[nodiscard]] const QList<int>& markedPlaces() const { return marked_; }
    // The file's bookmarked bytes, by byte number: those the view shows are
    // drawn on a tint of the text colour, underlined, until the next call.
    void setBookmarks(const std::set<engine::ByteNumber>& marks);
    // The places (0 to 159) of the bookmarked bytes drawn now, in order.
    [[nodiscard]] QList<int> bookmarkedPlaces() const;
    // The tooltip over the row headings: what their numbers are.
    void setHeadingToolTip(const QString& text) { headingToolTip_ = text; }

    // Test hook: how many times the view text was set, so a test can tell
    // that a step drew nothing.
    [[nodiscard]] int renderCount() const { return renderCount_; }
    // What a screen reader was told last: the byte the caret reached or the
    // range of a new page.
    [[nodiscard]] QString spokenPhrase() const;

    // The byte at the caret (of a selection, the end that moves), or none
    // where the caret stands on no byte of the file.
    [[nodiscard]] std::optional<engine::ByteNumber> caretByte() const;
    // The bytes from the one whose character or digit the selection starts on
    // to the one it ends on, in file order.
    [[nodiscard]] QByteArray selectedBytes() const;
    // The context menu's copies of the selected bytes: as hex pairs ("41 42
    // 0D 0A", also Ctrl+C), or as the characters the view shows for them.
    QAction* actCopyHex;
    QAction* actCopyText;

  signals:
    void pointerMoved(QPointF viewportPos);
    void buttonPressed();
    void doubleClicked();
    void enterPressed();
    // The wheel turned over the view without Ctrl: the window pages with it.
    void wheelTurned(QWheelEvent* event);
    // A caret key leads to byte `target`, which is not on this page.
    void caretLeavesPage(engine::ByteNumber target);
    // A caret key leads past the file's first or last byte.
    void caretBlocked();

  protected:
    // The view's cell size is measured once: nothing may zoom its font. The
    // text never scrolls; the wheel is handed on.
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    // The caret is drawn as a frame around its byte's character and digits.
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    [[nodiscard]] std::optional<int> placeAt(int documentPosition) const;
    // The places of the selection's first and last bytes, or of the byte at
    // the caret when nothing is selected.
    [[nodiscard]] std::optional<std::pair<int, int>> selectedPlaces() const;
    [[nodiscard]] std::optional<int> caretPlace() const;
    // A caret key: true where it was one and is taken.
    bool moveCaret(const QKeyEvent& event);
    // Puts the caret on the byte at `place`; with `extend` the selection
    // runs from the byte it started at to there.
    void placeCaret(int place, bool extend);
    [[nodiscard]] QRect caretFrame() const;
    void describeCaret();
    void sayRange();
    void showMarks();

    QString viewText_;
    engine::ByteNumber pageStart_ = 0;
    view::PageLayout layout_;
    QByteArray pageBytes_;
    int renderCount_ = 0;
    QList<int> marked_;
    QTimer markTimer_; // ends the marks
    // What a screen reader hears: the byte the caret reached, or the range
    // of a new page.
    class CaretSpeaker* caretSpeaker_ = nullptr;
    std::optional<engine::ByteNumber> spokenByte_;
    // A caret key led onto this page: its range is said with the byte.
    bool sayByteWithRange_ = false;
    engine::ByteNumber fileSize_ = 0;
    QTimer rangeToSay_;
    std::set<engine::ByteNumber> bookmarks_;
    QString headingToolTip_;
};

// The background that marks changed bytes in a view of this background; the
// text on it is black. A light colour far from the view's own, so the marks
// stand out and read whatever colours the user chose.
[[nodiscard]] QColor changeMarkColor(const QColor& viewBackground);
// The background of a bookmarked byte: the view's background moved a third
// of the way to its text colour, so the mark stands out in any colours the
// user chose, light or dark, and the text on it still reads.
[[nodiscard]] QColor bookmarkColor(const QColor& viewBackground, const QColor& viewText);

} // namespace view
