#include "platform/focusreturn.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace platform {

namespace {

// The openers set for windows without a parent, by window; a window leaves
// when it is destroyed. Looked up by address only, so that a window on its
// way out is never asked for its children.
QHash<const QWidget*, QPointer<QWidget>>& setOpeners() {
    static QHash<const QWidget*, QPointer<QWidget>> openers;
    return openers;
}

// The window that opened `closed`: its parent's, else the one set for it.
QWidget* openerOf(const QWidget* closed) {
    if (closed->parentWidget())
        return closed->parentWidget()->window();
    return setOpeners().value(closed).data();
}

class ModalFocusReturn final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        // The window that has the keyboard last: by the time a window's Hide
        // arrives, it is no longer the active one.
        if (event->type() == QEvent::WindowActivate && widget->isWindow())
            lastActive_ = widget;
        if (event->type() != QEvent::Hide)
            return false;
        QWidget* closed = widget;
        QWidget* opener = closed->isWindow() ? openerOf(closed) : nullptr;
        if (!opener)
            return false;
        // A modal window, or a window of its own that had the keyboard (not
        // a menu or a tooltip, which never take it).
        const Qt::WindowType type = closed->windowType();
        const bool hadKeyboard =
            (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool) && lastActive_ == closed;
        if (!closed->isModal() && !hadKeyboard)
            return false;
        if (!opener->isVisible())
            return false;
        giveKeyboard(opener);
        // Asked again once the closed window is gone, where nothing of the
        // program has the keyboard by then: with a screen reader listening,
        // keys reach the program late, and the opener's window can get the
        // keyboard while the closed window still blocks it.
        QTimer::singleShot(kAgainMs, opener, [opener = QPointer<QWidget>(opener)] {
            if (!opener || !opener->isVisible() || QApplication::activeWindow())
                return;
            // The opener's window got the keyboard while the closed one still
            // blocked it, and the application never took it as active then.
            if (QGuiApplication::focusWindow() == opener->windowHandle())
                QApplication::setActiveWindow(opener);
            giveKeyboard(opener);
        });
        return false;
    }

  private:
    static constexpr int kAgainMs = 50;
    static void giveKeyboard(QWidget* opener) {
        opener->activateWindow();
        // The opener's control that last had the focus gets it again.
        if (QWidget* control = opener->focusWidget())
            control->setFocus(Qt::ActiveWindowFocusReason);
    }

    QPointer<QWidget> lastActive_;
};

} // namespace

void returnFocusToOpeners(QApplication& app) {
    app.installEventFilter(new ModalFocusReturn(&app));
}

void setOpener(QWidget* window, QWidget* opener) {
    setOpeners().insert(window, opener);
    QObject::connect(window, &QObject::destroyed, [window] { setOpeners().remove(window); });
}

} // namespace platform
