/*
 * Gives a screen reader a spoken name for the byte at the view's caret through two invisible proxy
 * widgets placed inside the view's text area. The constructor registers the accessible interface
 * for the proxy class and creates both proxies. Each say call switches to the other proxy, gives
 * it the phrase and the caret's cell, and posts a focus event so the reader announces it. The
 * accessible interface reports a proxy's phrase as its name, and reports it as focused only when
 * it is the current proxy and the area's parent, the view, has the keyboard focus.
 */
#include "view/caretspeaker.h"

#include "platform/accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace view {

// An unseen, unfocusable widget over the caret's cell that a screen reader
// sees as an item named by its phrase.
class CaretByteProxy : public QWidget {
  public:
    explicit CaretByteProxy(QWidget* area) : QWidget(area) {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
        setObjectName(QStringLiteral("caretByte"));
    }
    QString phrase;
    bool current = false;

  protected:
    void paintEvent(QPaintEvent*) override {}
};

namespace {

class CaretByteAccessible : public QAccessibleWidget {
  public:
    explicit CaretByteAccessible(CaretByteProxy* item)
        : QAccessibleWidget(item, QAccessible::ListItem) {}

    [[nodiscard]] QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return proxy()->phrase;
        return {};
    }

    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = true;
        s.readOnly = true;
        const QWidget* view =
            proxy()->parentWidget() ? proxy()->parentWidget()->parentWidget() : nullptr;
        // Only the current proxy claims focus, and only while the view two levels up has keyboard
        // focus, so the idle proxy never reads as focused.
        s.focused = proxy()->current && view && view->hasFocus();
        return s;
    }

  private:
    [[nodiscard]] CaretByteProxy* proxy() const { return static_cast<CaretByteProxy*>(widget()); }
};

} // namespace

CaretSpeaker::CaretSpeaker(QWidget* area) : QObject(area) {
    platform::provideAccessible<CaretByteProxy, CaretByteAccessible>();
    for (auto*& item : items_) {
        item = new CaretByteProxy(area);
        // A one-pixel placeholder until say moves the proxy onto the caret's cell.
        item->setGeometry(0, 0, 1, 1);
    }
}

void CaretSpeaker::say(const QString& phrase, const QRect& cell) {
    items_[now_]->current = false;
    // Toggles between 0 and 1, so each phrase lands on the proxy that lacked focus and the focus
    // event is a real change.
    now_ = 1 - now_;
    CaretByteProxy* item = items_[now_];
    item->phrase = phrase;
    item->current = true;
    item->setGeometry(cell);
    item->setAccessibleName(phrase);
    const QWidget* view = item->parentWidget()->parentWidget();
    // With an empty phrase, an unfocused view or no active accessibility client, the proxy is
    // still updated but no focus event is sent.
    if (phrase.isEmpty() || !view || !view->hasFocus() || !QAccessible::isActive())
        return;
    QAccessibleEvent focus(item, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

QString CaretSpeaker::phrase() const {
    return items_[now_]->phrase;
}

} // namespace view
