#include "view/byteview.h"

#include "platform/contrast.h"
#include "platform/controls.h"
#include "view/caretmoves.h"
#include "view/caretspeaker.h"
#include "view/positions.h"

#include <QAccessible>
#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolTip>
#include <algorithm>
#include <array>

namespace view {

ByteView::ByteView(QWidget* parent) : QPlainTextEdit(parent) {
    caretSpeaker_ = new CaretSpeaker(viewport());
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUndoRedoEnabled(false);
    document()->setDocumentMargin(2);
    // Nothing can be dropped into the read-only text: a dropped file goes on
    // to the window, which selects it.
    setAcceptDrops(false);
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::ArrowCursor);
    // The text box's thin caret would stand between characters; the caret
    // here is a frame around its byte (paintEvent).
    setCursorWidth(0);

    // Its menu copies the selected bytes; Ctrl+C copies them as hex.
    const auto copy =
        platform::addCopyActions(this, Qt::WidgetShortcut, [this] { return selectedBytes(); });
    actCopyHex = copy.hex;
    actCopyText = copy.text;
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &ByteView::describeCaret);
    connect(this, &QPlainTextEdit::selectionChanged, this, &ByteView::describeCaret);
    rangeToSay_.setSingleShot(true);
    rangeToSay_.setInterval(0);
    connect(&rangeToSay_, &QTimer::timeout, this, &ByteView::sayRange);
    markTimer_.setSingleShot(true);
    connect(&markTimer_, &QTimer::timeout, this, [this] { markChanged({}, {}); });
}

void ByteView::setViewText(const QString& text, engine::ByteNumber pageStart,
                           const QByteArray& bytes, const view::PageLayout& layout) {
    if (pageStart != pageStart_ || bytes.size() != pageBytes_.size())
        rangeToSay_.start();
    viewText_ = text;
    layout_ = layout;
    pageStart_ = pageStart;
    pageBytes_ = bytes;
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    // The text ends in a line end; the box shows the lines before it.
    if (plain.endsWith(QLatin1Char('\n')))
        plain.chop(1);
    setPlainText(plain);
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    ++renderCount_;
    markChanged({}, {});
    describeCaret();
}

void ByteView::markChanged(const QList<int>& places, std::chrono::milliseconds shown) {
    marked_.clear();
    for (const int place : places)
        if (place >= 0 && place < pageBytes_.size())
            marked_.append(place);
    if (marked_.isEmpty())
        markTimer_.stop();
    else
        markTimer_.start(shown);
    showMarks();
}

void ByteView::setBookmarks(const std::set<engine::ByteNumber>& marks) {
    bookmarks_ = marks;
    showMarks();
}

QList<int> ByteView::bookmarkedPlaces() const {
    QList<int> places;
    // Compared as distances from the page's start: no sum passes the largest byte number.
    for (auto it = bookmarks_.lower_bound(pageStart_);
         it != bookmarks_.end() && *it - pageStart_ < pageBytes_.size(); ++it)
        places.append(static_cast<int>(*it - pageStart_));
    return places;
}

void ByteView::showMarks() {
    QList<QTextEdit::ExtraSelection> marks;
    const auto markCells = [&](int place, const QTextCharFormat& format) {
        const int row = place / PageLayout::kBytesPerRow;
        const int column = layout_.charOffset(place) - layout_.rowLength() * row;
        // The byte's character and its two digits, on the row's three lines.
        for (int line = 0; line < 3; ++line) {
            const QTextBlock block =
                document()->findBlockByNumber(row * PageLayout::kLinesPerRow + line);
            if (!block.isValid() || column >= block.length() - 1)
                continue;
            QTextCursor cell(block);
            cell.setPosition(block.position() + column);
            cell.setPosition(block.position() + column + 1, QTextCursor::KeepAnchor);
            marks.append({cell, format});
        }
    };
    QTextCharFormat bookmark;
    const QColor text = palette().color(QPalette::Text);
    bookmark.setBackground(bookmarkColor(palette().color(QPalette::Base), text));
    bookmark.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    bookmark.setUnderlineColor(text);
    for (const int place : bookmarkedPlaces())
        markCells(place, bookmark);
    // A change shows over a bookmark.
    QTextCharFormat changed;
    changed.setBackground(changeMarkColor(palette().color(QPalette::Base)));
    changed.setForeground(Qt::black);
    for (const int place : std::as_const(marked_))
        markCells(place, changed);
    setExtraSelections(marks);
}

