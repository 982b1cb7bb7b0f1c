#include "platform/focusreturn.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace platform {

namespace {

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
        if (!closed->isWindow() || !closed->parentWidget())
            return false;
        // A modal window, or a window of its own that had the keyboard (not
        // a menu or a tooltip, which never take it).
        const Qt::WindowType type = closed->windowType();
        const bool hadKeyboard =
            (type == Qt::Window || type == Qt::Dialog) && lastActive_ == closed;
        if (!closed->isModal() && !hadKeyboard)
            return false;
        QWidget* opener = closed->parentWidget()->window();
        if (!opener->isVisible())
            return false;
        opener->activateWindow();
        // The opener's control that last had the focus gets it again.
        if (QWidget* control = opener->focusWidget())
            control->setFocus(Qt::ActiveWindowFocusReason);
        return false;
    }

  private:
    QPointer<QWidget> lastActive_;
};

} // namespace

void returnFocusToOpeners(QApplication& app) {
    app.installEventFilter(new ModalFocusReturn(&app));
}

} // namespace platform
