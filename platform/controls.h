#pragma once
#include <QByteArray>
#include <QList>
#include <QPalette>
#include <QPushButton>
#include <QRect>
#include <QWidget>
#include <functional>

#include "platform/twips.h"

class QAction;

// Building windows from their designed controls.
namespace platform {

// Gives a control its name (the object name that tests and screen readers
// see) and its designed place, in twips.
template <typename W>
W* placed(W* widget, const char* name, int left, int top, int width, int height) {
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(twipsRect(left, top, width, height));
    return widget;
}

// A command button that is never the window's default button, yet Enter and
// Return press it while it has the focus, exactly as Space does.
class CommandButton : public QPushButton {
  public:
    using QPushButton::QPushButton;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

  private:
    bool pressAsSpace(QKeyEvent* event);
};

// A command button with its name, caption, place in twips and font.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, QRect twips,
                    const QFont& font);

// A window's palette when the window fixes its background and text colours:
// every colour that has to contrast with them is fixed too (buttons, text
// boxes, disabled text, the highlight, the bevel shades), so that its text
// stays readable whatever the desktop's palette, a dark one included.
[[nodiscard]] QPalette fixedPalette(const QColor& window, const QColor& windowText);

// The palette with its disabled text in the faintest grey that still reads
// on the colour it is drawn on (buttons on Button, the rest on Window and
// Base); every other colour as it was.
[[nodiscard]] QPalette withReadableDisabledText(QPalette palette);

// Gives a text box its background (Base) and text colours in every state,
// with or without the focus and when disabled.
void setTextBoxColors(QWidget* box, const QColor& background, const QColor& text);

// The copy actions of a control's context menu, added to `owner`: "Copy as
// &Hex", also on Ctrl+C within `context`, puts the bytes that `bytes` returns
// on the clipboard as hex pairs ("41 42 0D 0A"); "Copy as &Text" as the
// characters the view shows for them. Nothing is copied when there are none.
struct CopyActions {
    QAction* hex;
    QAction* text;
};
CopyActions addCopyActions(QWidget* owner, Qt::ShortcutContext context,
                           const std::function<QByteArray()>& bytes);

// Gives a control a tooltip that shows `text` exactly as written: a tooltip,
// like a message box, takes text that looks like markup for markup (and would
// load any image a file name points at).
void setPlainToolTip(QWidget* widget, const QString& text);

// Tab moves through the controls in this order.
void setTabChain(const QList<QWidget*>& order);

} // namespace platform
