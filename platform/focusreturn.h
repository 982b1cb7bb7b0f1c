#pragma once

class QApplication;
class QWidget;

namespace platform {

// When a modal window (a dialog or a message box) closes, or a window of its
// own that has the keyboard (details, keys, occurrences), the window that
// opened it is activated again, so that the keyboard goes back to it: without
// a window manager nothing else would give it the focus, and a window manager
// may give it to a window that is about to go too.
void returnFocusToOpeners(QApplication& app);

// The window that `window` hands the keyboard back to when it closes, for a
// window kept without a parent (apart from its opener's stacking).
void setOpener(QWidget* window, QWidget* opener);

} // namespace platform
