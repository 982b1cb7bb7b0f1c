#pragma once
#include <QString>
#include <QTimer>
#include <QWidget>

namespace platform {

// Tells a screen reader a short message without moving the keyboard focus:
// an unseen notification inside a window that shows itself anew with each
// message. Screen readers speak a notification when it shows. It shows a
// moment after the message is given, once the window has shown what led to
// it: a reader flooded with the window's changes may pass over a
// notification that comes among them.
class Announcer : public QWidget {
  public:
    explicit Announcer(QWidget* window);

    void say(const QString& message);
    static constexpr int kSettleMs = 400;
    // The message said last.
    [[nodiscard]] const QString& message() const { return message_; }

  protected:
    void paintEvent(QPaintEvent*) override {}

  private:
    QString message_;
    QTimer settle_;
};

} // namespace platform
