#pragma once
#include <QString>
#include <QWidget>

namespace platform {

// Tells a screen reader a short message without moving the keyboard focus:
// an unseen notification inside a window that shows itself anew with each
// message. Screen readers speak a notification when it shows.
class Announcer : public QWidget {
  public:
    explicit Announcer(QWidget* window);

    void say(const QString& message);
    // The message said last.
    [[nodiscard]] const QString& message() const { return message_; }

  protected:
    void paintEvent(QPaintEvent*) override {}

  private:
    QString message_;
};

} // namespace platform
