/*
 * A light framed widget that paints a page's view text line by line and passes pointer moves,
 * presses, double clicks and wheel turns on as signals for its owner to act on. setViewText splits
 * the text once at CR LF, so each paint only draws the stored lines.
 */
#include "view/pagepanel.h"

#include "platform/controls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace view {

namespace {

// As the ByteView's document margin.
constexpr int kMargin = 2;

} // namespace

// With no focus, the keys stay with the focused view; mouse tracking lets pointerMoved fire with
// no button held.
PagePanel::PagePanel(QWidget* parent) : QFrame(parent) {
    // Framed as a text box is.
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
}

void PagePanel::setViewText(const QString& text, engine::ByteNumber pageStart) {
    text_ = text;
    pageStart_ = pageStart;
    // A closing CR LF leaves an empty last line, which draws nothing.
    lines_ = text.split(QStringLiteral("\r\n"));
    update();
}

void PagePanel::setColors(const QColor& background, const QColor& text) {
    platform::setTextBoxColors(this, background, text);
}

QPointF PagePanel::firstCellOrigin() const {
    return QPointF(contentsRect().left() + kMargin, contentsRect().top() + kMargin);
}

void PagePanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Text));
    painter.setClipRect(contentsRect());
    const QFontMetrics fm(font());
    const QPointF origin = firstCellOrigin();
    // Each line is placed one line spacing below the last, measured from firstCellOrigin, with its
    // baseline one ascent below the top of its cell.
    for (qsizetype i = 0; i < lines_.size(); ++i)
        painter.drawText(QPointF(origin.x(), origin.y() + fm.lineSpacing() * i + fm.ascent()),
                         lines_[i]);
}

void PagePanel::mouseMoveEvent(QMouseEvent* event) {
    emit pointerMoved(event->position());
    QFrame::mouseMoveEvent(event);
}

void PagePanel::mousePressEvent(QMouseEvent* event) {
    emit buttonPressed();
    QFrame::mousePressEvent(event);
}

void PagePanel::mouseDoubleClickEvent(QMouseEvent* event) {
    QFrame::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

// The event is accepted in every case, so it never reaches the parent.
void PagePanel::wheelEvent(QWheelEvent* event) {
    event->accept();
    // Ctrl and the wheel zoom nothing here either.
    if (!(event->modifiers() & Qt::ControlModifier))
        emit wheelTurned(event);
}

} // namespace view
