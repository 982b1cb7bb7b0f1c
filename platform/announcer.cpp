/*
 * Exposes the hidden Announcer widget to screen readers as a notification whose name is the
 * current message, and shows it again a moment after each say() call. The constructor installs the
 * accessible interface and keeps the widget hidden, unfocusable and 1 by 1 pixel. say() stores the
 * message, hides the widget and restarts a single-shot timer whose timeout calls show().
 */
#include "platform/announcer.h"

#include "platform/accessible.h"

#include <QAccessibleWidget>

namespace platform {

namespace {

// Answers only the Name text, with the Announcer's stored message; every other text role is empty.
class AnnouncerAccessible : public QAccessibleWidget {
  public:
    explicit AnnouncerAccessible(Announcer* announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification) {}

    [[nodiscard]] QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return static_cast<const Announcer*>(widget())->message();
        return {};
    }
};

} // namespace

Announcer::Announcer(QWidget* window) : QWidget(window) {
    provideAccessible<Announcer, AnnouncerAccessible>();
    setObjectName(QStringLiteral("announcer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // One pixel at the window's corner: a zero-sized widget could not show, and mouse events pass
    // through it.
    setGeometry(0, 0, 1, 1);
    hide();
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, &QWidget::show);
}

void Announcer::say(const QString& message) {
    message_ = message;
    // Hidden and shown again: each message is a notification that appears.
    hide();
    // Stopped first so that an empty message also cancels a show still pending from an earlier
    // message.
    settle_.stop();
    if (!message.isEmpty())
        settle_.start();
}

} // namespace platform
