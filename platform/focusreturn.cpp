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
        if (event->type() != QEvent::Hide || !watched->isWidgetType())
            return false;
        auto* closed = static_cast<QWidget*>(watched);
        if (!closed->isWindow() || !closed->isModal() || !closed->parentWidget())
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
};

} // namespace

void returnFocusAfterModalWindows(QApplication& app) {
    app.installEventFilter(new ModalFocusReturn(&app));
}

} // namespace platform