QColor bookmarkColor(const QColor& viewBackground, const QColor& viewText) {
    const auto toward = [](int from, int to) { return from + (to - from) / 3; };
    return QColor(toward(viewBackground.red(), viewText.red()),
                  toward(viewBackground.green(), viewText.green()),
                  toward(viewBackground.blue(), viewText.blue()));
}

QColor changeMarkColor(const QColor& viewBackground) {
    // Light colours on which black text reads well; the one farthest from
    // the view's background is taken.
    static const std::array<QColor, 3> kMarks = {QColor(255, 235, 59), QColor(0, 229, 255),
                                                 QColor(255, 128, 171)};
    const auto distance = [&](const QColor& c) {
        const int r = c.red() - viewBackground.red();
        const int g = c.green() - viewBackground.green();
        const int b = c.blue() - viewBackground.blue();
        return r * r + g * g + b * b;
    };
    return *std::max_element(kMarks.cbegin(), kMarks.cend(), [&](const QColor& a, const QColor& b) {
        return distance(a) < distance(b);
    });
}

void ByteView::setViewSelection(int start, int length) {
    int end = start + length;
    // The box holds a line end as one character: an end between its CR and LF
    // takes the whole line end, so no character of the selection is lost.
    if (end > 0 && end < viewText_.size() && viewText_[end - 1] == QLatin1Char('\r') &&
        viewText_[end] == QLatin1Char('\n'))
        ++end;
    const int docLength = static_cast<int>(document()->characterCount()) - 1;
    const int from = std::clamp(view::toDocumentOffset(viewText_, start), 0, docLength);
    const int to = std::clamp(view::toDocumentOffset(viewText_, end), 0, docLength);
    // Selected from its end back to its start: the caret stands on its first byte.
    QTextCursor cursor(document());
    cursor.setPosition(to);
    cursor.setPosition(from, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

int ByteView::viewSelectionStart() const {
    // Back from a document offset to a view-text offset: add the CRs before it.
    const int docPos = textCursor().selectionStart();
    int doc = 0;
    int i = 0;
    for (; i < viewText_.size() && doc < docPos; ++i)
        if (viewText_[i] != QLatin1Char('\r'))
            ++doc;
    return i;
}

int ByteView::viewSelectionLength() const {
    const QTextCursor c = textCursor();
    const QString selected = c.selectedText();
    // Each paragraph separator stands for CR LF in the view text.
    return static_cast<int>(selected.size() + selected.count(QChar::ParagraphSeparator));
}

bool ByteView::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QPlainTextEdit::viewportEvent(event);
    // Over a row heading the tooltip says what its numbers are; elsewhere none.
    const auto* help = static_cast<QHelpEvent*>(event);
    const QTextBlock block = cursorForPosition(help->pos()).block();
    const double column = (help->pos().x() - firstCellOrigin().x()) /
                          fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // "From" and "To" with their numbers, on a row's first two lines.
    const bool overHeading = block.isValid() && !block.text().isEmpty() &&
                             block.blockNumber() % PageLayout::kLinesPerRow < 2 && column >= 0 &&
                             column < layout_.headingLength() - 1;
    if (overHeading && !headingToolTip_.isEmpty())
        QToolTip::showText(help->globalPos(), headingToolTip_, viewport());
    else
        QToolTip::hideText();
    return true;
}

void ByteView::setColors(const QColor& background, const QColor& text) {
    platform::setTextBoxColors(this, background, text);
    QPalette pal = palette();
    // The selection colours come from the window, whatever an earlier call
    // made of them.
    const QPalette inherited = parentWidget() ? parentWidget()->palette() : QPalette();
    QColor highlight = inherited.color(QPalette::Active, QPalette::Highlight);
    QColor highlightedText = inherited.color(QPalette::Active, QPalette::HighlightedText);
    // A selection drawn in nearly the user's background colour cannot be
    // seen: it is then drawn in reverse, the text colour behind the
    // background colour.
    if (platform::contrastRatio(highlight, background) < platform::kShapeContrast) {
        highlight = text;
        highlightedText = background;
    }
    // The selection looks the same whether or not the view has the focus.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Highlight, highlight);
        pal.setColor(group, QPalette::HighlightedText, highlightedText);
    }
    setPalette(pal);
    showMarks();
}

QSize ByteView::pageBoxSize(const view::PageLayout& layout) const {
    const QFontMetrics fm(font());
    // A line's characters without its line end; a page's lines without the
    // empty one after its last row. The caret's pixel is kept clear.
    const int columns = layout.lineLength() - 2;
    const int lines = PageLayout::kRowsPerPage * PageLayout::kLinesPerRow - 1;
    const int around = 2 * (frameWidth() + static_cast<int>(document()->documentMargin()));
    return {columns * fm.horizontalAdvance(QLatin1Char('0')) + around + 1,
            lines * fm.lineSpacing() + around};
}

