#include "view/byteview.h"

#include "view/positions.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>

ByteView::ByteView(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUndoRedoEnabled(false);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    document()->setDocumentMargin(2);
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::ArrowCursor);
}

void ByteView::setViewText(const QString& text) {
    viewText_ = text;
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    // The text ends in a line end; the box shows the lines before it.
    if (plain.endsWith(QLatin1Char('\n')))
        plain.chop(1);
    setPlainText(plain);
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    ++renderCount_;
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
    QTextCursor cursor(document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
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

void ByteView::setColors(const QColor& background, const QColor& text) {
    QPalette pal = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, background);
        pal.setColor(group, QPalette::Text, text);
    }
    // The selection looks the same whether or not the view has the focus.
    pal.setColor(QPalette::Inactive, QPalette::Highlight,
                 pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);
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
    QPlainTextEdit::wheelEvent(event);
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
