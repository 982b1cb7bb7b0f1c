#pragma once
#include <QPlainTextEdit>
#include <QPointF>

// The page view: a read-only text box in the view font, no wrapping and no
// scroll bars, whose selection stays visible without focus. It holds the view
// text with CR LF line ends and takes selections in that text's offsets.
class ByteView : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit ByteView(QWidget* parent = nullptr);

    void setViewText(const QString& text);
    [[nodiscard]] const QString& viewText() const { return viewText_; }
    // Selects `length` characters from `start`, both counted in the view text.
    void setViewSelection(int start, int length);
    [[nodiscard]] int viewSelectionStart() const;
    [[nodiscard]] int viewSelectionLength() const;
    void setColors(const QColor& background, const QColor& text);
    // Top-left corner of the first character cell, in viewport pixels.
    [[nodiscard]] QPointF firstCellOrigin() const;
    [[nodiscard]] int renderCount() const { return renderCount_; }

  signals:
    void pointerMoved(QPointF viewportPos);
    void buttonPressed();
    void doubleClicked();

  protected:
    // The view's cell size is measured once: nothing may zoom its font.
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    QString viewText_;
    int renderCount_ = 0;
};
