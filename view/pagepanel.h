#pragma once
#include "core/page.h"

#include <QFrame>
#include <QPointF>
#include <QString>
#include <QStringList>

class QWheelEvent;

namespace view {

// A page shown after the current one in a grown view: the same text as a
// ByteView shows, in the same font, colours and places, painted straight from
// its lines. It holds no text document, so that filling a screen of pages
// costs little more than filling one; it has no caret and no selection.
class PagePanel : public QFrame {
    Q_OBJECT
  public:
    explicit PagePanel(QWidget* parent = nullptr);

    // The view text (CR LF line ends) of the page that starts at byte number
    // pageStart; an empty text leaves the panel blank.
    void setViewText(const QString& text, engine::ByteNumber pageStart = 0);
    [[nodiscard]] const QString& viewText() const { return text_; }
    [[nodiscard]] engine::ByteNumber pageStart() const { return pageStart_; }
    [[nodiscard]] bool isBlank() const { return text_.isEmpty(); }
    void setColors(const QColor& background, const QColor& text);
    // Top-left corner of the first character cell, in the panel's pixels.
    [[nodiscard]] QPointF firstCellOrigin() const;

  signals:
    void pointerMoved(QPointF pos);
    void buttonPressed();
    void doubleClicked();
    void wheelTurned(QWheelEvent* event);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    QString text_;
    QStringList lines_;
    engine::ByteNumber pageStart_ = 0;
};

} // namespace view