QPointF ByteView::firstCellOrigin() const {
    QTextCursor cursor(document());
    cursor.setPosition(0);
    const QRect caret = cursorRect(cursor);
    return QPointF(caret.left(), caret.top());
}

void ByteView::wheelEvent(QWheelEvent* event) {
    // A read-only text box zooms with Ctrl and the wheel (and so with a pinch
    // that arrives as such); this one keeps the font its cells were measured in.
    if (event->modifiers() & Qt::ControlModifier) {
        event->accept();
        return;
    }
    event->accept();
    emit wheelTurned(event);
}

void ByteView::mouseMoveEvent(QMouseEvent* event) {
    emit pointerMoved(event->position());
    QPlainTextEdit::mouseMoveEvent(event);
}

void ByteView::mousePressEvent(QMouseEvent* event) {
    emit buttonPressed();
    QPlainTextEdit::mousePressEvent(event);
}

void ByteView::mouseDoubleClickEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

void ByteView::keyPressEvent(QKeyEvent* event) {
    // The text box takes Ctrl+C for itself before the shortcut sees it.
    if (event->matches(QKeySequence::Copy)) {
        actCopyHex->trigger();
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & ~Qt::KeypadModifier)) {
        event->accept();
        emit enterPressed();
        return;
    }
    if (moveCaret(*event)) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool ByteView::moveCaret(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier)
        return false;
    CaretKey key{};
    switch (event.key()) {
    case Qt::Key_Left:
        key = CaretKey::Left;
        break;
    case Qt::Key_Right:
        key = CaretKey::Right;
        break;
    case Qt::Key_Up:
        key = CaretKey::Up;
        break;
    case Qt::Key_Down:
        key = CaretKey::Down;
        break;
    case Qt::Key_Home:
        key = CaretKey::RowStart;
        break;
    case Qt::Key_End:
        key = CaretKey::RowEnd;
        break;
    default:
        return false;
    }
    if (pageBytes_.isEmpty())
        return true; // no page: the keys do nothing here
    const auto place = caretPlace();
    if (!place) {
        // The caret stands on a heading or a blank: the keys start from the page's first byte.
        placeCaret(0, false);
        return true;
    }
    const auto target =
        caretTarget(key, pageStart_ + *place,
                    std::max<engine::ByteNumber>(fileSize_, pageStart_ + (pageBytes_.size() - 1)));
    if (!target) {
        emit caretBlocked();
        return true;
    }
    if (*target >= pageStart_ && *target - pageStart_ < pageBytes_.size()) {
        placeCaret(static_cast<int>(*target - pageStart_), modifiers == Qt::ShiftModifier);
        return true;
    }
    // Another page: the window shows it with the caret on the target, and
    // the new range is said with the byte.
    sayByteWithRange_ = true;
    const engine::ByteNumber before = pageStart_;
    emit caretLeavesPage(*target);
    if (pageStart_ == before)
        sayByteWithRange_ = false;
    return true;
}

