#pragma once
#include <QObject>
#include <QRect>
#include <QString>
#include <array>

class QWidget;

namespace view {

class CaretByteProxy;

// What a screen reader is told about the byte at the view's caret. The view
// is a text box whose caret walks through characters, digits and blanks; a
// reader speaks those as the caret moves. Two stand-ins for the byte itself,
// unseen items inside the view, take the reader's focus in turn each time
// the caret reaches another byte, each named by one short phrase, so that
// the reader speaks the phrase. (A reader presents an item that takes the
// focus, but not one that has it already: hence two.)
class CaretSpeaker : public QObject {
  public:
    // Items inside `area`, the widget that the view draws its text in.
    explicit CaretSpeaker(QWidget* area);

    // Names the byte now at the caret, whose cell lies at `cell` in the area,
    // and hands the reader's focus to it while the view has the focus.
    void say(const QString& phrase, const QRect& cell);
    // The phrase said last.
    [[nodiscard]] QString phrase() const;

  private:
    std::array<CaretByteProxy*, 2> items_{};
    std::size_t now_ = 0;
};

} // namespace view