void ByteView::placeCaret(int place, bool extend) {
    const auto ends = selectedPlaces();
    // The byte the selection started at: the end the caret is not on.
    int anchor = place;
    if (extend && ends) {
        const QTextCursor now = textCursor();
        anchor = now.position() < now.anchor() ? ends->second : ends->first;
    }
    // The selection covers the characters of its first to its last byte,
    // the caret standing at the end that moved. Without one the caret stands
    // before the byte's character, nothing selected: a screen reader would
    // read out every change of a selection, the byte's phrase aside.
    int anchorAt = layout_.charOffset(anchor) + 1;
    int caretAt = layout_.charOffset(place);
    if (place > anchor) {
        anchorAt = layout_.charOffset(anchor);
        caretAt = layout_.charOffset(place) + 1;
    } else if (place == anchor) {
        anchorAt = caretAt;
    }
    QTextCursor cursor(document());
    cursor.setPosition(view::toDocumentOffset(viewText_, anchorAt));
    cursor.setPosition(view::toDocumentOffset(viewText_, caretAt), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

std::optional<int> ByteView::placeAt(int documentPosition) const {
    const QTextBlock block = document()->findBlock(documentPosition);
    if (!block.isValid())
        return std::nullopt;
    const auto place =
        view::pagePlaceAt(block.blockNumber(), documentPosition - block.position(), layout_);
    if (!place || *place >= pageBytes_.size())
        return std::nullopt;
    return place;
}

std::optional<std::pair<int, int>> ByteView::selectedPlaces() const {
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        const auto place = placeAt(cursor.position());
        if (!place)
            return std::nullopt;
        return std::pair(*place, *place);
    }
    // The bytes whose cells are nearest the selection's ends, inside it. A
    // selection across rows also covers the digit lines of bytes between its
    // ends in the text that the user did not point at.
    std::optional<int> first;
    std::optional<int> last;
    for (int pos = cursor.selectionStart(); pos < cursor.selectionEnd() && !first; ++pos)
        first = placeAt(pos);
    for (int pos = cursor.selectionEnd() - 1; pos >= cursor.selectionStart() && !last; --pos)
        last = placeAt(pos);
    if (!first || !last)
        return std::nullopt;
    return std::minmax(*first, *last);
}

std::optional<int> ByteView::caretPlace() const {
    const auto ends = selectedPlaces();
    if (!ends)
        return std::nullopt;
    const QTextCursor cursor = textCursor();
    return cursor.position() < cursor.anchor() ? ends->first : ends->second;
}

std::optional<engine::ByteNumber> ByteView::caretByte() const {
    const auto place = caretPlace();
    if (!place)
        return std::nullopt;
    return pageStart_ + *place;
}

QByteArray ByteView::selectedBytes() const {
    // The bytes from the one at the selection's start to the one at its end, in file order.
    if (!textCursor().hasSelection())
        return {};
    const auto ends = selectedPlaces();
    if (!ends)
        return {};
    return pageBytes_.mid(ends->first, ends->second - ends->first + 1);
}

QRect ByteView::caretFrame() const {
    const auto place = caretPlace();
    if (!place)
        return {};
    // The byte's character and its two digits stand in one column of three lines.
    const int row = *place / PageLayout::kBytesPerRow;
    const int column = layout_.charOffset(*place) - layout_.rowLength() * row;
    const QTextBlock top = document()->findBlockByNumber(row * PageLayout::kLinesPerRow);
    const QTextBlock bottom = document()->findBlockByNumber(row * PageLayout::kLinesPerRow + 2);
    if (!top.isValid() || !bottom.isValid())
        return {};
    QTextCursor cell(document());
    cell.setPosition(top.position() + column);
    const QRect upper = cursorRect(cell);
    cell.setPosition(bottom.position() + std::min(column, bottom.length() - 1));
    const QRect lower = cursorRect(cell);
    const int width = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    return QRect(QPoint(upper.left() - 1, upper.top()),
                 QPoint(upper.left() + width, lower.bottom()));
}

void ByteView::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    if (!hasFocus())
        return;
    const QRect frame = caretFrame();
    if (frame.isNull())
        return;
    // In the text colour, two pixels wide, so it stands out on the
    // background and on the selection alike.
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Text), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
}

void ByteView::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    viewport()->update();
}

void ByteView::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    viewport()->update();
}

void ByteView::describeCaret() {
    const auto n = caretByte();
    const auto value = [&](engine::ByteNumber b) {
        return static_cast<std::uint8_t>(pageBytes_[static_cast<qsizetype>(b - pageStart_)]);
    };
    const QString description = n ? view::byteDescription(*n, value(*n)) : QString();
    if (description != accessibleDescription())
        setAccessibleDescription(description);
    // A new page is announced by its range once the window has placed the
    // caret on it; the caret's byte is not said on top of it.
    if (rangeToSay_.isActive() || !n || n == spokenByte_)
        return;
    spokenByte_ = n;
    caretSpeaker_->say(view::bytePhrase(*n, value(*n)), cursorRect());
}

QString ByteView::spokenPhrase() const {
    return caretSpeaker_->phrase();
}

void ByteView::sayRange() {
    spokenByte_ = caretByte();
    if (pageBytes_.isEmpty())
        return;
    // The last byte counted from the first: at the largest file's end,
    // first + size would pass the largest byte number.
    QString phrase = view::rangePhrase(pageStart_, pageStart_ + (pageBytes_.size() - 1));
    // A caret key that led here: the byte it reached is said after the range.
    if (std::exchange(sayByteWithRange_, false) && spokenByte_)
        phrase +=
            QStringLiteral(", ") +
            view::bytePhrase(*spokenByte_,
                             static_cast<std::uint8_t>(
                                 pageBytes_[static_cast<qsizetype>(*spokenByte_ - pageStart_)]));
    caretSpeaker_->say(phrase, cursorRect());
}

} // namespace view
